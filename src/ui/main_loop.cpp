#include "ui/main_loop.h"

#include <QEventLoop>
#include <QWidget>

#include "sweep/sweep.h"
#include "ui/file_actions.h"
#include "ui/output_window.h"
#include "ui/progress_window.h"
#include "ui/start_window.h"
#include "ui/sweep_behind_window.h"

namespace {

void retry(ProgramState& state, QWidget& output_window)
{
    state.RetryFlag = 1;
    output_window.deleteLater();
}

void end(ProgramState& state, QWidget& output_window)
{
    state.RetryFlag = 0;
    output_window.deleteLater();
}

QString chooseMeasuredFile(QWidget& parent, const FilePrompts& prompts)
{
    return prompts.askOpenPath(parent, "Open measured points",
                               {"Measured points (*.csv *.tsv *.txt)", "All files (*)"});
}

// A fitted k goes into the interaction parameter as if typed and accepted:
// the next input window shows it and the next RUN uses it.
void useK(ProgramState& state, double k)
{
    state.current.k = k;
    state.last.k_last = FieldNumber::accepted(k);
}

}

void showUntilDestroyed(QWidget& window)
{
    QEventLoop loop;
    QObject::connect(&window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window.show();
    loop.exec();
}

void runPass(ProgramState& state, const WindowRunner& runWindow, const FilePrompts& prompts)
{
    runWindow(*new StartWindow(state));

    SweepPass pass = setUp(state.current);
    SweepOutcome outcome;
    {
        ProgressWindow progress_window(state.current.div);
        progress_window.show();
        outcome = sweepBehindWindow(pass, state.current, progress_window);
    }
    if (outcome.status == SweepOutcome::Status::Cancelled)
        return;

    const QString offered = QString::fromStdString(state.offeredFileName());
    OutputWindow* output_window = nullptr;
    output_window = new OutputWindow(
        {state.current, state.currentCondition(), pass, outcome, &state.measured},
        {.retry = [&] { retry(state, *output_window); },
         .end = [&] { end(state, *output_window); },
         .save = [&] {
             save(*output_window, *output_window->shownFigure(), output_window->offeredFileName(offered), prompts);
         },
         .exportData = [&] {
             exportData(*output_window, output_window->exportChoices(), output_window->offeredFileName(offered),
                        prompts);
         },
         .chooseMeasuredFile = [&] { return chooseMeasuredFile(*output_window, prompts); },
         .useK = [&](double k) { useK(state, k); }});
    runWindow(*output_window);
}

void runMainLoop(ProgramState& state, const WindowRunner& runWindow, const FilePrompts& prompts)
{
    while (state.RetryFlag == 1)
        runPass(state, runWindow, prompts);
}
