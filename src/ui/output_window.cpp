#include "ui/output_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

#include "format/failure_text.h"
#include "ui/envelope_control.h"
#include "ui/phase_graph.h"
#include "ui/window_style.h"

using window_style::makeLabel;

namespace {

const QRect windowGeometry{60, 30, 700, 700};
const QPoint graphPlace{50, 110};

QString qText(const std::string& text) { return QString::fromStdString(text); }
QString qNumber(double value) { return QString::fromStdString(numberText(value)); }

struct AxisLabels {
    QString x, y;
};

AxisLabels axisLabels(const RunSettings& settings)
{
    return {qText(settings.Mname1) + " Fraction",
            settings.TypeSelect == constantPressure ? "Temperature (K)" : "Pressure (atm)"};
}

GraphData graphData(const RunSettings& settings, const SweepResult& result)
{
    const std::vector<double>& y = settings.TypeSelect == constantPressure ? result.Temperature : result.Pressure;
    const AxisLabels labels = axisLabels(settings);
    return {result.divX1, y, result.divY1, y, labels.x, labels.y};
}

}

OutputWindow::OutputWindow(const PassResult& result, Actions actions)
    : actions(std::move(actions))
{
    setObjectName("output_window");
    window_style::setUpWindow(*this, "Graph", windowGeometry);
    addComponentLabels(result.settings);
    const bool failed = result.pass.state.ErrorFlag == 1;
    if (failed)
        addError(result);
    else
        addGraph(result);
    addButtons(failed);
    addEnvelopeControl(result.settings);
}

OutputWindow::~OutputWindow() = default;

void OutputWindow::addComponentLabels(const RunSettings& s)
{
    struct Block {
        const char *name, *tcLabel, *tc, *pcLabel, *pc, *wLabel, *w;
        const std::string& Mname;
        double Tc, Pc, omega;
        int x;
    };
    const Block blocks[] = {
        {"Mname1_value", "Tc1_label", "Tc1_value", "Pc1_label", "Pc1_value", "w1_label", "w1_value", s.Mname1, s.Tc1,
         s.Pc1, s.w1, 60},
        {"Mname2_value", "Tc2_label", "Tc2_value", "Pc2_label", "Pc2_value", "w2_label", "w2_value", s.Mname2, s.Tc2,
         s.Pc2, s.w2, 260},
    };
    for (const Block& b : blocks) {
        const int x = b.x;
        makeLabel(*this, {b.name, x, 10, 25, 14}, qText(b.Mname));
        makeLabel(*this, {b.tcLabel, x + 20, 35, 9}, "Tc (K) =");
        makeLabel(*this, {b.tc, x + 95, 35, 5}, qNumber(b.Tc));
        makeLabel(*this, {b.pcLabel, x + 20, 55, 12}, "Pc (atm) =");
        makeLabel(*this, {b.pc, x + 95, 55, 5}, qNumber(b.Pc));
        makeLabel(*this, {b.wLabel, x + 20, 75, 5}, QString::fromUtf8("ω ="));
        makeLabel(*this, {b.w, x + 95, 75, 6}, qNumber(b.omega));
    }
}

void OutputWindow::addGraph(const PassResult& result)
{
    fig = new PhaseGraph(graphData(result.settings, result.pass.result), this);
    fig->setObjectName("canvas");
    fig->move(graphPlace);

    const QString value = QString::fromStdString(numberText(result.condition));
    if (result.settings.TypeSelect == constantPressure) {
        makeLabel(*this, {"Pin_label", 80, 620, 27}, "Constant Pressure (atm) =");
        makeLabel(*this, {"Pin_value", 240, 620, 5}, value);
    } else {
        makeLabel(*this, {"Tin_label", 80, 620, 27}, "Constant Temperature (K) =");
        makeLabel(*this, {"Tin_value", 240, 620, 5}, value);
    }
}

void OutputWindow::addError(const PassResult& result)
{
    auto* error = makeLabel(*this, {"Error_label", 310, 300, 20, 24}, "Error!!");
    QPalette red = error->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    error->setPalette(red);

    // Where the sweep stopped and why, so that the user knows what to change.
    if (result.outcome.status != SweepOutcome::Status::Failed)
        return;
    auto* reason = makeLabel(*this, {"reason_label", graphPlace.x(), error->geometry().bottom() + 10, 0},
                             "The sweep stopped " + qText(failureText(result.outcome, result.pass.result)) + ".");
    reason->setWordWrap(true);
    reason->setFixedWidth(PhaseGraph::figureSize.width());
    reason->adjustSize();
}

void OutputWindow::addButtons(bool failed)
{
    using window_style::makeButton;
    const auto bind = [this](QPushButton* button, const std::function<void()>& action) {
        connect(button, &QPushButton::clicked, this, [&action] { action(); });
    };
    if (!failed) {
        bind(makeButton(*this, {"save_button", 340, 650, 8}, "Save Fig"), actions.save);
        bind(makeButton(*this, {"export_button", 434, 650, 9}, "Export Data"), actions.exportData);
    }
    bind(makeButton(*this, {"retry_button", 535, 650, 5}, "ReTry"), actions.retry);
    bind(makeButton(*this, {"quit_button", 612, 650, 5}, "QUIT"), actions.end);
}

// Left of the buttons, below the mode line: a place that no widget of the
// window takes, whether the sweep finished or failed.
void OutputWindow::addEnvelopeControl(const RunSettings& settings)
{
    auto* check = window_style::makeCheckBox(*this, {"envelope_check", 80, 652, 0}, "Exact envelope");
    // Painted before the window's own widgets, which it overlaps nowhere. The
    // glyphs that a widget painted last loads change the shared font face's
    // state, and with it the antialiasing of the saved figure's axis labels;
    // painted first, the check box leaves Save Fig's file as it was without it.
    check->lower();
    auto* status = makeLabel(*this, {"envelope_status", 80, 678, 0, 10}, QString());
    status->setFixedWidth(width() - 2 * status->x());
    const AxisLabels labels = axisLabels(settings);
    envelope = std::make_unique<EnvelopeControl>(*check, *status, settings,
                                                 EnvelopeCanvas{fig, graphPlace, labels.x, labels.y});
}

void OutputWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    actions.end();
}
