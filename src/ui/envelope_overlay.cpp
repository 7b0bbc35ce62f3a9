#include "ui/envelope_overlay.h"

#include <cmath>

#include "ui/phase_graph.h"

namespace {

const QColor criticalColour{Qt::black};
const QColor splitColour{"#e07000"};  // apart from the blue, red and black around it
const QColor liquidsColour{"#008a00"};  // two liquids: apart from bubble, dew and the marks
const QColor greyedColour{"#a0a0a0"};
constexpr double linePoints = 0.75;
constexpr double markerLinePoints = 1.25;
constexpr double criticalPoints = 9;
constexpr double splitPoints = 7;
constexpr double legendPoints = 10;

struct Points {
    QVector<double> x, y;
    void add(double px, double py)
    {
        if (std::isfinite(px) && std::isfinite(py)) {
            x << px;
            y << py;
        }
    }
    // Where one branch ends and the next begins: a gap in the line.
    void breakLine()
    {
        if (!x.isEmpty() && !std::isnan(x.back())) {
            x << NAN;
            y << NAN;
        }
    }
};

// The branches of a complete diagram as lines: the liquid and the vapour of
// each liquid–vapour branch, and both liquids of each liquid–liquid branch.
struct BranchLines {
    Points bubble, dew, liquids;

    explicit BranchLines(const std::vector<DiagramBranch>& branches)
    {
        for (const DiagramBranch& branch : branches) {
            const bool twoLiquids = branch.kind == BranchKind::LiquidLiquid;
            for (const BranchPoint& point : branch.points) {
                (twoLiquids ? liquids : bubble).add(point.first, point.value);
                (twoLiquids ? other : dew).add(point.second, point.value);
            }
            if (twoLiquids) {
                // The other liquid's side after a gap: at the bound the two
                // sides do not meet.
                liquids.breakLine();
                liquids.x << other.x;
                liquids.y << other.y;
                other = {};
            }
            bubble.breakLine();
            dew.breakLine();
            liquids.breakLine();
        }
    }

private:
    Points other;
};

// "three-phase line 63.11 atm" (a value to four digits: 0.1540 atm, 344.8 K).
QString threePhaseName(const std::vector<ThreePhaseLine>& lines, int TypeSelect)
{
    const QString unit = TypeSelect == constantPressure ? "K" : "atm";
    QStringList values;
    for (const ThreePhaseLine& line : lines)
        values << QString("%1 %2").arg(line.value, 0, 'g', 4).arg(unit);
    return QString("three-phase line") + (lines.size() > 1 ? "s " : " ") + values.join(" and ");
}

QCPCurve* addCurve(PhaseGraph& graph, const Points& points, const QString& name)
{
    auto* curve = new QCPCurve(graph.xAxis, graph.yAxis);
    // A curve keeps the order of the trace, which may turn back in x.
    curve->setData(points.x, points.y);
    curve->setName(name);
    curve->addToLegend();
    return curve;
}

QCPCurve* addLine(PhaseGraph& graph, const Points& points, QColor colour, const QString& name)
{
    QCPCurve* curve = addCurve(graph, points, name);
    curve->setPen(QPen(colour, PhaseGraph::figurePixels(linePoints)));
    return curve;
}

// Hollow, so that the curves through them stay visible.
QCPCurve* addMarkers(PhaseGraph& graph, const Points& points, QCPScatterStyle::ScatterShape shape, QColor colour,
                     double sizePoints, const QString& name)
{
    QCPCurve* curve = addCurve(graph, points, name);
    curve->setLineStyle(QCPCurve::lsNone);
    curve->setScatterStyle(QCPScatterStyle(shape, QPen(colour, PhaseGraph::figurePixels(markerLinePoints)),
                                           Qt::NoBrush, PhaseGraph::figurePixels(sizePoints)));
    return curve;
}

// "critical point 0.516, 147.9 atm", or for the two ends of a two-phase
// island "critical points 0.168, 498.2 K and 0.936, 330.2 K".
QString pointsName(const QString& what, const std::vector<EnvelopePoint>& points, int TypeSelect)
{
    const QString unit = TypeSelect == constantPressure ? "K" : "atm";
    QStringList values;
    for (const EnvelopePoint& point : points)
        values << QString("%1, %2 %3").arg(point.x1, 0, 'f', 3).arg(point.value, 0, 'f', 1).arg(unit);
    return what + (points.size() > 1 ? "s " : " ") + values.join(" and ");
}

}

EnvelopeOverlay::EnvelopeOverlay(PhaseGraph& graph, const Envelope& envelope, int TypeSelect,
                                 const QStringList& notes)
    : graph(graph), TypeSelect(TypeSelect)
{
    draw(envelope, notes, FrameAxes::Refit);
}

