// The exact envelope on real pairs that once went wrong: a wrong diagram
// reported as success, failures beside the critical point of close-boiling
// pairs, pairs that barely mix, answers that hung on the grid or never
// ended. Critical constants as the issue that found them gives them (NIST
// reference equations of state, as CoolProp's fluid files print them).
#include <algorithm>
#include <cmath>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "envelope/bubble_point_at.h"
#include "envelope/envelope.h"
#include "envelope/mixture.h"
#include "format/envelope_failure_text.h"
#include "pure_pair.h"
#include "run/component_order.h"

namespace {

constexpr Pure acetone{"Acetone", 508.1, 46.3104, 0.3071};
constexpr Pure water{"Water", 647.096, 217.7547, 0.3443};
constexpr Pure benzene{"Benzene", 562.02, 48.300025, 0.2108};
constexpr Pure toluene{"Toluene", 591.75, 40.720454, 0.2657};
constexpr Pure carbonDioxide{"Carbon Dioxide", 304.1282, 72.80829, 0.22394};
constexpr Pure propylene{"Propylene", 364.211, 44.9544, 0.146};
constexpr Pure propane{"Propane", 369.89, 41.9561, 0.1521};
constexpr Pure r1234yf{"R1234yf", 367.85, 33.401431, 0.276};
constexpr Pure r134a{"R134a", 374.21, 40.061979, 0.32684};
constexpr Pure cyclohexane{"Cyclohexane", 553.6, 40.290155, 0.20926};
constexpr Pure isobutane{"Isobutane", 407.817, 35.815445, 0.183531783208};
constexpr Pure butane{"n-Butane", 425.125, 37.463607, 0.200810094644};

std::string why(const EnvelopeRun& run, const RunSettings& s)
{
    return run.failure ? envelopeFailureText(*run.failure, s) : "computed";
}

// ln f of both components agree in two phases at T and P, each on the root given.
void expectEqualFugacities(const Mixture& mix, double T, double P, double x1, PhaseRoot xRoot, double y1,
                           PhaseRoot yRoot)
{
    const Attraction att = attractionAt(mix, T);
    const PhaseState one = phaseState(mix, att, T, P, x1, xRoot);
    const PhaseState two = phaseState(mix, att, T, P, y1, yRoot);
    const double x[2] = {x1, 1 - x1}, y[2] = {y1, 1 - y1};
    for (int i = 0; i < 2; ++i)
        if (x[i] > 0 && y[i] > 0) {
            EXPECT_NEAR(std::log(x[i]) + one.lnPhi[i], std::log(y[i]) + two.lnPhi[i], 1e-11)
                << "x1 " << x1 << ", " << y1 << " at " << T << " K, " << P << " atm, component " << i + 1;
        }
}

// What a row says holds at its own numbers: a bubble point's liquid and
// vapour, or the two liquids of a liquid–liquid row, have equal fugacities;
// a three-phase row carries the value and vapour of a three-phase line
// between whose liquids it lies, and the line's three phases have equal
// fugacities; a liquid split throughout sits at the bound.
void expectRowHolds(const RunSettings& settings, const Envelope& e, const EnvelopePoint& row)
{
    RunSettings ordered = settings;
    orderComponents(ordered);
    const Mixture mix = mixtureOf(ordered);
    const bool constantT = ordered.TypeSelect == constantTemperature;
    const double T = constantT ? ordered.Tin : row.value, P = constantT ? row.value : ordered.Pin;
    switch (row.status) {
    case EnvelopeStatus::TwoPhase:
        return expectEqualFugacities(mix, T, P, row.x1, PhaseRoot::Liquid, row.y1, PhaseRoot::Vapour);
    case EnvelopeStatus::LiquidLiquid:
        return expectEqualFugacities(mix, T, P, row.x1, PhaseRoot::Liquid, row.y1, PhaseRoot::Liquid);
    case EnvelopeStatus::ThreePhase: {
        const auto line = std::find_if(e.threePhase.begin(), e.threePhase.end(),
                                       [&](const ThreePhaseLine& t) { return t.value == row.value; });
        ASSERT_NE(line, e.threePhase.end()) << "no three-phase line at " << row.value;
        EXPECT_EQ(row.y1, line->vapour);
        EXPECT_LT(line->liquid2, row.x1);
        EXPECT_GT(line->liquid1, row.x1);
        expectEqualFugacities(mix, T, P, line->liquid2, PhaseRoot::Liquid, line->liquid1, PhaseRoot::Liquid);
        expectEqualFugacities(mix, T, P, line->liquid2, PhaseRoot::Liquid, line->vapour, PhaseRoot::Vapour);
        return;
    }
    case EnvelopeStatus::SplitThroughout:
        EXPECT_EQ(row.value, constantT ? 1000 : 0.5 * std::min(ordered.Tc1, ordered.Tc2));
        return;
    case EnvelopeStatus::Azeotrope:
    case EnvelopeStatus::Critical:
        EXPECT_EQ(row.x1, row.y1);
        return;
    case EnvelopeStatus::SinglePhase:
    case EnvelopeStatus::SplitLiquid:
        return;
    }
}

void expectRowsHold(const RunSettings& settings, const Envelope& e)
{
    for (const EnvelopePoint& row : e.rows)
        expectRowHolds(settings, e, row);
}

}

