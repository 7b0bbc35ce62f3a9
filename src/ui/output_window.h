#pragma once

#include <functional>
#include <memory>

#include <QWidget>

#include "sweep/sweep.h"
#include "ui/field_number.h"

class EnvelopeControl;
class PhaseGraph;

// What a finished pass hands the result window; it changes none of it.
struct PassResult {
    const RunSettings& settings;  // components in sweep order
    FieldNumber condition;        // Tin or Pin, with its kind
    const SweepPass& pass;
    const SweepOutcome& outcome;
};

// The result window "Graph": the two components' data in sweep order, then the
// phase diagram with its mode line, or "Error!!" with where and why the sweep
// stopped; below, the choice to show the exact envelope as well. The window
// manager's close request runs `end`, as QUIT does.
class OutputWindow : public QWidget {
public:
    struct Actions {
        std::function<void()> retry = {}, end = {}, save = {}, exportData = {};
    };

    OutputWindow(const PassResult& result, Actions actions);
    ~OutputWindow() override;

    // The pass's graph; none after a failed sweep.
    PhaseGraph* figure() const { return fig; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void addComponentLabels(const RunSettings& settings);
    void addGraph(const PassResult& result);
    void addError(const PassResult& result);
    void addButtons(bool failed);
    void addEnvelopeControl(const RunSettings& settings);

    Actions actions;
    PhaseGraph* fig = nullptr;
    std::unique_ptr<EnvelopeControl> envelope;
};
