#pragma once

#include <cmath>

#include <QList>
#include <QPointF>
#include <qcustomplot.h>

// The curves drawn on a graph, found by the start of their names in the legend.
namespace ui_test {

inline QCPCurve* curveNamed(QCustomPlot& graph, const QString& start)
{
    for (int i = 0; i < graph.plottableCount(); ++i)
        if (graph.plottable(i)->name().startsWith(start))
            return qobject_cast<QCPCurve*>(graph.plottable(i));
    return nullptr;
}

// The points a curve draws, without the gaps between its branches.
inline QList<QPointF> pointsOf(const QCPCurve& curve)
{
    QList<QPointF> points;
    for (const QCPCurveData& point : *curve.data())
        if (!std::isnan(point.key))
            points << QPointF(point.key, point.value);
    return points;
}

}
