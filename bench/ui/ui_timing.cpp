// Prints how long the program's windows take to appear:
//   start-up: from starting a fresh process until its input window is drawn;
//   result window: from the end of a 101-point sweep until the window is drawn.
// Run it on the display to be measured (DISPLAY, or QT_QPA_PLATFORM=offscreen).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include <QApplication>
#include <QProcess>
#include <QWidget>

#include "sweep/sweep.h"
#include "ui/output_window.h"
#include "ui/start_window.h"
#include "ui/window_style.h"

namespace {

using Clock = std::chrono::steady_clock;

long long nowNs() { return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count(); }

double msSince(long long startNs) { return (nowNs() - startNs) / 1e6; }

// Sees the window's first paint; the repaint that delivers it also draws the
// children and hands the picture to the window system before returning.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget& window) { window.installEventFilter(this); }
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        painted = painted || event->type() == QEvent::Paint;
        return false;
    }
};

void showAndWaitUntilDrawn(QWidget& window)
{
    PaintWatch watch(window);
    window.show();
    while (!watch.painted)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The child's part of the start-up measurement: everything the program does
// before its first window is on the screen.
int startUpChild(int argc, char** argv, long long startNs)
{
    QApplication app(argc, argv);
    window_style::setUpApplication(app);
    ProgramState state;
    StartWindow window(state);
    showAndWaitUntilDrawn(window);
    std::printf("%.3f\n", msSince(startNs));
    return 0;
}

struct Summary {
    double first, median, max;
};

Summary summarise(std::vector<double> ms)
{
    const double first = ms.front();
    std::sort(ms.begin(), ms.end());
    return {first, ms[ms.size() / 2], ms.back()};
}

std::vector<double> measureStartUp(const QString& self, int runs)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QProcess child;
        child.start(self, {"--start-up-child", QString::number(nowNs())});
        child.waitForFinished(-1);
        ms.push_back(child.readAllStandardOutput().trimmed().toDouble());
    }
    return ms;
}

std::vector<double> measureResultWindow(int runs)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        RunSettings settings;
        const SweepRun run = runSweep(settings);
        const long long sweepEnded = nowNs();
        OutputWindow window({settings, FieldNumber::accepted(settings.Tin), run.pass, run.outcome},
                            {.retry = [] {}, .end = [] {}});
        showAndWaitUntilDrawn(window);
        ms.push_back(msSince(sweepEnded));
    }
    return ms;
}

}

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--start-up-child")
        return startUpChild(1, argv, std::stoll(argv[2]));

    const int runs = 10;
    const std::vector<double> startUp = measureStartUp(QString::fromLocal8Bit(argv[0]), runs);

    QApplication app(argc, argv);
    window_style::setUpApplication(app);
    const std::vector<double> result = measureResultWindow(runs);

    std::printf("platform: %s, %d runs each, milliseconds\n", qPrintable(QGuiApplication::platformName()), runs);
    for (const auto& [name, ms, limit] : {std::tuple{"start-up to input window drawn", startUp, 150.0},
                                          std::tuple{"sweep end to result window drawn", result, 100.0}}) {
        const Summary s = summarise(ms);
        std::printf("%-34s first %7.1f  median %7.1f  max %7.1f  (limit %.0f)\n", name, s.first, s.median, s.max,
                    limit);
    }
    return 0;
}
