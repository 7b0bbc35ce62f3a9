// A whole frame of a moving slider in the result window: the exact envelope
// at the next position with a frame's quick options, then the redraw of the
// graph that shows it over the sweep's points (offscreen, as the window's own
// replot draws it). Each repetition is one frame at the next position of a
// drag, so the median over the repetitions is the median frame; the goal is
// 16 ms. Envelope and Redraw time the two halves, Frame the whole.
//   QT_QPA_PLATFORM=offscreen norvane_slider_redraw_bench
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>

#include "envelope/quick_envelope_options.h"
#include "propylene_propane.h"
#include "sweep/sweep.h"
#include "ui/envelope_control.h"
#include "ui/phase_graph.h"
#include "ui/window_style.h"

namespace {

constexpr int frames = 61;

// A drag: the run's settings at `frames` positions, visited in turn.
struct Drag {
    const char* name;
    RunSettings run;
    std::function<void(RunSettings&, int)> position;
};

const std::vector<Drag>& drags()
{
    static const std::vector<Drag> all{
        // The built-in pair at 300 K, k across the slider's range.
        {"KBuiltIn300K", RunSettings{}, [](RunSettings& s, int i) { s.k = -0.3 + 0.9 * i / (frames - 1); }},
        // The same over sweeps of 10^3 and 10^5 divisions, whose points a
        // frame must not draw again.
        {"KBuiltIn300K1000Divisions",
         [] {
             RunSettings s;
             s.div = 1000;
             return s;
         }(),
         [](RunSettings& s, int i) { s.k = -0.3 + 0.9 * i / (frames - 1); }},
        {"KBuiltIn300K100000Divisions",
         [] {
             RunSettings s;
             s.div = 100000;
             return s;
         }(),
         [](RunSettings& s, int i) { s.k = -0.3 + 0.9 * i / (frames - 1); }},
        // The built-in pair from 440 to 470 K, past where its envelope ends
        // at a mixture critical point.
        {"TemperatureBuiltInNear450K",
         [] {
             RunSettings s;
             s.Tin = 450;
             return s;
         }(),
         [](RunSettings& s, int i) { s.Tin = 440 + 0.5 * i; }},
        // Propylene + propane between its two critical temperatures.
        {"TemperaturePropylenePropaneBetweenCriticals",
         [] {
             RunSettings s = propylenePropane();
             s.Tin = 364.5;
             return s;
         }(),
         [](RunSettings& s, int i) { s.Tin = 364.5 + 0.1 * (i % 51); }},
    };
    return all;
}

// The result window's graph and envelope control, as the window makes them:
// the sweep's points, and the envelope drawn over them.
struct Shown {
    QWidget window;
    QCheckBox* check = new QCheckBox(&window);
    QLabel* status = new QLabel(&window);
    RunSettings settings;
    SweepRun sweep;
    PhaseGraph* graph;
    std::unique_ptr<EnvelopeControl> control;
    int next = 0;

    explicit Shown(const RunSettings& run)
        : settings(run), sweep(runSweep(settings)),
          graph(new PhaseGraph(GraphData{sweep.pass.result.divX1, sweep.pass.result.Pressure, sweep.pass.result.divY1,
                                         sweep.pass.result.Pressure, "x", "y"},
                               &window))
    {
        if (settings.TypeSelect == constantPressure)
            qFatal("the drags are at constant temperature");
        window.resize(700, 700);
        control = std::make_unique<EnvelopeControl>(*check, *status, settings,
                                                    EnvelopeCanvas{graph, {50, 110}, "x", "y"});
        window.show();
        graph->greyPassPoints(true);
    }

    RunSettings nextPosition(const Drag& drag)
    {
        RunSettings at = control->drawnSettings();
        drag.position(at, next++ % frames);
        return at;
    }
};

enum class Part { Envelope, Redraw, Frame };

// The window of the drag measured, made anew for the next drag and gone
// before the application.
std::unique_ptr<Shown> shown;
const Drag* shownDrag = nullptr;

void frame(benchmark::State& state, const Drag& drag, Part part)
{
    if (shownDrag != &drag) {
        shown = std::make_unique<Shown>(drag.run);
        shownDrag = &drag;
    }
    for (auto _ : state) {
        const RunSettings at = shown->nextPosition(drag);
        if (part == Part::Redraw) {
            state.PauseTiming();
            const EnvelopeRun run = computeEnvelope(at, quickEnvelopeOptions());
            state.ResumeTiming();
            shown->control->showFrame(at, run, FrameAxes::Keep);
        } else {
            const EnvelopeRun run = computeEnvelope(at, quickEnvelopeOptions());
            if (part == Part::Frame)
                shown->control->showFrame(at, run, FrameAxes::Keep);
            benchmark::DoNotOptimize(run.envelope.trace.data());
        }
        QCoreApplication::processEvents();
    }
}

}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    window_style::setUpApplication(app);
    for (const Drag& drag : drags())
        for (const auto& [partName, part] :
             {std::pair{"Envelope", Part::Envelope}, {"Redraw", Part::Redraw}, {"Frame", Part::Frame}})
            benchmark::RegisterBenchmark((std::string(drag.name) + "/" + partName).c_str(),
                                         [&drag, part = part](benchmark::State& state) { frame(state, drag, part); })
                ->Iterations(1)
                ->Repetitions(frames)
                ->ReportAggregatesOnly(true)
                ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    shown.reset();
}
