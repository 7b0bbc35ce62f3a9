#pragma once

#include <array>
#include <optional>
#include <vector>

#include <QString>
#include <QTimer>
#include <qcustomplot.h>

#include "ui/marker_series.h"
#include "ui/point_counts.h"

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
    static inline const QColor liquidColour{Qt::blue};
    static inline const QColor vapourColour{Qt::red};

    PhaseGraph(const GraphData& data, QWidget* parent);
    // The same figure with nothing drawn on its axes yet.
    PhaseGraph(const QString& xLabel, const QString& yLabel, QWidget* parent);

    // Sets each axis to span the data of everything plotted, widened by 5 % at
    // both ends; an axis with no data keeps its range. Does not redraw.
    void fitAxes();
    // The same while the axes are as fitAxes() last left them; once the user
    // has panned or zoomed, the view they chose stays. Does not redraw.
    void refitUnlessMoved();

    // Redraws the graph. The pass's markers lie in a buffer of their own and
    // are drawn again only when the axes, their place or the markers' colours
    // have changed since they were drawn there: on a diagram of 10^5 points
    // they alone take longer than a slider's frame.
    void replotChanged();

    // Puts the legend, when shown, in the corner of the axes where it hides
    // the least (see Hidden), as laid out for the axes' present ranges. Does
    // not redraw.
    void placeLegend();

    // Points (1/72 inch) in pixels of the figure, so that sizes look the same
    // on every screen and scale with the figure when it is saved.
    static double figurePixels(double points) { return points * pixelsPerInch / 72; }

    // While set, drawing the pass's markers reports its progress to it and
    // may be stopped; drawingStopped() then tells that the last drawing is
    // incomplete.
    void setDrawingProgress(const MarkerSeries::Progress& progress);
    bool drawingStopped() const;

    // The pass's markers pale, each side still told by its tint, while what
    // else is drawn stands for other values than the pass's; back in their
    // colours when not. Redraws, once the window thread comes round to it,
    // when that changes them.
    void greyPassPoints(bool grey);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    // A tooltip with the liquid and vapour fractions and the pressure or
    // temperature of the pass's point under the mouse, if any.
    void tellPointUnderMouse();
    // The index of the pass's point whose marker centre is nearest to the
    // pixel, within a few pixels.
    std::optional<int> pointNear(const QPointF& pixel) const;

    // What a rectangle of the graph's pixels, edges included, would hide,
    // the more important first, so that of two the lesser hides less: the
    // marked points drawn over the pass's (critical points, azeotropes,
    // three-phase points, measured points) whose marks reach into it; whether
    // a line drawn on the axes crosses it; and, as the pass's pale markers
    // and the points of the lines count alike, every point plotted within it.
    struct Hidden {
        int marks = 0;
        bool lines = false;
        int points = 0;
        auto operator<=>(const Hidden&) const = default;
    };
    Hidden hiddenBy(const QRect& area);
    // Where the axes lie and what they span: what the pixels of the pass's
    // markers follow from.
    struct View {
        QCPRange x, y;
        QRect axes;
        bool operator==(const View&) const = default;
    };
    View view() const;
    // The paint buffer each layer draws into, as QCustomPlot deals them out
    // when it replots: a buffered layer has one of its own, and each run of
    // logical layers shares the next.
    std::vector<int> paintBufferOfEachLayer() const;

    QTimer hoverWait;
    QPointF hovered;
    std::array<MarkerSeries*, 2> markers{};  // liquid, vapour; none on a graph without the pass's points
    bool greyed = false;
    QCPRange fittedX, fittedY;
    // The view, and whether pale, of the markers in their buffer; none when
    // their last drawing there was stopped.
    std::optional<std::pair<View, bool>> markersDrawn;
    std::optional<std::pair<View, PointCounts>> markerCounts;
};
