#pragma once

#include <vector>

#include <QStringList>

#include "envelope/envelope.h"

class PhaseGraph;
class QCPAbstractPlottable;

// What a redraw does with the axes: fits them to all that is drawn, unless the
// user has panned or zoomed; or keeps them as they are, while a slider moves,
// so that the pass's markers need not be drawn again for each frame.
enum class FrameAxes { Refit, Keep };

// The exact envelope drawn over a phase graph: the bubble and dew curves as
// thin lines in the graph's blue and red, the mixture critical points as black
// rings, azeotropes as black squares, and the bubble points whose liquid would
// split into two liquids as orange diamonds, each named in a legend (critical
// points and azeotropes with their values) in the corner of the axes where it
// hides the least: first the fewest marked points, then a corner no line
// crosses, then the fewest points of all. Where two liquids coexist the whole diagram is
// drawn instead of a single curve: the liquid–vapour branches as bubble and
// dew curves, the liquid–liquid branches in green, and each three-phase line
// in black across its three compositions (marked with triangles), its value
// in the legend; no bubble point there has a liquid that splits. The axes
// grow to hold it all. Notes, when given, head the legend as lines of their
// own. Destroying the overlay takes all of it away again and fits the axes
// back to what is left. A view the user has panned or zoomed stays as it is.
class EnvelopeOverlay {
public:
    EnvelopeOverlay(PhaseGraph& graph, const Envelope& envelope, int TypeSelect, const QStringList& notes = {});
    ~EnvelopeOverlay();
    EnvelopeOverlay(const EnvelopeOverlay&) = delete;
    EnvelopeOverlay& operator=(const EnvelopeOverlay&) = delete;

    // Another envelope in this one's place, drawn at once: one replot less
    // than taking the overlay away and making a new one.
    void redraw(const Envelope& envelope, const QStringList& notes = {}, FrameAxes axes = FrameAxes::Refit);
    // The curves and marks in grey: what they show no longer answers the
    // values asked for. A redraw brings their colours back.
    void grey();

private:
    void draw(const Envelope& envelope, const QStringList& notes, FrameAxes axes);
    void takeAway();
    void placeLegend();

    PhaseGraph& graph;
    int TypeSelect;
    std::vector<QCPAbstractPlottable*> drawn;
};
