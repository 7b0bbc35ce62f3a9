// Cost of the exact envelope on the grid of 101 points, for the pair and
// conditions that exercise each way the curve ends: at the pure end of a
// lens, at the mixture critical point, across a lens of close-boiling
// components; and of the complete diagram (liquid–liquid and three-phase
// branches) where the liquid splits.
#include <benchmark/benchmark.h>

#include "envelope/envelope.h"
#include "format/envelope_failure_text.h"

namespace {

void envelopeBenchmark(benchmark::State& state, const RunSettings& settings)
{
    for (auto _ : state) {
        const EnvelopeRun run = computeEnvelope(settings);
        if (!run.ok())
            state.SkipWithError(envelopeFailureText(*run.failure, settings).c_str());
        benchmark::DoNotOptimize(run.envelope.rows.data());
    }
}

RunSettings builtIn(int mode, double condition)
{
    RunSettings s;
    s.TypeSelect = mode;
    (mode == constantTemperature ? s.Tin : s.Pin) = condition;
    return s;
}

void Lens300K(benchmark::State& state) { envelopeBenchmark(state, builtIn(constantTemperature, 300)); }
void CriticalPoint450K(benchmark::State& state) { envelopeBenchmark(state, builtIn(constantTemperature, 450)); }
void Lens5Atm(benchmark::State& state) { envelopeBenchmark(state, builtIn(constantPressure, 5)); }
void CriticalPoint75Atm(benchmark::State& state) { envelopeBenchmark(state, builtIn(constantPressure, 75)); }

void LiquidLiquidEthanol290K(benchmark::State& state)
{
    RunSettings s = builtIn(constantTemperature, 290);
    s.Mname2 = "Ethanol";
    s.Tc2 = 513.9;
    s.Pc2 = 60.6;
    s.w2 = 0.645;
    s.k = 0.1;
    envelopeBenchmark(state, s);
}

RunSettings pairOf(const char* one, double Tc1, double Pc1, double w1, const char* two, double Tc2, double Pc2,
                   double w2, double k, int mode, double condition)
{
    RunSettings s = builtIn(mode, condition);
    s.Mname1 = one, s.Tc1 = Tc1, s.Pc1 = Pc1, s.w1 = w1;
    s.Mname2 = two, s.Tc2 = Tc2, s.Pc2 = Pc2, s.w2 = w2;
    s.k = k;
    return s;
}

// Complete diagrams of the pairs tests/reference/phase_split_cases.py checks.
void CarbonDioxideWater298K(benchmark::State& state)
{
    envelopeBenchmark(state, pairOf("Carbon Dioxide", 304.1282, 7377300.0 / 101325, 0.22394, "Water", 647.096,
                                    22064000.0 / 101325, 0.3442920843, 0.0952, constantTemperature, 298.15));
}

void WaterBenzene1Atm(benchmark::State& state)
{
    envelopeBenchmark(state, pairOf("Water", 647.096, 22064000.0 / 101325, 0.3442920843, "Benzene", 562.02,
                                    4894000.0 / 101325, 0.2108369732700151, 0, constantPressure, 1));
}

void MethaneHexane192K(benchmark::State& state)
{
    envelopeBenchmark(state, pairOf("Methane", 190.564, 4599200.0 / 101325, 0.01142, "n-Hexane", 507.82,
                                    3044115.328359688 / 101325, 0.3003189315498438, 0.0444, constantTemperature, 192));
}

// Liquid–liquid regions down to the floor at constant pressure: below the
// lens (n-dodecane at 50 and 70 atm), below an island between two critical
// points (100 atm), from a three-phase line past its narrowest tie line
// (n-decane at 70 atm); constants and k as in phase_split_cases.py.
void carbonDioxideWith(benchmark::State& state, const char* name, double Tc, double Pc, double w, double k,
                       double atm)
{
    envelopeBenchmark(state, pairOf("Carbon Dioxide", 304.1282, 7377300.0 / 101325, 0.22394, name, Tc, Pc, w, k,
                                    constantPressure, atm));
}

void CarbonDioxideDodecane50Atm(benchmark::State& state)
{
    carbonDioxideWith(state, "n-Dodecane", 658.1, 1817000.0 / 101325, 0.574182221240689, 0.08, 50);
}

void CarbonDioxideDodecane70Atm(benchmark::State& state)
{
    carbonDioxideWith(state, "n-Dodecane", 658.1, 1817000.0 / 101325, 0.574182221240689, 0.08, 70);
}

void CarbonDioxideDodecane100Atm(benchmark::State& state)
{
    carbonDioxideWith(state, "n-Dodecane", 658.1, 1817000.0 / 101325, 0.574182221240689, 0.08, 100);
}

void CarbonDioxideDecane70Atm(benchmark::State& state)
{
    carbonDioxideWith(state, "n-Decane", 617.7, 2103000.0 / 101325, 0.4884, 0.1141, 70);
}

// A lens a few parts in 1e4 wide, between the two critical temperatures
// (propylene and propane, critical data of their reference equations of state).
void NarrowLensPropylenePropane367K(benchmark::State& state)
{
    RunSettings s = builtIn(constantTemperature, 367);
    s.Mname1 = "Propylene", s.Tc1 = 364.211, s.Pc1 = 44.9544, s.w1 = 0.146;
    s.Mname2 = "Propane", s.Tc2 = 369.89, s.Pc2 = 41.9561, s.w2 = 0.1521;
    s.k = 0.0078;
    envelopeBenchmark(state, s);
}

BENCHMARK(Lens300K)->Unit(benchmark::kMillisecond);
BENCHMARK(CriticalPoint450K)->Unit(benchmark::kMillisecond);
BENCHMARK(Lens5Atm)->Unit(benchmark::kMillisecond);
BENCHMARK(CriticalPoint75Atm)->Unit(benchmark::kMillisecond);
BENCHMARK(LiquidLiquidEthanol290K)->Unit(benchmark::kMillisecond);
BENCHMARK(NarrowLensPropylenePropane367K)->Unit(benchmark::kMillisecond);
BENCHMARK(CarbonDioxideWater298K)->Unit(benchmark::kMillisecond);
BENCHMARK(WaterBenzene1Atm)->Unit(benchmark::kMillisecond);
BENCHMARK(MethaneHexane192K)->Unit(benchmark::kMillisecond);
BENCHMARK(CarbonDioxideDodecane50Atm)->Unit(benchmark::kMillisecond);
BENCHMARK(CarbonDioxideDodecane70Atm)->Unit(benchmark::kMillisecond);
BENCHMARK(CarbonDioxideDodecane100Atm)->Unit(benchmark::kMillisecond);
BENCHMARK(CarbonDioxideDecane70Atm)->Unit(benchmark::kMillisecond);
}

BENCHMARK_MAIN();
