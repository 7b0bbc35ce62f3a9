#pragma once

#include <array>
#include <functional>
#include <memory>

#include <QList>
#include <QWidget>

#include "sweep/sweep.h"
#include "ui/field_number.h"
#include "ui/file_actions.h"
#include "ui/measured_data.h"

class EnvelopeControl;
class GraphKey;
class MeasuredDataControl;
class LiveEnvelopePanel;
class QLabel;
class QPushButton;
class PhaseGraph;

// What a finished pass hands the result window; it changes none of it.
struct PassResult {
    const RunSettings& settings;  // components in sweep order
    FieldNumber condition;        // Tin or Pin, with its kind
    const SweepPass& pass;
    const SweepOutcome& outcome;
    // The measured points kept from one window to the next, which this one
    // draws and may replace; none: the window offers no measured data.
    std::optional<MeasuredData>* measured = nullptr;
};

// The result window "Graph": the two components' data in sweep order, then the
// phase diagram with its mode line, or "Error!!" with where and why the sweep
// stopped; below, the choice to show the exact envelope as well. The window
// manager's close request runs `end`, as QUIT does.
class OutputWindow : public QWidget {
public:
    struct Actions {
        std::function<void()> retry = {}, end = {}, save = {}, exportData = {};
        // The path of a measured-points file; empty when none was chosen.
        std::function<QString()> chooseMeasuredFile = {};
        // "Use this k": the fitted k for the next RUN.
        std::function<void(double k)> useK = {};
    };

    OutputWindow(const PassResult& result, Actions actions);
    ~OutputWindow() override;

    // The pass's graph; none after a failed sweep.
    PhaseGraph* figure() const { return fig; }
    // The figure shown: the pass's graph, or after a failed sweep the exact
    // envelope's while it is shown; none otherwise. Save Fig saves it.
    PhaseGraph* shownFigure() const;
    // What Export Data can write as the window stands.
    ExportChoices exportChoices() const;
    // Ctrl+C: the shown figure on the clipboard, as Save Fig draws it.
    void copyFigure();

    // The key beside the graph, which names its marks; none after a failed sweep.
    GraphKey* graphKey() const { return key; }

    // The sliders for k and the condition under the buttons.
    LiveEnvelopePanel& liveEnvelope() const { return *livePanel; }
    // The name the save dialogs offer: the run's, and while a slider is
    // away from the run's values, the k and condition shown after it.
    QString offeredFileName(const QString& runName) const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void addComponentLabels(const RunSettings& settings);
    void addGraph(const PassResult& result);
    void addError(const PassResult& result);
    void addCopiedPointsNote(const std::vector<std::size_t>& copied, int x, int right);
    void addKey();
    void addButtons(bool failed);
    void addEnvelopeControl(const RunSettings& settings);
    void addMeasuredData(const PassResult& result);
    // After a failed sweep, the error goes under the graph while the exact
    // envelope takes the graph's place, and back when it is gone.
    void moveErrorOffTheEnvelope();
    // Widens and heightens the window, from its design size, as far as its
    // widgets reach.
    void fitSizeToWidgets();

    Actions actions;
    PhaseGraph* fig = nullptr;
    GraphKey* key = nullptr;
    const SweepResult* sweepResult;
    int TypeSelect;
    std::array<QPushButton*, 2> fileButtons{};  // Save Fig, Export Data
    QList<QWidget*> errorWidgets;
    QLabel* errorLine = nullptr;
    std::unique_ptr<EnvelopeControl> envelope;
    std::unique_ptr<MeasuredDataControl> measured;
    std::unique_ptr<LiveEnvelopePanel> livePanel;  // gone before the control it draws with
};
