// The exact envelope as a slider will ask for it, one position per frame:
// k dragged across its range, or the temperature dragged past a critical
// point, with the quick options a frame uses and with the defaults. Each
// iteration is the next slider position (no two alike in a row), so the
// figures are the mean cost of a frame's envelope; the goal for a whole
// frame, drawing included, is a median of 16 ms.
#include <benchmark/benchmark.h>

#include <vector>

#include "envelope/envelope.h"
#include "envelope/quick_envelope_options.h"
#include "propylene_propane.h"

namespace {

// `positions` settings, one per slider position, visited back and forth.
// state.range(0): 1 with the quick options, 0 with the defaults.
void frames(benchmark::State& state, const std::vector<RunSettings>& positions)
{
    const EnvelopeOptions options = state.range(0) ? quickEnvelopeOptions() : EnvelopeOptions{};
    std::size_t at = 0;
    int failed = 0;
    for (auto _ : state) {
        const EnvelopeRun run = computeEnvelope(positions[at], options);
        failed += !run.ok();
        benchmark::DoNotOptimize(run.envelope.trace.data());
        at = (at + 1) % positions.size();
    }
    state.counters["failed_share"] = benchmark::Counter(failed, benchmark::Counter::kAvgIterations);
}

// The built-in pair at 300 K with k from -0.3 to 0.6 in steps of 0.01, as a
// drag across the whole slider passes it.
void KAcrossItsRangeBuiltIn300K(benchmark::State& state)
{
    std::vector<RunSettings> positions;
    for (int i = 0; i <= 90; ++i) {
        RunSettings s;
        s.k = -0.3 + 0.01 * i;
        positions.push_back(s);
    }
    frames(state, positions);
}

// The built-in pair from 440 to 470 K, past the temperatures where its
// envelope ends at a mixture critical point, in steps of 0.5 K.
void TemperatureNearCriticalBuiltIn(benchmark::State& state)
{
    std::vector<RunSettings> positions;
    for (int i = 0; i <= 60; ++i) {
        RunSettings s;
        s.Tin = 440 + 0.5 * i;
        positions.push_back(s);
    }
    frames(state, positions);
}

// Propylene + propane between its two critical temperatures, where the lens
// is a few parts in 1e4 wide, in steps of 0.1 K.
void TemperatureBetweenCriticalsPropylenePropane(benchmark::State& state)
{
    std::vector<RunSettings> positions;
    for (int i = 0; i <= 50; ++i) {
        RunSettings s = propylenePropane();
        s.Tin = 364.5 + 0.1 * i;
        positions.push_back(s);
    }
    frames(state, positions);
}

BENCHMARK(KAcrossItsRangeBuiltIn300K)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(TemperatureNearCriticalBuiltIn)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(TemperatureBetweenCriticalsPropylenePropane)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
}

BENCHMARK_MAIN();
