#include "ui/output_window.h"

#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTextDocument>

#include <algorithm>

#include "format/copied_points_note.h"
#include "format/failure_text.h"
#include "ui/graph_key.h"
#include "ui/envelope_control.h"
#include "ui/figure_file.h"
#include "ui/measured_data_control.h"
#include "ui/live_envelope_panel.h"
#include "ui/phase_graph.h"
#include "ui/window_style.h"

using window_style::makeLabel;
using window_style::Placement;

namespace {

const QRect windowGeometry{60, 30, 700, 700};
const QPoint graphPlace{50, 110};
// Space kept between neighbouring widgets, and between them and the window's edge.
constexpr int gap = 8;
// The key's column, right of the graph.
constexpr int keyX = 660;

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
    : actions(std::move(actions)), sweepResult(&result.pass.result), TypeSelect(result.settings.TypeSelect)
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
    if (result.measured)
        addMeasuredData(result);
    fitSizeToWidgets();
    auto* copy = new QShortcut(QKeySequence::Copy, this);
    connect(copy, &QShortcut::activated, this, &OutputWindow::copyFigure);
}

ExportChoices OutputWindow::exportChoices() const
{
    ExportChoices choices{fig ? sweepResult : nullptr, TypeSelect};
    if (envelope->shown())
        choices.envelope = [this] { return envelope->shownOnRunGrid(); };
    return choices;
}

void OutputWindow::copyFigure()
{
    if (PhaseGraph* shown = shownFigure())
        QGuiApplication::clipboard()->setImage(figureImage(*shown));
}

PhaseGraph* OutputWindow::shownFigure() const
{
    if (fig)
        return fig;
    auto* own = findChild<PhaseGraph*>("envelope_canvas", Qt::FindDirectChildrenOnly);
    return own && own->isVisibleTo(this) ? own : nullptr;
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
    // Each block reaches to the next one; the last to the window's design width.
    const int ends[] = {blocks[1].x - gap, windowGeometry.width() - gap};
    for (std::size_t i = 0; i < std::size(blocks); ++i) {
        const Block& b = blocks[i];
        const int x = b.x;
        // A text longer than its block is cut short, whole in its tooltip.
        const auto value = [&](const Placement& place, const QString& text) {
            QLabel* label = makeLabel(*this, place, QString());
            window_style::elided(*label, text, ends[i] - place.x);
        };
        value({b.name, x, 10, 25, 14}, qText(b.Mname));
        makeLabel(*this, {b.tcLabel, x + 20, 35, 9}, "Tc (K) =");
        value({b.tc, x + 95, 35, 5}, qNumber(b.Tc));
        makeLabel(*this, {b.pcLabel, x + 20, 55, 12}, "Pc (atm) =");
        value({b.pc, x + 95, 55, 5}, qNumber(b.Pc));
        makeLabel(*this, {b.wLabel, x + 20, 75, 5}, QString::fromUtf8("ω ="));
        value({b.w, x + 95, 75, 6}, qNumber(b.omega));
    }
}

void OutputWindow::addGraph(const PassResult& result)
{
    fig = new PhaseGraph(graphData(result.settings, result.pass.result), this);
    fig->setObjectName("canvas");
    fig->move(graphPlace);

    const bool pressure = result.settings.TypeSelect == constantPressure;
    QLabel* label = pressure ? makeLabel(*this, {"Pin_label", 80, 620, 27}, "Constant Pressure (atm) =")
                             : makeLabel(*this, {"Tin_label", 80, 620, 27}, "Constant Temperature (K) =");
    // The value follows its label's text, at 240 where the text leaves room.
    const int valueX = std::max(240, label->geometry().right() + 1 + gap / 2);
    QLabel* value = makeLabel(*this, {pressure ? "Pin_value" : "Tin_value", valueX, 620, 5}, QString());
    const int graphRight = graphPlace.x() + PhaseGraph::figureSize.width();
    window_style::elided(*value, QString::fromStdString(numberText(result.condition)), graphRight - valueX);

    addKey();
    // The note may reach as far right as the key.
    addCopiedPointsNote(result.pass.result.copiedPoints, value->geometry().right() + 1 + 2 * gap,
                        std::max(graphRight, key->geometry().right() + 1));
}

// After the mode line, in smaller print: which points the sweep copied, and
// where the true curve is to be had.
void OutputWindow::addCopiedPointsNote(const std::vector<std::size_t>& copied, int x, int right)
{
    const std::string note = copiedPointsNote(copied);
    if (note.empty())
        return;
    QLabel* label = makeLabel(*this, {"copied_note", x, 622, 0, 10}, QString());
    const QString text = "Note: " + qText(note) + ". \"Exact envelope\" draws the true curve.";
    window_style::elided(*label, text, right - x);
    // The whole note, and why, in the tooltip even when it fits.
    label->setToolTip(Qt::convertFromPlainText(
        text + "\n\nWhere the sweep finds no two-phase split it repeats the point before. The CSV keeps "
               "these rows as they are."));
}

void OutputWindow::addKey()
{
    key = new GraphKey(this);
    key->move(keyX, graphPlace.y());
    key->addEntry("liquid_key", GraphKey::Mark::Disc, PhaseGraph::liquidColour, "Liquid (bubble side)");
    key->addEntry("vapour_key", GraphKey::Mark::Disc, PhaseGraph::vapourColour, "Vapour (dew side)");
}

