// Cost of the computation. Nearly all of it is the root finder, so each
// benchmark also reports its passes and the time per pass.
#include <benchmark/benchmark.h>

#include <cmath>

#include "model/eq_solver.h"
#include "sweep/bubble_point.h"
#include "sweep/sweep.h"

namespace {

void reportPasses(benchmark::State& state, long long passesPerRun)
{
    state.counters["solver_passes"] = static_cast<double>(passesPerRun);
    state.counters["s_per_pass"] = benchmark::Counter(static_cast<double>(passesPerRun),
                                                      benchmark::Counter::kIsIterationInvariantRate
                                                          | benchmark::Counter::kInvert);
}

// The shape comes from the benchmark's arguments: threads, then lanes.
void sweepBenchmark(benchmark::State& state, RunSettings settings, SweepShape shape)
{
    long long passes = 0;
    for (auto _ : state) {
        RunSettings typed = settings;
        const SweepRun run = runSweep(typed, {.shape = shape});
        passes = run.pass.state.solverPasses;
        benchmark::DoNotOptimize(run.pass.result.divY1.data());
    }
    reportPasses(state, passes);
}

SweepShape shapeOf(const benchmark::State& state, int firstArgument)
{
    return {static_cast<int>(state.range(firstArgument)), static_cast<int>(state.range(firstArgument + 1))};
}

void ConstantTemperature300K(benchmark::State& state)
{
    RunSettings settings;
    settings.div = static_cast<int>(state.range(0));
    sweepBenchmark(state, settings, shapeOf(state, 1));
}
BENCHMARK(ConstantTemperature300K)
    ->ArgNames({"div", "threads", "lanes"})
    ->Args({100, 1, 1})
    ->Args({100, 1, SweepShape::bestLanes()})
    ->Args({100, 2, SweepShape::bestLanes()})
    ->Unit(benchmark::kMillisecond);

// The diagram a live control would redraw: 101 points at 5 atm, one thread.
void ConstantPressure5Atm(benchmark::State& state)
{
    RunSettings settings;
    settings.TypeSelect = constantPressure;
    settings.Pin = 5;
    settings.div = static_cast<int>(state.range(0));
    sweepBenchmark(state, settings, shapeOf(state, 1));
}
BENCHMARK(ConstantPressure5Atm)
    ->ArgNames({"div", "threads", "lanes"})
    ->Args({100, 1, 1})
    ->Args({100, 1, SweepShape::bestLanes()})
    ->Args({100, 2, SweepShape::bestLanes()})
    ->Args({1000, 1, SweepShape::bestLanes()})
    ->Args({1000, 2, SweepShape::bestLanes()})
    ->Unit(benchmark::kMillisecond);

// Points in flight on one thread, in the widest vectors and in vectors of
// four, to choose SweepShape::bestLanes().
void SweepLanes(benchmark::State& state)
{
    RunSettings settings;
    settings.TypeSelect = constantPressure;
    settings.Pin = 5;
    settings.div = 100;
    SweepShape shape = shapeOf(state, 0);
    shape.vectors = state.range(2) != 0 ? SearchVectors::fourLanes : SearchVectors::widest;
    sweepBenchmark(state, settings, shape);
}
BENCHMARK(SweepLanes)
    ->ArgNames({"threads", "lanes", "four"})
    ->ArgsProduct({{1}, benchmark::CreateDenseRange(1, SweepShape::maxLanes, 1), {0, 1}})
    ->Unit(benchmark::kMillisecond);

// Runs that fail at their first points: the failing point must not take
// longer to find for sharing its thread with other lanes, nor cost much more
// processor time for what other threads compute and drop (the CPU column is
// the whole process's).
void FailsEarly(benchmark::State& state)
{
    RunSettings settings;
    switch (state.range(0)) {
    case 0:  // the temperature loop's pass limit at point 0
        settings.TypeSelect = constantPressure;
        settings.Pin = 9.5;
        break;
    case 1:  // the bubble-point iteration's pass limit at point 1
        settings.k = 1;
        break;
    default:  // the root finder's pass limit at point 0
        settings.Tin = 500;
        break;
    }
    sweepBenchmark(state, settings, shapeOf(state, 1));
}
BENCHMARK(FailsEarly)
    ->ArgNames({"case", "threads", "lanes"})
    ->ArgsProduct({{0, 1, 2}, {1}, {1, SweepShape::bestLanes()}})
    ->ArgsProduct({{0, 1, 2}, {2}, {SweepShape::bestLanes()}})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

// One vapour search from 10000 for the equimolar mixture at 300 K and 1 atm,
// the commonest search of a sweep.
void VapourRootSearch(benchmark::State& state)
{
    RunSettings settings;
    CalcState s = setUp(settings).state;
    s.T = 300;
    for (auto _ : state) {
        s.solverPasses = 0;
        benchmark::DoNotOptimize(runAlone(evaluatePhase(s, temperatureTerms(s, s.T), 0.5, 0.5, 1, vapourRootStart)));
    }
    reportPasses(state, s.solverPasses);
}
BENCHMARK(VapourRootSearch);

// The root finder alone on that search's cubic, and beside it a floor for any
// exact search on this machine: the same loop with its powers taken as plain
// products, which are not always what pow returns and so are never used by the
// model.
CalcState vapourSearchCubic()
{
    RunSettings settings;
    CalcState s = setUp(settings).state;
    s.T = 300;
    runAlone(evaluatePhase(s, temperatureTerms(s, s.T), 0.5, 0.5, 1, vapourRootStart));
    return s;
}

void RootFinderAlone(benchmark::State& state)
{
    CalcState s = vapourSearchCubic();
    for (auto _ : state) {
        s.solverPasses = 0;
        s.Ztemp = vapourRootStart;
        benchmark::DoNotOptimize(EqSolver::solver(s));
    }
    reportPasses(state, s.solverPasses);
}
BENCHMARK(RootFinderAlone);

void RootFinderFloorWithPlainProducts(benchmark::State& state)
{
    const CalcState s = vapourSearchCubic();
    const auto cubic = [&](double z) {
        const double square = z * z;
        return ((square * z + s.Coeff2 * square) + s.Coeff1 * z) + s.Coeff0;
    };
    long long passes = 0;
    for (auto _ : state) {
        double Z0 = 1, Z = vapourRootStart;
        passes = 0;
        while (std::fabs(Z0 - Z) > EqSolver::Flag) {
            const double value = cubic(Z);
            Z0 = Z;
            const double slope = (cubic(Z0 + EqSolver::Width / 2) - cubic(Z0 - EqSolver::Width / 2)) / EqSolver::Width;
            Z = Z0 - value / slope;
            ++passes;
        }
        benchmark::DoNotOptimize(Z);
    }
    reportPasses(state, passes);
}
BENCHMARK(RootFinderFloorWithPlainProducts);

}

BENCHMARK_MAIN();
