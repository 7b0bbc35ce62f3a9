#include <cmath>

#include <gtest/gtest.h>

#include "model/coefficient.h"
#include "model/constants.h"
#include "model/eq_solver.h"
#include "model/fug_coeff.h"
#include "model/fugacity.h"
#include "model/mix_parameter.h"
#include "model/parameter.h"
#include "sweep/sweep_setup.h"

namespace {

// Carbon dioxide (component 1) and methanol (component 2), k = 0.
CalcState builtInPair()
{
    RunSettings settings;
    return setUp(settings).state;
}

// Evaluates the phase (E1, E2) at T and P and finds the root from start.
struct Phase {
    CalcState s;
    double Z;
};

Phase evaluate(CalcState s, double T, double P, double E1, double E2, double start)
{
    s.T = T;
    s.a = MixParameter::mix_a(s, T, E1, E2);
    s.b = MixParameter::mix_b(s, E1, E2);
    s.ParamA = Coefficient::ParamA(s.a, T, P);
    s.ParamB = Coefficient::ParamB(s.b, T, P);
    s.Coeff2 = Coefficient::Coeff2(s.a, s.b, T, P);
    s.Coeff1 = Coefficient::Coeff1(s.a, s.b, T, P);
    s.Coeff0 = Coefficient::Coeff0(s.a, s.b, T, P);
    s.Ztemp = start;
    s.Z = EqSolver::solver(s);
    return {s, s.Z};
}

double cubicAt(const CalcState& s, double Z) { return Z * Z * Z + s.Coeff2 * Z * Z + s.Coeff1 * Z + s.Coeff0; }

// Relative closeness for the document's rounded figures.
void expectAbout(double actual, double expected, double relative)
{
    EXPECT_NEAR(actual, expected, std::fabs(expected) * relative) << "expected about " << expected;
}

}

TEST(PureComponentConstants, BuiltInPair)
{
    const CalcState s = builtInPair();
    expectAbout(s.m1, 0.712, 1e-3);
    expectAbout(s.m2, 1.15, 5e-3);
    expectAbout(s.b1, 0.0267, 2e-3);
    expectAbout(s.b2, 0.0410, 2e-3);
    EXPECT_DOUBLE_EQ(s.TcA, (304.3 + 512.6) / 2);
    EXPECT_DOUBLE_EQ(s.PcA, (72.8 + 79.8) / 2);
}

TEST(AttractionParameter, TemperatureFunctionIsOneAtTheCriticalTemperature)
{
    const CalcState s = builtInPair();
    const double atTc = Parameter::a1(s, s.Tc1);
    EXPECT_EQ(atTc, ((0.45724 * std::pow(R, 2.0)) * std::pow(s.Tc1, 2.0)) / s.Pc1);
    expectAbout(atTc, 3.92, 2e-3);
    expectAbout(Parameter::a1(s, 300), 3.96, 2e-3);
    expectAbout(Parameter::a2(s, 300), 16.3, 5e-3);
}

TEST(MixingRules, PureCompositionsGiveThePureParametersExactly)
{
    const CalcState s = builtInPair();
    EXPECT_EQ(MixParameter::mix_a(s, 300, 1, 0), Parameter::a1(s, 300));
    EXPECT_EQ(MixParameter::mix_a(s, 300, 0, 1), Parameter::a2(s, 300));
    EXPECT_EQ(MixParameter::mix_b(s, 1, 0), s.b1);
    EXPECT_EQ(MixParameter::mix_b(s, 0, 1), s.b2);
}