// Water with acetone, benzene, toluene or carbon dioxide: the bubble curve
// from pure water turns back (or climbs past 10^4 atm) while the liquid takes
// up hardly any of the other component, because the liquid beyond splits into
// two liquids. Once, water's spinodal passed for a mixture critical point at
// x1 = 5e-30 and the rest of the diagram was called single-phase, with exit
// 0; then the run ended saying the liquid splits. Now the whole diagram is
// drawn: the branches on either side of the three-phase line and the
// liquid–liquid branch, and each grid liquid's row is the phase change met
// first from the single-phase liquid side.
TEST(ExactEnvelopeCases, PairsThatBarelyMixDrawWhole)
{
    const RunSettings cases[] = {
        pair(acetone, water, 0, constantPressure, 1),       pair(benzene, water, 0, constantPressure, 1),
        pair(acetone, water, 0, constantTemperature, 340),  pair(acetone, water, 0, constantTemperature, 350),
        pair(acetone, water, 0, constantTemperature, 400),  pair(acetone, water, 0, constantTemperature, 500),
        pair(carbonDioxide, water, 0, constantPressure, 30), pair(carbonDioxide, water, 0, constantPressure, 70),
        pair(toluene, water, 0, constantTemperature, 450),  pair(carbonDioxide, water, 0.1, constantTemperature, 298),
        pair(carbonDioxide, water, 0.1, constantPressure, 50),
    };
    for (const RunSettings& s : cases) {
        const EnvelopeRun run = computeEnvelope(s);
        const std::string name = s.Mname1 + " " + std::to_string(s.TypeSelect == constantTemperature ? s.Tin : s.Pin);
        ASSERT_TRUE(run.ok()) << name << ": " << why(run, s);
        const Envelope& e = run.envelope;
        ASSERT_EQ(e.threePhase.size(), 1u) << name;
        const auto count = [&e](BranchKind kind) {
            return std::count_if(e.branches.begin(), e.branches.end(),
                                 [kind](const DiagramBranch& b) { return b.kind == kind; });
        };
        EXPECT_EQ(count(BranchKind::Liquid2Vapour), 1) << name;
        EXPECT_EQ(count(BranchKind::Liquid1Vapour), 1) << name;
        EXPECT_EQ(count(BranchKind::LiquidLiquid), 1) << name;
        EXPECT_TRUE(e.trace.empty()) << "the branches take the single curve's place";
        // Every branch meets the three-phase line at its compositions.
        const ThreePhaseLine& line = e.threePhase.front();
        for (const DiagramBranch& b : e.branches) {
            const auto at = std::find_if(b.points.begin(), b.points.end(),
                                         [](const BranchPoint& p) { return p.kind == BranchPointKind::ThreePhase; });
            ASSERT_NE(at, b.points.end()) << name << " " << branchName(b.kind);
            EXPECT_EQ(at->value, line.value);
            EXPECT_EQ(at->first, b.kind == BranchKind::Liquid1Vapour ? line.liquid1 : line.liquid2);
            EXPECT_EQ(at->second, b.kind == BranchKind::LiquidLiquid ? line.liquid1 : line.vapour);
        }
        EXPECT_FALSE(std::any_of(e.rows.begin(), e.rows.end(), [](const EnvelopePoint& r) {
            return r.status == EnvelopeStatus::SplitLiquid || r.status == EnvelopeStatus::SinglePhase;
        })) << name;
        expectRowsHold(s, e);
    }
}

