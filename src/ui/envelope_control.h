#pragma once

#include <memory>
#include <optional>

#include <QColor>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "envelope/envelope.h"
#include "ui/envelope_overlay.h"

class PhaseGraph;
class QCheckBox;
class QLabel;
class QWidget;

// Where the envelope is drawn: over the pass's graph, or after a failed sweep
// on a graph of its own with the same axis labels, made in the graph's place.
struct EnvelopeCanvas {
    PhaseGraph* passGraph;  // none after a failed sweep
    QPoint place;
    QString xLabel, yLabel;
};

// The result window's "Exact envelope" check box. Off, the window is as the
// pass left it. On, the exact envelope of the run's mixture is drawn on the
// canvas; it is computed once, the first time it is asked for, and when it
// cannot be, the status label tells why. A graph of the envelope's own lies
// beneath the window's other widgets, which let it show through them, so
// that what they say stays readable on it.
class EnvelopeControl {
public:
    // settings: the run's, components in sweep order.
    EnvelopeControl(QCheckBox& check, QLabel& status, const RunSettings& settings, EnvelopeCanvas canvas);
    ~EnvelopeControl();
    EnvelopeControl(const EnvelopeControl&) = delete;
    EnvelopeControl& operator=(const EnvelopeControl&) = delete;

    // True while the envelope is drawn.
    bool shown() const { return overlay != nullptr; }
    // The envelope shown, on the run's own grid as norvane-sweep --envelope
    // computes it, at the k and condition shown; none while none is shown,
    // or when it cannot be computed.
    std::optional<Envelope> shownOnRunGrid() const;

    // The run's settings on the grid the envelope is drawn on.
    const RunSettings& drawnSettings() const { return settings; }
    // The envelope at another k or condition than the run's (or back at the
    // run's), computed elsewhere: drawn in place of what is shown, the box
    // ticked if it was not, and the legend naming the values when they are
    // not the run's. When it could not be computed, or has no two-phase
    // region, the status tells so and the last curve drawn stays, in grey.
    // The first envelope drawn fits the axes whatever `axes` says.
    void showFrame(const RunSettings& at, const EnvelopeRun& frame, FrameAxes axes);
    // Back at the run's values with the box unticked: what a frame that could
    // not be drawn told goes too.
    void backWithNothingShown();
    // True while what is drawn, or asked to be, is at the run's k and condition.
    bool atRunValues() const;

private:
    void show(bool on);
    // Why nothing can be drawn for the run at `at`; empty when it can.
    QString nothingToDraw(const EnvelopeRun& at) const;
    QStringList notes() const;
    void showStatus(const QString& text);
    PhaseGraph& ownGraph();
    void showOwnGraph(bool on);

    QCheckBox& check;
    QLabel& status;
    RunSettings settings;
    int runDivisions;
    EnvelopeCanvas canvas;
    std::optional<EnvelopeRun> run;  // at the run's values
    RunSettings shownAt;  // the settings, with the k and condition shown
    PhaseGraph* graphOfItsOwn = nullptr;
    struct Backing {
        QPointer<QWidget> widget;
        QColor colour;
    };
    QList<Backing> seenThrough;
    std::unique_ptr<EnvelopeOverlay> overlay;
};