TEST(MixingRules, InteractionParameterLimits)
{
    CalcState s = builtInPair();
    const double a1 = Parameter::a1(s, 300), a2 = Parameter::a2(s, 300);
    const double geometric = std::pow(0.5 * std::sqrt(a1) + 0.5 * std::sqrt(a2), 2.0);
    EXPECT_NEAR(MixParameter::mix_a(s, 300, 0.5, 0.5), geometric, 1e-13 * geometric);
    expectAbout(geometric, 9.10, 2e-3);
    s.k = 1;
    EXPECT_NEAR(MixParameter::mix_a(s, 300, 0.5, 0.5), 0.25 * a1 + 0.25 * a2, 1e-14);
    expectAbout(MixParameter::mix_b(s, 0.5, 0.5), 0.0338, 2e-3);
}

TEST(CubicCoefficients, EquimolarMixtureAt300KAnd1Atm)
{
    const CalcState s = builtInPair();
    const double a = MixParameter::mix_a(s, 300, 0.5, 0.5), b = MixParameter::mix_b(s, 0.5, 0.5);
    expectAbout(Coefficient::ParamA(a, 300, 1), 0.0150, 5e-3);
    expectAbout(Coefficient::ParamB(b, 300, 1), 0.00137, 5e-3);
    expectAbout(Coefficient::Coeff2(a, b, 300, 1), -0.999, 1e-3);
    expectAbout(Coefficient::Coeff1(a, b, 300, 1), 0.0123, 5e-3);
    expectAbout(Coefficient::Coeff0(a, b, 300, 1), -1.87e-05, 5e-3);
}

TEST(CubicCoefficients, PseudoCriticalPointIsTheSameForEveryFluid)
{
    for (const auto& [Tc, Pc] : {std::pair{304.3, 72.8}, std::pair{512.6, 79.8}, std::pair{126.2, 33.5}}) {
        const double ac = ((0.45724 * std::pow(R, 2.0)) * std::pow(Tc, 2.0)) / Pc;
        const double bc = ((0.0778 * R) * Tc) / Pc;
        EXPECT_NEAR(Coefficient::ParamA(ac, Tc, Pc), 0.45724, 1e-15);
        EXPECT_NEAR(Coefficient::ParamB(bc, Tc, Pc), 0.0778, 1e-15);
        expectAbout(Coefficient::Coeff2(ac, bc, Tc, Pc), -0.922, 1e-3);
        expectAbout(Coefficient::Coeff1(ac, bc, Tc, Pc), 0.283, 2e-3);
        expectAbout(Coefficient::Coeff0(ac, bc, Tc, Pc), -0.0290, 3e-3);
    }
}

TEST(CubicCoefficients, ZeroPressureLeavesZCubedMinusZSquared)
{
    EXPECT_EQ(Coefficient::ParamA(9.1, 300, 0), 0);
    EXPECT_EQ(Coefficient::ParamB(0.03, 300, 0), 0);
    EXPECT_EQ(Coefficient::Coeff2(9.1, 0.03, 300, 0), -1);
    EXPECT_EQ(Coefficient::Coeff1(9.1, 0.03, 300, 0), 0);
    EXPECT_EQ(Coefficient::Coeff0(9.1, 0.03, 300, 0), 0);
}

TEST(RootFinder, FindsTheRootItsStartLeadsTo)
{
    struct Case {
        double T, P, E1, start, root, passes;
    };
    const Case cases[] = {
        {300, 1, 0, 0.0001, 0.00194, 4},   // methanol liquid
        {300, 1, 0, 10000, 0.974, 29},     // methanol vapour
        {300, 50, 0.5, 0.0001, 0.0888, 4}, // a single real root
        {300, 50, 0.5, 10000, 0.0888, 29},
    };
    for (const Case& c : cases) {
        const Phase phase = evaluate(builtInPair(), c.T, c.P, c.E1, 1 - c.E1, c.start);
        SCOPED_TRACE(testing::Message() << "P " << c.P << " start " << c.start);
        EXPECT_EQ(phase.s.ErrorFlag, 0);
        expectAbout(phase.Z, c.root, 3e-3);
        EXPECT_NEAR(cubicAt(phase.s, phase.Z), 0, 1e-12);
        EXPECT_NEAR(static_cast<double>(phase.s.solverPasses), c.passes, 2);
    }
}

