#include "ui/phase_graph.h"

#include <cmath>

namespace {

constexpr double markerPoints = 4;
constexpr double labelPoints = 14;
constexpr double margin = 0.05;

QCPRange padded(const QCPRange& range)
{
    // A single value still needs an axis of some length around it.
    const double extent = range.upper > range.lower ? range.upper - range.lower
                        : range.lower != 0          ? std::abs(range.lower)
                                                    : 1;
    return {range.lower - margin * extent, range.upper + margin * extent};
}

void addSeries(QCustomPlot& plot, const std::vector<double>& x, const std::vector<double>& y, QColor colour)
{
    auto* curve = new QCPCurve(plot.xAxis, plot.yAxis);
    // A curve keeps the points in the order given, as the sweep stored them.
    curve->setData(QVector<double>(x.begin(), x.end()), QVector<double>(y.begin(), y.end()));
    curve->setLineStyle(QCPCurve::lsNone);
    curve->setScatterStyle(
        QCPScatterStyle(QCPScatterStyle::ssDisc, colour, PhaseGraph::figurePixels(markerPoints)));
}

void labelAxis(QCPAxis& axis, const QString& text)
{
    QFont font("Times New Roman");
    font.setBold(true);
    font.setPixelSize(qRound(PhaseGraph::figurePixels(labelPoints)));
    axis.setLabel(text);
    axis.setLabelFont(font);
    axis.setLabelColor(Qt::black);
}

}

PhaseGraph::PhaseGraph(const QString& xLabel, const QString& yLabel, QWidget* parent)
    : QCustomPlot(parent)
{
    setFixedSize(figureSize);
    setBackground(background);
    // The legend lists only what is put in it by name.
    setAutoAddPlottableToLegend(false);
    labelAxis(*xAxis, xLabel);
    labelAxis(*yAxis, yLabel);
    xAxis->grid()->setVisible(false);
    yAxis->grid()->setVisible(false);
    // The top and right axes only close the frame around the data.
    axisRect()->setupFullAxesBox();
    xAxis2->setTicks(false);
    yAxis2->setTicks(false);
}

PhaseGraph::PhaseGraph(const GraphData& data, QWidget* parent)
    : PhaseGraph(data.xLabel, data.yLabel, parent)
{
    addSeries(*this, data.liquidX, data.liquidY, Qt::blue);
    addSeries(*this, data.vapourX, data.vapourY, Qt::red);
    fitAxes();
    replot();
}

void PhaseGraph::fitAxes()
{
    QCPRange keys, values;
    bool anyKey = false, anyValue = false;
    const auto widen = [](QCPRange& span, bool& any, const QCPRange& range, bool found) {
        if (!found)
            return;
        if (any)
            span.expand(range);
        else
            span = range;
        any = true;
    };
    for (int i = 0; i < plottableCount(); ++i) {
        bool found = false;
        const QCPRange keyRange = plottable(i)->getKeyRange(found);
        widen(keys, anyKey, keyRange, found);
        const QCPRange valueRange = plottable(i)->getValueRange(found);
        widen(values, anyValue, valueRange, found);
    }
    if (anyKey)
        xAxis->setRange(padded(keys));
    if (anyValue)
        yAxis->setRange(padded(values));
}