// Carbon dioxide and water with k 0.0952 at 298.15 K: the three-phase line at
// 63.10911101609005 atm with liquids of x1 0.0007590910009877906 and
// 0.9960353944025503 and a vapour of 0.9986369797165078 (the independent
// mpmath reference, tests/reference/phase_split_reference.py, on the constants
// of phase_split_cases.py). Above carbon dioxide's critical temperature, at
// 373 K, no liquid richer than a few 1e-3 in carbon dioxide is one phase up
// to 1000 atm: those rows are split throughout.
TEST(ExactEnvelopeCases, ThreePhaseLineOfCarbonDioxideAndWater)
{
    const Pure co2{"Carbon Dioxide", 304.1282, 7377300.0 / 101325, 0.22394};
    const Pure h2o{"Water", 647.096, 22064000.0 / 101325, 0.3442920843};
    const RunSettings s = pair(co2, h2o, 0.0952, constantTemperature, 298.15);
    const EnvelopeRun run = computeEnvelope(s);
    ASSERT_TRUE(run.ok()) << why(run, s);
    ASSERT_EQ(run.envelope.threePhase.size(), 1u);
    const ThreePhaseLine& line = run.envelope.threePhase.front();
    EXPECT_NEAR(line.value / 63.10911101609005, 1, 1e-10);
    EXPECT_NEAR(line.liquid2 / 0.0007590910009877906, 1, 1e-8);
    EXPECT_NEAR(line.liquid1 / 0.9960353944025503, 1, 1e-10);
    EXPECT_NEAR(line.vapour / 0.9986369797165078, 1, 1e-10);

    const RunSettings hot = pair(carbonDioxide, water, 0.1, constantTemperature, 373);
    const EnvelopeRun above = computeEnvelope(hot);
    ASSERT_TRUE(above.ok()) << why(above, hot);
    EXPECT_TRUE(above.envelope.threePhase.empty());
    EXPECT_EQ(above.envelope.rows[0].status, EnvelopeStatus::TwoPhase);
    for (std::size_t i = 1; i < 90; ++i)
        EXPECT_EQ(above.envelope.rows[i].status, EnvelopeStatus::SplitThroughout) << above.envelope.rows[i].x1;
    expectRowsHold(hot, above.envelope);
}

// Carbon dioxide and n-dodecane (Lemmon and Huber's constants) with k 0.08
// at 300 K: an ordinary lens from pure end to pure end, and from about 695
// atm up two liquids, a region no branch from a pure end reaches. Once the
// liquids 0.85–0.95 were reported boiling at their bubble points, with exit
// 0. Now the region's branch is followed and its liquids' rows say they
// split. The liquid–liquid critical point and the two liquids at 1000 atm
// are the mpmath reference's (tests/reference/phase_split_reference.py).
TEST(ExactEnvelopeCases, LiquidLiquidRegionAboveTheLens)
{
    const Pure co2{"Carbon Dioxide", 304.1282, 7377300.0 / 101325, 0.22394};
    const Pure dodecane{"n-Dodecane", 658.1, 1817000.0 / 101325, 0.574182221240689};
    const double liquidsAtBound[2] = {0.8468373039363191, 0.9756490662386289};
    const RunSettings s = pair(co2, dodecane, 0.08, constantTemperature, 300);
    const EnvelopeRun run = computeEnvelope(s);
    ASSERT_TRUE(run.ok()) << why(run, s);
    EXPECT_TRUE(run.envelope.threePhase.empty());
    const auto liquids = std::find_if(run.envelope.branches.begin(), run.envelope.branches.end(),
                                      [](const DiagramBranch& b) { return b.kind == BranchKind::LiquidLiquid; });
    ASSERT_NE(liquids, run.envelope.branches.end());
    const BranchPoint &top = liquids->points.front(), &critical = liquids->points.back();
    EXPECT_EQ(top.kind, BranchPointKind::End);
    EXPECT_EQ(top.value, 1000);
    EXPECT_NEAR(top.first / liquidsAtBound[0], 1, 1e-8);
    EXPECT_NEAR(top.second / liquidsAtBound[1], 1, 1e-8);
    EXPECT_EQ(critical.kind, BranchPointKind::Critical);
    EXPECT_NEAR(critical.value / 695.355112227278, 1, 1e-8);
    EXPECT_NEAR(critical.first / 0.9293871743644808, 1, 1e-8);
    // Every liquid between the two at the bound splits before it boils.
    int inside = 0;
    for (const EnvelopePoint& row : run.envelope.rows)
        if (row.x1 > liquidsAtBound[0] && row.x1 < liquidsAtBound[1] && row.status != EnvelopeStatus::Critical) {
            ++inside;
            EXPECT_EQ(row.status, EnvelopeStatus::LiquidLiquid) << row.x1;
        }
    EXPECT_EQ(inside, 13);
    expectRowsHold(s, run.envelope);
}

