#include "ui/phase_graph.h"

#include <algorithm>
#include <cmath>

#include <QToolTip>

namespace {

constexpr double markerPoints = 4;
constexpr double labelPoints = 14;
constexpr double margin = 0.05;
constexpr int hoverDelayMs = 120;
// Under everything else drawn on the axes, in its own buffer.
const QString passLayer = "pass";
// Over the pass's markers, each in a buffer of its own, and all that changes
// while a slider moves: the plottables and the legend.
const QString redrawnLayers[] = {"main", "legend"};

QCPRange padded(const QCPRange& range)
{
    // A single value still needs an axis of some length around it.
    const double extent = range.upper > range.lower ? range.upper - range.lower
                        : range.lower != 0          ? std::abs(range.lower)
                                                    : 1;
    return {range.lower - margin * extent, range.upper + margin * extent};
}

MarkerSeries* addSeries(QCustomPlot& plot, const std::vector<double>& x, const std::vector<double>& y, QColor colour)
{
    auto* series = new MarkerSeries(plot.xAxis, plot.yAxis, colour, PhaseGraph::figurePixels(markerPoints));
    series->setLayer(passLayer);
    // A curve keeps the points in the order given, as the sweep stored them.
    series->setData(QVector<double>(x.begin(), x.end()), QVector<double>(y.begin(), y.end()));
    return series;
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

// Whether the segment from a to b meets the rectangle, edges included: what
// is left of it once clipped to each edge in turn.
bool segmentMeets(QPointF a, QPointF b, const QRectF& area)
{
    // Most segments lie wholly beyond one edge: answered without clipping.
    if (std::max(a.x(), b.x()) < area.left() || std::min(a.x(), b.x()) > area.right() ||
        std::max(a.y(), b.y()) < area.top() || std::min(a.y(), b.y()) > area.bottom())
        return false;
    const QPointF d = b - a;
    // Along the segment, from a (0) to b (1): where it enters and leaves.
    double enter = 0, leave = 1;
    const double towards[] = {-d.x(), d.x(), -d.y(), d.y()};
    const double room[] = {a.x() - area.left(), area.right() - a.x(), a.y() - area.top(), area.bottom() - a.y()};
    for (int edge = 0; edge < 4; ++edge) {
        if (towards[edge] == 0) {
            if (room[edge] < 0)
                return false;  // parallel to the edge, beyond it
            continue;
        }
        const double t = room[edge] / towards[edge];
        if (towards[edge] < 0)
            enter = std::max(enter, t);
        else
            leave = std::min(leave, t);
        if (enter > leave)
            return false;
    }
    return true;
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
    fittedX = xAxis->range();
    fittedY = yAxis->range();

    // The pass's markers, drawn once in their own buffer, stay there while
    // what lies over them (the plottables of the main layer and the legend,
    // each in a buffer too) is drawn again. The layers keep their order, so
    // a saved figure, drawn layer after layer, is as it was.
    addLayer(passLayer, layer("main"), limBelow);
    layer(passLayer)->setMode(QCPLayer::lmBuffered);
    for (const QString& name : redrawnLayers)
        layer(name)->setMode(QCPLayer::lmBuffered);
    connect(this, &QCustomPlot::afterReplot, this, [this] {
        markersDrawn = drawingStopped() ? std::nullopt : std::optional(std::pair{view(), greyed});
    });

    // Drag to pan, the wheel to zoom, a double click back to the whole diagram.
    setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    connect(this, &QCustomPlot::mouseDoubleClick, this, [this] {
        fitAxes();
        replot();
    });
    // Telling which point is under the mouse waits until the mouse rests:
    // on a diagram of a million points the search takes a moment.
    hoverWait.setSingleShot(true);
    hoverWait.setInterval(hoverDelayMs);
    connect(&hoverWait, &QTimer::timeout, this, &PhaseGraph::tellPointUnderMouse);
    setMouseTracking(true);
}

void PhaseGraph::mouseMoveEvent(QMouseEvent* event)
{
    QCustomPlot::mouseMoveEvent(event);
    hovered = event->position();
    if (markers[0] && event->buttons() == Qt::NoButton)
        hoverWait.start();
}

void PhaseGraph::tellPointUnderMouse()
{
    const auto nearest = pointNear(hovered);
    if (!nearest) {
        QToolTip::hideText();
        return;
    }
    const auto at = [](const MarkerSeries* series, int i) { return series->data()->at(i); };
    const auto number = [](double value) { return QString::number(value, 'f', 5); };
    const QString text = QString("Point %1\nLiquid fraction: %2\nVapour fraction: %3\n%4: %5")
                             .arg(*nearest)
                             .arg(number(at(markers[0], *nearest)->key), number(at(markers[1], *nearest)->key),
                                  yAxis->label(), number(at(markers[0], *nearest)->value));
    QToolTip::showText(mapToGlobal(hovered.toPoint()), text, this);
}

std::optional<int> PhaseGraph::pointNear(const QPointF& pixel) const
{
    constexpr double reach = 6;  // pixels from a marker's centre
    double best = reach * reach;
    std::optional<int> found;
    for (const MarkerSeries* series : markers) {
        const auto& data = *series->data();
        for (int i = 0; i < data.size(); ++i) {
            const QPointF centre(xAxis->coordToPixel(data.at(i)->key), yAxis->coordToPixel(data.at(i)->value));
            const QPointF d = centre - pixel;
            const double squared = d.x() * d.x() + d.y() * d.y();
            if (squared < best) {
                best = squared;
                found = static_cast<int>(data.at(i)->t);
            }
        }
    }
    return found;
}

PhaseGraph::PhaseGraph(const GraphData& data, QWidget* parent)
    : PhaseGraph(data.xLabel, data.yLabel, parent)
{
    markers = {addSeries(*this, data.liquidX, data.liquidY, liquidColour),
               addSeries(*this, data.vapourX, data.vapourY, vapourColour)};
    fitAxes();
    replot();
}

void PhaseGraph::setDrawingProgress(const MarkerSeries::Progress& progress)
{
    for (MarkerSeries* series : markers)
        if (series)
            series->setProgress(progress);
}

bool PhaseGraph::drawingStopped() const
{
    return std::any_of(markers.begin(), markers.end(), [](const MarkerSeries* s) { return s && s->stopped(); });
}

void PhaseGraph::greyPassPoints(bool grey)
{
    if (grey == greyed)
        return;
    greyed = grey;
    const QColor colours[] = {liquidColour, vapourColour};
    for (std::size_t i = 0; i < markers.size(); ++i) {
        if (!markers[i])
            continue;
        QColor colour = colours[i];
        if (grey)  // a quarter of the colour over light grey
            colour = QColor::fromRgbF(0.75f * 0.8f + 0.25f * colour.redF(), 0.75f * 0.8f + 0.25f * colour.greenF(),
                                      0.75f * 0.8f + 0.25f * colour.blueF());
        QCPScatterStyle style = markers[i]->scatterStyle();
        style.setPen(QPen(colour));
        markers[i]->setScatterStyle(style);
    }
    replot(rpQueuedReplot);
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
    fittedX = xAxis->range();
    fittedY = yAxis->range();
}

void PhaseGraph::refitUnlessMoved()
{
    if (xAxis->range() == fittedX && yAxis->range() == fittedY)
        fitAxes();
}

PhaseGraph::View PhaseGraph::view() const
{
    return {xAxis->range(), yAxis->range(), axisRect()->rect()};
}

std::vector<int> PhaseGraph::paintBufferOfEachLayer() const
{
    std::vector<int> buffers;
    int buffer = 0;
    for (int i = 0; i < layerCount(); ++i) {
        if (layer(i)->mode() == QCPLayer::lmBuffered) {
            buffers.push_back(++buffer);
            if (i + 1 < layerCount() && layer(i + 1)->mode() == QCPLayer::lmLogical)
                ++buffer;
        } else {
            buffers.push_back(buffer);
        }
    }
    return buffers;
}

void PhaseGraph::replotChanged()
{
    // Where the axes lie follows from the layout, which only a replot updates.
    updateLayout();
    // A plottable or legend item added or taken away marks its layer's buffer
    // out of date, which a layer's own replot takes for a reason to replot
    // everything. For the layers drawn again here it is none; for any other
    // layer's buffer it is.
    const std::vector<int> buffers = paintBufferOfEachLayer();
    std::vector<int> redrawn;
    for (const QString& name : redrawnLayers)
        redrawn.push_back(buffers[layer(name)->index()]);
    bool othersDrawn = !buffers.empty() && mPaintBuffers.size() == buffers.back() + 1;
    for (int i = 0; othersDrawn && i < mPaintBuffers.size(); ++i)
        othersDrawn = std::ranges::count(redrawn, i) || !mPaintBuffers[i]->invalidated();
    if (!othersDrawn || markersDrawn != std::pair{view(), greyed}) {
        replot();
        return;
    }
    for (const int buffer : redrawn)
        mPaintBuffers[buffer]->setInvalidated(false);
    for (const QString& name : redrawnLayers)
        layer(name)->replot();
}

PhaseGraph::Hidden PhaseGraph::hiddenBy(const QRect& area)
{
    const QRectF within(area);
    Hidden hidden;
    for (int i = 0; i < plottableCount(); ++i) {
        const auto* curve = qobject_cast<QCPCurve*>(plottable(i));
        if (!curve || std::find(markers.begin(), markers.end(), curve) != markers.end())
            continue;
        const QCPScatterStyle& marks = curve->scatterStyle();
        // A mark hides under the rectangle as soon as any of it does.
        const double reach = marks.isNone() ? 0 : (marks.size() + marks.pen().widthF()) / 2;
        const QRectF reached = within.adjusted(-reach, -reach, reach, reach);
        const bool drawsLine = curve->lineStyle() != QCPCurve::lsNone && curve->pen().style() != Qt::NoPen;
        QPointF previous;
        bool joined = false;  // to the point before by a line
        for (const QCPCurveData& point : *curve->data()) {
            const QPointF pixel(xAxis->coordToPixel(point.key), yAxis->coordToPixel(point.value));
            if (!std::isfinite(pixel.x()) || !std::isfinite(pixel.y())) {
                joined = false;  // a gap between two branches
                continue;
            }
            hidden.points += within.contains(pixel);
            hidden.marks += !marks.isNone() && reached.contains(pixel);
            if (joined && !hidden.lines)
                hidden.lines = segmentMeets(previous, pixel, within);
            previous = pixel;
            joined = drawsLine;
        }
    }
    if (!markers[0])
        return hidden;
    // The pass's markers counted once for each view, not for each question.
    if (!markerCounts || markerCounts->first != view()) {
        std::vector<QPointF> pixels;
        for (const MarkerSeries* series : markers)
            for (const QCPCurveData& point : *series->data())
                pixels.emplace_back(xAxis->coordToPixel(point.key), yAxis->coordToPixel(point.value));
        markerCounts.emplace(view(), PointCounts(pixels, size()));
    }
    hidden.points += markerCounts->second.within(area);
    return hidden;
}

void PhaseGraph::placeLegend()
{
    if (!legend->visible())
        return;
    // Where the points fall follows from the new ranges; the legend's place
    // in each corner from the layout of the axes, which is laid out here as
    // a replot would, without drawing: a drawing of a sweep's 10^5 points
    // takes longer than a slider's frame.
    for (const auto phase : {QCPLayoutElement::upPreparation, QCPLayoutElement::upMargins, QCPLayoutElement::upLayout})
        plotLayout()->update(phase);
    QCPLayoutInset& inset = *axisRect()->insetLayout();
    const int legendIndex = 0;  // the only element inside the axes
    Qt::Alignment best;
    std::optional<Hidden> least;
    for (Qt::Alignment corner : {Qt::AlignTop | Qt::AlignLeft, Qt::AlignTop | Qt::AlignRight,
                                 Qt::AlignBottom | Qt::AlignRight, Qt::AlignBottom | Qt::AlignLeft}) {
        inset.setInsetAlignment(legendIndex, corner);
        inset.update(QCPLayoutElement::upLayout);
        const Hidden hidden = hiddenBy(legend->outerRect());
        if (!least || hidden < *least) {
            least = hidden;
            best = corner;
        }
    }
    inset.setInsetAlignment(legendIndex, best);
}
