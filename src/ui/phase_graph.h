#pragma once

#include <vector>

#include <QString>
#include <qcustomplot.h>

// What the graph draws: two scatter series on one set of axes.
struct GraphData {
    std::vector<double> liquidX, liquidY;  // blue circles
    std::vector<double> vapourX, vapourY;  // red circles, drawn over the liquid ones
    QString xLabel, yLabel;
};

// A 6 × 5 inch figure drawn at 100 pixels per inch: circles without lines,
// bold "Times New Roman" axis labels, and each axis spanning its data widened
// by 5 % at both ends. It knows nothing of where the points come from.
class PhaseGraph : public QCustomPlot {
public:
    static constexpr double pixelsPerInch = 100;
    static constexpr QSize figureSize{600, 500};
    static inline const QColor background{Qt::white};

    PhaseGraph(const GraphData& data, QWidget* parent);
};
