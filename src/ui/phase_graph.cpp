#include "ui/phase_graph.h"

#include <algorithm>
#include <cmath>

namespace {

// Points (1/72 inch) to pixels of the figure, so that the figure looks the same
// on every screen.
double figurePixels(double points) { return points * PhaseGraph::pixelsPerInch / 72; }

constexpr double markerPoints = 4;
constexpr double labelPoints = 14;
constexpr double margin = 0.05;

QCPRange paddedRange(const std::vector<double>& a, const std::vector<double>& b)
{
    double low = a.front(), high = a.front();
    for (const auto* values : {&a, &b})
        for (double v : *values) {
            low = std::min(low, v);
            high = std::max(high, v);
        }
    // A single value still needs an axis of some length around it.
    const double extent = high > low ? high - low : (low != 0 ? std::abs(low) : 1);
    return {low - margin * extent, high + margin * extent};
}

void addSeries(QCustomPlot& plot, const std::vector<double>& x, const std::vector<double>& y, QColor colour)
{
    auto* curve = new QCPCurve(plot.xAxis, plot.yAxis);
    // A curve keeps the points in the order given, as the sweep stored them.
    curve->setData(QVector<double>(x.begin(), x.end()), QVector<double>(y.begin(), y.end()));
    curve->setLineStyle(QCPCurve::lsNone);
    curve->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, colour, figurePixels(markerPoints)));
}

void labelAxis(QCPAxis& axis, const QString& text)
{
    QFont font("Times New Roman");
    font.setBold(true);
    font.setPixelSize(qRound(figurePixels(labelPoints)));
    axis.setLabel(text);
    axis.setLabelFont(font);
    axis.setLabelColor(Qt::black);
}

}

PhaseGraph::PhaseGraph(const GraphData& data, QWidget* parent)
    : QCustomPlot(parent)
{
    setFixedSize(figureSize);
    setBackground(background);
    addSeries(*this, data.liquidX, data.liquidY, Qt::blue);
    addSeries(*this, data.vapourX, data.vapourY, Qt::red);
    labelAxis(*xAxis, data.xLabel);
    labelAxis(*yAxis, data.yLabel);
    xAxis->setRange(paddedRange(data.liquidX, data.vapourX));
    yAxis->setRange(paddedRange(data.liquidY, data.vapourY));
    xAxis->grid()->setVisible(false);
    yAxis->grid()->setVisible(false);
    // The top and right axes only close the frame around the data.
    axisRect()->setupFullAxesBox();
    xAxis2->setTicks(false);
    yAxis2->setTicks(false);
    replot();
}