void OutputWindow::addError(const PassResult& result)
{
    auto* error = makeLabel(*this, {"Error_label", 310, 300, 20, 24}, "Error!!");
    QPalette red = error->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    error->setPalette(red);
    errorWidgets << error;

    // Where the sweep stopped and why, so that the user knows what to change.
    if (result.outcome.status != SweepOutcome::Status::Failed)
        return;
    const QString reason = "The sweep stopped " + qText(failureText(result.outcome, result.pass.result)) + ".";
    auto* reasonLabel = makeLabel(*this, {"reason_label", graphPlace.x(), error->geometry().bottom() + 10, 0}, reason);
    reasonLabel->setWordWrap(true);
    reasonLabel->setFixedWidth(PhaseGraph::figureSize.width());
    reasonLabel->adjustSize();
    errorWidgets << reasonLabel;

    // The same in one line under the graph, for when the exact envelope takes
    // the graph's place.
    errorLine = makeLabel(*this, {"error_line", 80, 620, 0}, QString());
    errorLine->setPalette(red);
    window_style::elided(*errorLine, "Error!! " + reason, graphPlace.x() + PhaseGraph::figureSize.width() - 80);
    errorLine->setToolTip(Qt::convertFromPlainText(reason));
    errorLine->hide();
}

void OutputWindow::moveErrorOffTheEnvelope()
{
    const auto* ownGraph = findChild<QWidget*>("envelope_canvas", Qt::FindDirectChildrenOnly);
    const bool covered = ownGraph && ownGraph->isVisibleTo(this);
    for (QWidget* widget : std::as_const(errorWidgets))
        widget->setVisible(!covered);
    if (errorLine)
        errorLine->setVisible(covered);
    for (QPushButton* button : fileButtons)
        button->setVisible(covered);
}

void OutputWindow::addButtons(bool failed)
{
    using window_style::makeButton;
    // Each button at its place, or as far right as its wider neighbour needs.
    int rowEnd = 0;
    const auto add = [&](const Placement& place, const QString& text, const std::function<void()>& action,
                         QKeySequence shortcut) {
        QPushButton* button = makeButton(*this, place, text);
        button->move(std::max(place.x, rowEnd + gap / 2), place.y);
        rowEnd = button->geometry().right() + 1;
        connect(button, &QPushButton::clicked, this, [&action] { action(); });
        if (!shortcut.isEmpty()) {
            auto* key = new QShortcut(shortcut, this);
            connect(key, &QShortcut::activated, button, [button] {
                if (button->isVisible())
                    button->click();
            });
            button->setToolTip(text + " (" + shortcut.toString(QKeySequence::NativeText) + ")");
        }
        return button;
    };
    // After a failed sweep they are there for the exact envelope, while it is shown.
    fileButtons = {add({"save_button", 340, 650, 8}, "Save Fig", actions.save, QKeySequence(Qt::CTRL | Qt::Key_S)),
                   add({"export_button", 434, 650, 9}, "Export Data", actions.exportData,
                       QKeySequence(Qt::CTRL | Qt::Key_E))};
    for (QPushButton* button : fileButtons)
        button->setVisible(!failed);
    add({"retry_button", 535, 650, 5}, "ReTry", actions.retry, {});
    add({"quit_button", 612, 650, 5}, "QUIT", actions.end, QKeySequence(Qt::CTRL | Qt::Key_Q));
}

void OutputWindow::fitSizeToWidgets()
{
    int right = 0, bottom = 0;
    for (const QWidget* widget : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!widget->isWindow()) {
            right = std::max(right, widget->geometry().right() + 1);
            bottom = std::max(bottom, widget->geometry().bottom() + 1);
        }
    resize(std::max(width(), right + gap), std::max(height(), bottom + gap));
    window_style::keepOnScreen(*this);
}

// Left of the buttons, below the mode line: a place that no widget of the
// window takes, whether the sweep finished or failed; the sliders under them.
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
    if (!fig)
        connect(check, &QCheckBox::toggled, this, &OutputWindow::moveErrorOffTheEnvelope);
    livePanel = std::make_unique<LiveEnvelopePanel>(*this, status->geometry().bottom() + 1 + gap, *envelope, *check,
                                                    fig);
}

QString OutputWindow::offeredFileName(const QString& runName) const
{
    return runName + QString::fromStdString(livePanel->fileNameSuffix());
}

// In the key's column, under the key.
void OutputWindow::addMeasuredData(const PassResult& result)
{
    measured = std::make_unique<MeasuredDataControl>(
        *this, result.settings, *result.measured, key, QPoint(keyX, graphPlace.y()),
        MeasuredDataControl::Hooks{[this] { return shownFigure(); }, actions.chooseMeasuredFile, [this](double k) {
                                       if (actions.useK)
                                           actions.useK(k);
                                       livePanel->setK(k);  // and the exact curves follow it
                                   }});
    // After a failed sweep the points go on the exact envelope's graph while it is shown.
    connect(findChild<QCheckBox*>("envelope_check"), &QCheckBox::toggled, this, [this] { measured->redraw(); });
}

void OutputWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    actions.end();
}