// At constant pressure a liquid–liquid region may lie below the lens, from
// the floor (half the lower critical temperature) up to a liquid–liquid
// critical point or a three-phase line. Carbon dioxide with n-dodecane (k
// 0.08) at 50 and 70 atm and with n-decane (DECHEMA's k 0.1141) at 70 atm
// ended saying the region splits at 152.064 K, where one liquid holds 3e-7
// of the heavier alkane and Newton's method from the split found no tie
// line. Above both critical pressures (n-dodecane at 100 atm, methanol with
// DECHEMA's k 0.0583 at 100 atm) no branch was followed at all: the lens is
// an island between two critical points. With methanol at 70 atm the
// bubble curve stops beside boiling carbon dioxide, and the envelope (not
// the curves) ended there though the complete diagram had it whole. Methane
// with n-hexane (DECHEMA's k 0.04) at 20 atm, and n-decane at 70 atm once
// the floor was reached, followed the liquid–liquid branch past its
// narrowest tie line and back to where it started. Now each is the whole
// diagram: the liquid–liquid branch ends on the floor, and its ends, the
// critical points and the three-phase temperature are the mpmath
// reference's (tests/reference/phase_split_reference.py, cases in
// phase_split_cases.py).
TEST(ExactEnvelopeCases, LiquidLiquidRegionDownToTheFloor)
{
    const Pure co2{"Carbon Dioxide", 304.1282, 7377300.0 / 101325, 0.22394};
    const Pure dodecane{"n-Dodecane", 658.1, 1817000.0 / 101325, 0.574182221240689};
    const Pure decane{"n-Decane", 617.7, 2103000.0 / 101325, 0.4884};
    const Pure methanol{"Methanol", 512.5, 8089818.709840331 / 101325, 0.5649374879079412};
    const Pure methane{"Methane", 190.564, 4599200.0 / 101325, 0.01142};
    const Pure hexane{"n-Hexane", 507.82, 3044115.328359688 / 101325, 0.3003189315498438};
    struct Case {
        Pure one, two;
        double k, P;
        double atFloor[2];                 // the two liquids on the floor, x1 in sweep order
        double liquidsCritical[2];         // x1, T of the liquid–liquid critical point (NaN: none)
        double threePhase;                 // T of the three-phase line (NaN: none)
        std::vector<double> vapourCritical;  // T of the vapour–liquid critical points
    };
    const Case cases[] = {
        {co2, dodecane, 0.08, 50, {3.1837716641107486e-7, 0.79836887033690718},
         {0.086077688224122029, 268.85642814774536}, NAN, {637.48933167515445}},
        {co2, dodecane, 0.08, 70, {3.075024914738613e-7, 0.79942575708550212},
         {0.084655102935237487, 269.91925187451233}, NAN, {623.9032857614517}},
        {co2, dodecane, 0.08, 100, {2.9218153511389544e-7, 0.80096492510052414},
         {0.082808753683120219, 271.58735546641847}, NAN, {323.94387274310953, 602.11287071926626}},
        {co2, decane, 0.1141, 70, {3.3416427648361185e-7, 0.87129196840509046}, {NAN, NAN}, 306.77005589412794,
         {584.9675443768435}},
        {co2, methanol, 0.0583, 70, {0.062062368718712457, 0.98853019719863656},
         {0.66296786388301375, 266.34972110283778}, NAN, {}},
        {co2, methanol, 0.0583, 100, {0.062282839029042019, 0.9884551485152087},
         {0.65892332354503494, 263.32095306164932}, NAN, {330.80761275759194, 499.82461007803169}},
        {methane, hexane, 0.04, 20, {0.022286410211446465, 0.43591817116252697}, {NAN, NAN}, 166.88241061197592,
         {}},
    };
    for (const Case& c : cases) {
        const RunSettings s = pair(c.one, c.two, c.k, constantPressure, c.P);
        SCOPED_TRACE(std::string(c.one.name) + " and " + c.two.name + " at " + std::to_string(c.P) + " atm");
        const EnvelopeRun run = computeEnvelope(s);
        ASSERT_TRUE(run.ok()) << why(run, s);
        const double floor = 0.5 * std::min(c.one.Tc, c.two.Tc);
        std::vector<double> vapourCritical;
        int endsOnFloor = 0;
        for (const DiagramBranch& b : run.envelope.branches) {
            for (const BranchPoint* p : {&b.points.front(), &b.points.back()}) {
                if (p->kind == BranchPointKind::Critical && b.kind != BranchKind::LiquidLiquid)
                    vapourCritical.push_back(p->value);
                if (b.kind != BranchKind::LiquidLiquid)
                    continue;
                if (p->kind == BranchPointKind::End) {
                    ++endsOnFloor;
                    EXPECT_EQ(p->value, floor);
                    EXPECT_NEAR(p->first / c.atFloor[0], 1, 1e-8);
                    EXPECT_NEAR(p->second / c.atFloor[1], 1, 1e-8);
                }
                if (p->kind == BranchPointKind::Critical) {
                    EXPECT_NEAR(p->first / c.liquidsCritical[0], 1, 1e-8);
                    EXPECT_NEAR(p->value / c.liquidsCritical[1], 1, 1e-8);
                }
                if (p->kind == BranchPointKind::ThreePhase) {
                    EXPECT_NEAR(p->value / c.threePhase, 1, 1e-10);
                }
            }
        }
        EXPECT_EQ(endsOnFloor, 1);
        std::sort(vapourCritical.begin(), vapourCritical.end());
        ASSERT_EQ(vapourCritical.size(), c.vapourCritical.size());
        for (std::size_t i = 0; i < vapourCritical.size(); ++i)
            EXPECT_NEAR(vapourCritical[i] / c.vapourCritical[i], 1, 1e-8);
        EXPECT_EQ(run.envelope.threePhase.size(), std::isnan(c.threePhase) ? 0u : 1u);
        // A liquid between the two on the floor is split there: its row is
        // the temperature where it stops splitting, or the three-phase line.
        for (const EnvelopePoint& row : run.envelope.rows)
            if (row.x1 > c.atFloor[0] && row.x1 < c.atFloor[1]) {
                EXPECT_TRUE(row.status == EnvelopeStatus::LiquidLiquid || row.status == EnvelopeStatus::ThreePhase ||
                            row.status == EnvelopeStatus::Critical)
                    << row.x1 << " " << statusName(row.status);
            }
        expectRowsHold(s, run.envelope);
    }
}