TEST(RootFinder, ZBackToPressureThroughTheEquationOfState)
{
    const Phase phase = evaluate(builtInPair(), 300, 1, 0, 1, 0.0001);
    const double V = phase.Z * R * 300 / 1;
    const double b = phase.s.b, a = phase.s.a;
    EXPECT_NEAR(R * 300 / (V - b) - a / (V * (V + b) + b * (V - b)), 1, 1e-6);
}

TEST(RootFinder, PseudoCriticalCubicHasOneRootReachedInAboutThirteenPasses)
{
    CalcState s;
    s.Coeff2 = 0.0778 - 1;
    s.Coeff1 = (0.45724 - 2 * 0.0778) - 3 * 0.0778 * 0.0778;
    s.Coeff0 = 0.0778 * 0.0778 * 0.0778 + 0.0778 * 0.0778 - 0.45724 * 0.0778;
    s.Ztemp = 0.0001;
    expectAbout(EqSolver::solver(s), 0.321, 2e-3);
    EXPECT_NEAR(static_cast<double>(s.solverPasses), 13, 2);
    EXPECT_EQ(s.ErrorFlag, 0);
}

TEST(RootFinder, AStartWithinTheToleranceOfOneMakesNoPass)
{
    CalcState s;
    s.Coeff2 = -1, s.Coeff1 = 0.3, s.Coeff0 = -0.01;
    s.Ztemp = 1;
    EXPECT_EQ(EqSolver::solver(s), 1);
    EXPECT_EQ(s.solverPasses, 0);
    EXPECT_EQ(s.ErrorFlag, 0);
}

TEST(RootFinder, ASearchThatDoesNotSettleFailsAfterOnePassMoreThanTheLimit)
{
    // Methanol alone at 500 K and 1 atm: the only root is near 0.995, and the
    // search from 0.0001 jumps about a local maximum below zero.
    const Phase liquid = evaluate(builtInPair(), 500, 1, 0, 1, 0.0001);
    EXPECT_EQ(liquid.s.ErrorFlag, 1);
    EXPECT_EQ(liquid.s.ErrorReason, FailReason::RootFinderPassLimit);
    EXPECT_EQ(liquid.s.solverPasses, 1001);
    expectAbout(liquid.Z, 0.00214, 5e-3);

    const Phase vapour = evaluate(builtInPair(), 500, 1, 0, 1, 10000);
    EXPECT_EQ(vapour.s.ErrorFlag, 0);
    expectAbout(vapour.Z, 0.995, 1e-3);
}

TEST(RootFinder, NonFiniteStepsFailInsteadOfLookingSettled)
{
    struct Case {
        const char* what;
        double Coeff0;
        FailReason reason;
    };
    // A constant term that swamps the cubic leaves equal values on both sides
    // of the start: the slope is zero.
    const Case cases[] = {
        {"zero slope", 1e30, FailReason::RootFinderZeroSlope},
        {"NaN coefficient", NAN, FailReason::RootFinderNonFinite},
        {"infinite coefficient", INFINITY, FailReason::RootFinderNonFinite},
    };
    for (const Case& c : cases) {
        CalcState s;
        s.Coeff2 = -1, s.Coeff1 = 0, s.Coeff0 = c.Coeff0;
        s.Ztemp = 10000;
        EqSolver::solver(s);
        EXPECT_EQ(s.ErrorFlag, 1) << c.what;
        EXPECT_EQ(s.ErrorReason, c.reason) << c.what;
    }
}

