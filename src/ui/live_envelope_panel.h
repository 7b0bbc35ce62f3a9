#pragma once

#include <string>

#include "run/run_settings.h"
#include "ui/envelope_frames.h"

class EnvelopeControl;
class PhaseGraph;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QSlider;
class QWidget;

// Two sliders in a row under the result window's buttons, each with an
// entry of its own: k from −0.3 to 0.6, and the run's temperature or pressure from three
// quarters of its value to five quarters, so that it stays a positive value
// the model computes at. Moving one away from the run's values draws the
// exact envelope there (ticking "Exact envelope"), off the window thread at
// each step of a drag with the quick options, and once more with the default
// ones when the slider is let go or a value is typed. The pass's points,
// which belong to the run's values, turn pale while either slider is away
// from them. "Back to the run's values", or unticking the box, brings both
// back. Nothing here ever runs the sweep.
class LiveEnvelopePanel {
public:
    // top: the window's y below which the panel's row lies. passGraph:
    // none after a failed sweep.
    LiveEnvelopePanel(QWidget& window, int top, EnvelopeControl& control, QCheckBox& check, PhaseGraph* passGraph);
    ~LiveEnvelopePanel();
    LiveEnvelopePanel(const LiveEnvelopePanel&) = delete;
    LiveEnvelopePanel& operator=(const LiveEnvelopePanel&) = delete;

    // Puts k on its slider, as typing it into the k entry does; a k beyond
    // the slider's range stops at its end.
    void setK(double k);
    // True while either slider is away from the run's value.
    bool away() const;
    // What the default file names gain: the k and condition shown while
    // away, nothing at the run's values.
    std::string fileNameSuffix() const;
    // True while an envelope asked for is still being computed.
    bool computing() const { return frames.busy(); }

    // One slider with its entry: positions are steps from the run's value,
    // which is position 0 exactly.
    struct Scale {
        double runValue, step;
        int lowest, highest;  // positions
        double at(int position) const;
        int nearest(double value) const;
    };

private:
    struct Row {
        Scale scale;
        double value;  // what the entry says, which may lie between positions
        QSlider* slider;
        QLineEdit* entry;
    };
    Row makeRow(QWidget& window, int x, int y, const char* name, const QString& label, Scale scale);
    void connectRow(Row& row);
    // Puts the value on the row, its slider and its entry, telling no one.
    void place(Row& row, double value);
    void moved(EnvelopeFrames::Limits limits);
    void backToTheRunsValues();

    EnvelopeControl& control;
    QCheckBox& check;
    PhaseGraph* passGraph;
    Row k, condition;
    QPushButton* back;
    EnvelopeFrames frames;
};