// A single-phase row is reported only where no bubble point is found at its
// liquid fraction. Carbon dioxide and ethanol with k 0.1 at 323 K: beyond the
// critical point near 0.753 the liquids 0.79–0.95 boil near 90 atm on a
// second stretch of bubble curve that the curve from pure ethanol never
// reaches; once they were reported single-phase, then the run failed saying
// so. That stretch is the far side of a three-phase line near 89.9 atm: the
// 0.753 point ends the liquid–liquid branch, and the liquids up to its other
// liquid (about 0.91) split before they boil.
TEST(ExactEnvelopeCases, NoSinglePhaseRowWithABubblePoint)
{
    RunSettings s = pair(carbonDioxide, {"Ethanol", 513.9, 60.6, 0.644}, 0.1, constantTemperature, 323);
    s.Tc1 = 304.3, s.Pc1 = 72.8, s.w1 = 0.228;
    const EnvelopeRun run = computeEnvelope(s);
    ASSERT_TRUE(run.ok()) << why(run, s);
    ASSERT_EQ(run.envelope.threePhase.size(), 1u);
    EXPECT_NEAR(run.envelope.threePhase.front().value, 90, 1);
    for (const EnvelopePoint& row : run.envelope.rows) {
        if (row.x1 >= 0.79 && row.x1 <= 0.95) {
            EXPECT_NE(row.status, EnvelopeStatus::SinglePhase) << row.x1;
        }
    }
    expectRowsHold(s, run.envelope);
}