void EnvelopeOverlay::redraw(const Envelope& envelope, const QStringList& notes, FrameAxes axes)
{
    takeAway();
    draw(envelope, notes, axes);
}

void EnvelopeOverlay::draw(const Envelope& envelope, const QStringList& notes, FrameAxes axes)
{
    // A line without a mark: the legend shows the note's text alone.
    for (const QString& note : notes) {
        QCPCurve* line = addCurve(graph, {}, note);
        line->setPen(Qt::NoPen);
        drawn.push_back(line);
    }
    Points bubble, dew, critical, azeotrope, split, liquids, threePhase;
    for (const EnvelopePoint& point : envelope.trace) {
        bubble.add(point.x1, point.value);
        dew.add(point.y1, point.value);
    }
    if (!envelope.branches.empty()) {
        const BranchLines lines(envelope.branches);
        bubble = lines.bubble, dew = lines.dew, liquids = lines.liquids;
    }
    // Across its three compositions, which it marks.
    for (const ThreePhaseLine& line : envelope.threePhase) {
        const double across[3] = {line.liquid2, line.vapour, line.liquid1};
        for (const double x1 : across)
            threePhase.add(x1, line.value);
        threePhase.breakLine();
    }
    std::vector<EnvelopePoint> criticalRows, azeotropeRows;
    for (const EnvelopePoint& row : envelope.rows) {
        if (row.status == EnvelopeStatus::Critical) {
            critical.add(row.x1, row.value);
            criticalRows.push_back(row);
        }
        if (row.status == EnvelopeStatus::Azeotrope) {
            azeotrope.add(row.x1, row.value);
            azeotropeRows.push_back(row);
        }
        if (row.status == EnvelopeStatus::SplitLiquid)
            split.add(row.x1, row.value);
    }

    drawn.push_back(addLine(graph, bubble, Qt::blue, "bubble curve, exact"));
    drawn.push_back(addLine(graph, dew, Qt::red, "dew curve, exact"));
    if (!liquids.x.isEmpty())
        drawn.push_back(addLine(graph, liquids, liquidsColour, "liquid–liquid, exact"));
    if (!threePhase.x.isEmpty()) {
        QCPCurve* line = addLine(graph, threePhase, criticalColour, threePhaseName(envelope.threePhase, TypeSelect));
        line->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssTriangle,
                                              QPen(criticalColour, PhaseGraph::figurePixels(markerLinePoints)),
                                              Qt::NoBrush, PhaseGraph::figurePixels(splitPoints)));
        drawn.push_back(line);
    }
    if (!split.x.isEmpty())
        drawn.push_back(addMarkers(graph, split, QCPScatterStyle::ssDiamond, splitColour, splitPoints,
                                   "liquid splits into two liquids"));
    if (!critical.x.isEmpty())
        drawn.push_back(addMarkers(graph, critical, QCPScatterStyle::ssCircle, criticalColour, criticalPoints,
                                   pointsName("critical point", criticalRows, TypeSelect)));
    if (!azeotrope.x.isEmpty())
        drawn.push_back(addMarkers(graph, azeotrope, QCPScatterStyle::ssSquare, criticalColour, splitPoints,
                                   pointsName("azeotrope", azeotropeRows, TypeSelect)));

    if (axes == FrameAxes::Refit)
        graph.refitUnlessMoved();
    placeLegend();
    graph.replotChanged();
}

void EnvelopeOverlay::grey()
{
    for (QCPAbstractPlottable* plottable : drawn) {
        auto* curve = static_cast<QCPCurve*>(plottable);
        if (curve->pen().style() != Qt::NoPen)
            curve->setPen(QPen(greyedColour, curve->pen().widthF()));
        QCPScatterStyle marks = curve->scatterStyle();
        if (!marks.isNone()) {
            marks.setPen(QPen(greyedColour, marks.pen().widthF()));
            curve->setScatterStyle(marks);
        }
    }
    graph.replotChanged();
}

void EnvelopeOverlay::takeAway()
{
    for (QCPAbstractPlottable* plottable : drawn)
        graph.removePlottable(plottable);
    drawn.clear();
}

EnvelopeOverlay::~EnvelopeOverlay()
{
    takeAway();
    graph.legend->setVisible(false);
    graph.refitUnlessMoved();
    graph.replotChanged();
}

void EnvelopeOverlay::placeLegend()
{
    QCPLegend& legend = *graph.legend;
    legend.setVisible(true);
    QFont font("Times New Roman");
    font.setPixelSize(qRound(PhaseGraph::figurePixels(legendPoints)));
    legend.setFont(font);
    legend.setBorderPen(QPen(Qt::black, PhaseGraph::figurePixels(linePoints)));

    graph.placeLegend();
}