TEST(FugacityCoefficients, MethanolAloneAt300KAnd1Atm)
{
    const Phase liquid = evaluate(builtInPair(), 300, 1, 0, 1, 0.0001);
    expectAbout(FugCoeff::fugcoeff1(liquid.s, 0, 1), 96.2, 2e-3);
    expectAbout(FugCoeff::fugcoeff2(liquid.s, 0, 1), 0.175, 5e-3);
    expectAbout(Fugacity::fugacity2(liquid.s, 1, 0, 1), 0.175, 5e-3);
    EXPECT_EQ(Fugacity::fugacity1(liquid.s, 1, 0, 1), 0);

    const Phase vapour = evaluate(builtInPair(), 300, 1, 0, 1, 10000);
    expectAbout(FugCoeff::fugcoeff1(vapour.s, 0, 1), 1.00, 5e-3);
    expectAbout(FugCoeff::fugcoeff2(vapour.s, 0, 1), 0.975, 1e-3);
}

TEST(FugacityCoefficients, EquimolarMixtureAt300KAnd1Atm)
{
    const Phase liquid = evaluate(builtInPair(), 300, 1, 0.5, 0.5, 0.0001);
    expectAbout(FugCoeff::fugcoeff1(liquid.s, 0.5, 0.5), 58.4, 2e-3);
    expectAbout(FugCoeff::fugcoeff2(liquid.s, 0.5, 0.5), 0.213, 3e-3);
    const Phase vapour = evaluate(builtInPair(), 300, 1, 0.5, 0.5, 10000);
    expectAbout(FugCoeff::fugcoeff1(vapour.s, 0.5, 0.5), 0.996, 1e-3);
    expectAbout(FugCoeff::fugcoeff2(vapour.s, 0.5, 0.5), 0.977, 1e-3);
}

// ln φ of the mixture as a whole, from which the partial coefficients must
// follow by the Gibbs–Duhem sum, and the pure-component form at x = 1.
double mixtureLogCoefficient(const CalcState& s)
{
    const double K = std::log(std::fabs((s.Z + (1 + std::sqrt(2.0)) * s.ParamB) / (s.Z + (1 - std::sqrt(2.0)) * s.ParamB)));
    return (s.Z - 1) - std::log(std::fabs(s.Z - s.ParamB)) - s.ParamA / (2 * std::sqrt(2.0) * s.ParamB) * K;
}

TEST(FugacityCoefficients, GibbsDuhemSumAndPureComponentLimit)
{
    struct Case {
        double T, P, E1, start, k;
    };
    const Case cases[] = {
        {300, 1, 0.5, 0.0001, 0}, {300, 1, 0.5, 10000, 0},   {300, 40, 0.8, 0.0001, 0.1},
        {350, 5, 0.3, 10000, -0.05}, {250, 20, 1, 0.0001, 0}, {400, 3, 0, 10000, 0.2},
    };
    for (const Case& c : cases) {
        CalcState state = builtInPair();
        state.k = c.k;
        const Phase phase = evaluate(state, c.T, c.P, c.E1, 1 - c.E1, c.start);
        const double lnPhi1 = std::log(FugCoeff::fugcoeff1(phase.s, c.E1, 1 - c.E1));
        const double lnPhi2 = std::log(FugCoeff::fugcoeff2(phase.s, c.E1, 1 - c.E1));
        EXPECT_NEAR(c.E1 * lnPhi1 + (1 - c.E1) * lnPhi2, mixtureLogCoefficient(phase.s), 1e-12)
            << "T " << c.T << " P " << c.P << " x1 " << c.E1;
    }
}

TEST(FugacityCoefficients, PureComponentOneDoesNotDependOnTheInteractionParameter)
{
    CalcState state = builtInPair();
    const Phase without = evaluate(state, 280, 10, 1, 0, 0.0001);
    state.k = 0.3;
    const Phase with = evaluate(state, 280, 10, 1, 0, 0.0001);
    EXPECT_EQ(FugCoeff::fugcoeff1(with.s, 1, 0), FugCoeff::fugcoeff1(without.s, 1, 0));
    EXPECT_NE(FugCoeff::fugcoeff2(with.s, 1, 0), FugCoeff::fugcoeff2(without.s, 1, 0));
}