// Close-boiling pairs between their critical temperatures: the lens is a few
// parts in 1e4 wide. Propylene and propane with k 0.0078 at 367 K (figures of
// an independent solution): the bubble point at 0.37 is 42.96572003 atm with
// y1 0.3704518591, the critical point 0.3718357 at 42.978291 atm.
TEST(ExactEnvelopeCases, NarrowLensOfCloseBoilingPairs)
{
    const EnvelopeRun run = computeEnvelope(pair(propylene, propane, 0.0078, constantTemperature, 367));
    ASSERT_TRUE(run.ok()) << why(run, pair(propylene, propane, 0.0078, constantTemperature, 367));
    const auto at = [&](double x1) {
        return *std::find_if(run.envelope.rows.begin(), run.envelope.rows.end(),
                             [x1](const EnvelopePoint& p) { return p.x1 == x1; });
    };
    EXPECT_NEAR(at(0.37).value, 42.96572003, 5e-9);
    EXPECT_NEAR(at(0.37).y1, 0.3704518591, 5e-11);
    const auto critical = std::find_if(run.envelope.rows.begin(), run.envelope.rows.end(),
                                       [](const EnvelopePoint& p) { return p.status == EnvelopeStatus::Critical; });
    ASSERT_NE(critical, run.envelope.rows.end());
    EXPECT_NEAR(critical->x1, 0.3718357, 5e-8);
    EXPECT_NEAR(critical->value, 42.978291, 5e-7);

    // Nineteen temperatures between the two critical temperatures of each
    // pair: one critical point, two-phase rows up to it, single-phase after.
    struct Close {
        Pure one, two;
        double k;
    };
    for (const Close& c : {Close{propylene, propane, 0.0078}, Close{r1234yf, r134a, 0},
                           Close{cyclohexane, benzene, 0}, Close{isobutane, butane, 0}}) {
        for (int j = 1; j < 20; ++j) {
            const double T = c.one.Tc + (c.two.Tc - c.one.Tc) * j / 20;
            const RunSettings s = pair(c.one, c.two, c.k, constantTemperature, T);
            const EnvelopeRun r = computeEnvelope(s);
            ASSERT_TRUE(r.ok()) << c.one.name << " " << T << ": " << why(r, s);
            const auto criticals = std::count_if(r.envelope.rows.begin(), r.envelope.rows.end(), [](const auto& p) {
                return p.status == EnvelopeStatus::Critical;
            });
            EXPECT_EQ(criticals, 1) << c.one.name << " " << T;
        }
    }
}

// The grid never decides the answer: a grid value's row is solved on the
// curve alone, so the same liquid fraction has the same row, to the bit,
// whatever the grid. At 450 K grids of 10,000 and 300,000 once failed beside
// the critical point at 0.5161 while 1,000 and 100,000 worked.
TEST(ExactEnvelopeCases, TheGridDoesNotDecideTheAnswer)
{
    RunSettings s;
    s.Tin = 450;
    std::vector<std::vector<EnvelopePoint>> byGrid;
    for (const int div : {1000, 10000, 30000}) {
        s.div = div;
        const EnvelopeRun run = computeEnvelope(s);
        ASSERT_TRUE(run.ok()) << div << ": " << why(run, s);
        std::vector<EnvelopePoint> thousandths;  // the rows at x1 = i/1000
        for (const EnvelopePoint& row : run.envelope.rows)
            if (row.status != EnvelopeStatus::Critical && std::round(row.x1 * 1000) / 1000 == row.x1)
                thousandths.push_back(row);
        ASSERT_EQ(thousandths.size(), 1001u) << div;
        byGrid.push_back(thousandths);
    }
    for (std::size_t g = 1; g < byGrid.size(); ++g)
        for (std::size_t i = 0; i < 1001; ++i) {
            const EnvelopePoint &a = byGrid[0][i], &b = byGrid[g][i];
            EXPECT_EQ(a.status, b.status) << a.x1;
            if (a.status != EnvelopeStatus::SinglePhase) {
                EXPECT_EQ(a.value, b.value) << a.x1;
                EXPECT_EQ(a.y1, b.y1) << a.x1;
            }
        }
}

// Just above methanol's critical pressure the built-in pair splits between a
// critical point within 0.01 of pure methanol and one near carbon dioxide.
TEST(ExactEnvelopeCases, IslandsJustAboveAPureCriticalPressure)
{
    for (const double P : {79.85, 80.3, 80.8}) {
        RunSettings s;
        s.TypeSelect = constantPressure;
        s.Pin = P;
        const EnvelopeRun run = computeEnvelope(s);
        ASSERT_TRUE(run.ok()) << P << ": " << why(run, s);
        std::vector<EnvelopePoint> critical;
        for (const EnvelopePoint& row : run.envelope.rows)
            if (row.status == EnvelopeStatus::Critical)
                critical.push_back(row);
        ASSERT_EQ(critical.size(), 2u) << P;
        EXPECT_LT(critical[0].x1, 0.01) << P;
        EXPECT_GT(critical[1].x1, 0.9) << P;
        for (const EnvelopePoint& row : run.envelope.rows)
            EXPECT_EQ(row.status != EnvelopeStatus::SinglePhase, row.x1 >= critical[0].x1 && row.x1 <= critical[1].x1)
                << P << " " << row.x1;
    }
}

// Every run ends, whatever the input: once a step of 7.5e-17 at x1 = 1 − 2e-15
// moved nothing and was counted a success, for ever. A seeded search over
// extreme but valid inputs (critical constants, conditions from 0.01 to 10^5,
// acentric factors ±5, k up to ±50): each run within 10 s of processor time.
TEST(ExactEnvelopeCases, EveryRunEndsWhateverTheInput)
{
    RunSettings stuck;
    stuck.Tc1 = 584.0, stuck.Tc2 = 603.8, stuck.Pc1 = 61.1, stuck.Pc2 = 22.0, stuck.w1 = 0.725, stuck.w2 = 0.476;
    stuck.k = 0.066, stuck.Tin = 138.9, stuck.div = 10;
    const EnvelopeRun once = computeEnvelope(stuck);
    EXPECT_TRUE(once.ok() || once.failure->x1 < 1) << why(once, stuck);

    std::mt19937_64 random(20261216);
    std::uniform_real_distribution<double> share(0, 1);
    const auto logUniform = [&](double low, double high) { return low * std::pow(high / low, share(random)); };
    for (int n = 0; n < 150; ++n) {
        RunSettings s;
        s.Tc1 = logUniform(1e-2, 1e5), s.Pc1 = logUniform(1e-2, 1e5), s.w1 = -5 + 10 * share(random);
        s.Tc2 = share(random) < 0.3 ? s.Tc1 * (1 + 1e-6 * share(random)) : logUniform(1e-2, 1e5);
        s.Pc2 = logUniform(1e-2, 1e5), s.w2 = -5 + 10 * share(random);
        s.k = share(random) < 0.5 ? -1 + 2 * share(random) : -50 + 100 * share(random);
        s.TypeSelect = share(random) < 0.5 ? constantTemperature : constantPressure;
        (s.TypeSelect == constantTemperature ? s.Tin : s.Pin) = logUniform(1e-2, 1e5);
        s.div = share(random) < 0.5 ? 10 : 1000;
        const std::clock_t start = std::clock();
        const EnvelopeRun run = computeEnvelope(s);
        const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
        EXPECT_LT(seconds, 10) << "run " << n;
        if (run.ok()) {
            EXPECT_GE(run.envelope.rows.size(), static_cast<std::size_t>(s.div) + 1);
        }
    }
}

// One liquid's bubble point, as a fit of k to measured points asks for it:
// the envelope's own answer, "no bubble point" beyond the critical point,
// and the curve's failure where it cannot reach the liquid.
TEST(ExactEnvelopeCases, BubblePointOfOneLiquid)
{
    const RunSettings s = pair(propylene, propane, 0.0078, constantTemperature, 367);
    const BubblePointAt found = bubblePointAt(s, 0.37);
    ASSERT_EQ(found.outcome, BubblePointAt::Outcome::Found);
    EXPECT_NEAR(found.value, 42.96572003, 5e-9);
    EXPECT_NEAR(found.y1, 0.3704518591, 5e-11);
    EXPECT_EQ(found.status, EnvelopeStatus::TwoPhase);
    EXPECT_EQ(bubblePointAt(s, 0.5).outcome, BubblePointAt::Outcome::NoBubblePoint);

    const BubblePointAt split = bubblePointAt(pair(carbonDioxide, water, 0.1, constantTemperature, 298), 0.5);
    ASSERT_EQ(split.outcome, BubblePointAt::Outcome::Failed);
    EXPECT_TRUE(split.failure->liquidSplits);
}
