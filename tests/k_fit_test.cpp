// Fitting k to measured points. The round trips fit points that the
// independent mpmath reference computed at a known k
// (tests/reference/make_fit_points.py wrote tests/data/fit/).
#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "envelope/bubble_points_at.h"
#include "envelope/envelope.h"
#include "envelope/quick_envelope_options.h"
#include "fit/brent_minimum.h"
#include "fit/k_fit.h"
#include "format/k_fit_text.h"
#include "format/measured_points_reader.h"
#include "pure_pair.h"

namespace {

// As make_fit_points.py gives them.
constexpr Pure propylene{"Propylene", 364.211, 44.9544, 0.146};
constexpr Pure propane{"Propane", 369.89, 41.9561, 0.1521};
constexpr Pure carbonDioxide{"Carbon Dioxide", 304.3, 72.8, 0.228};
constexpr Pure methanol{"Methanol", 512.6, 79.8, 0.556};

struct RoundTrip {
    const char* file;
    Pure one, two;
    double k;
    int mode;
    double condition;
};

const RoundTrip roundTrips[] = {
    {"close_boiling_330K", propylene, propane, 0.0078, constantTemperature, 330},
    {"close_boiling_20atm", propylene, propane, 0.0078, constantPressure, 20},
    {"asymmetric_300K", carbonDioxide, methanol, 0.05, constantTemperature, 300},
    {"asymmetric_40atm", carbonDioxide, methanol, 0.05, constantPressure, 40},
};

// k 0.3 is not the answer: the fit does not start from the run's k.
RunSettings settingsOf(const RoundTrip& c) { return pair(c.one, c.two, 0.3, c.mode, c.condition); }

std::vector<FitPoint> pointsOf(const std::string& file, const RunSettings& s)
{
    const MeasuredPointsRead read = readMeasuredPointsFile(std::string(NORVANE_FIT_DATA) + "/" + file + ".csv");
    if (const auto* error = std::get_if<MeasuredPointsError>(&read)) {
        ADD_FAILURE() << file << ": " << measuredPointsErrorText(*error);
        return {};
    }
    const MeasuredPoints& m = std::get<MeasuredPoints>(read);
    const PointsForRun run = pointsForRun(m, s, namedComponent(m, s).value_or(1));
    EXPECT_TRUE(run.setAside.empty()) << file;
    return run.used;
}

}

TEST(BrentMinimum, FindsTheMinimumOfKnownFunctions)
{
    const struct {
        const char* name;
        double (*f)(double);
        double a, b, minimum;
        double within;  // a minimum away from f = 0 is only resolved to about √ε
    } cases[] = {
        {"parabola", [](double x) { return (x - 0.123456789) * (x - 0.123456789); }, -0.3, 0.6, 0.123456789, 2e-9},
        // −x e^(−x) has its minimum at x = 1; cosh at 0; |x − 0.2| is not smooth there.
        {"x exp(-x)", [](double x) { return -x * std::exp(-x); }, 0, 4, 1, 5e-8},
        {"cosh", [](double x) { return std::cosh(x); }, -1, 3, 0, 5e-8},
        {"kink", [](double x) { return std::fabs(x - 0.2); }, -0.3, 0.6, 0.2, 2e-9},
        // Decreasing all the way: the minimum at the interval's end.
        {"end", [](double x) { return -x; }, 0, 1, 1, 3e-9},
    };
    for (const auto& c : cases) {
        const BrentMinimum m = brentMinimum(c.f, c.a, c.b, 1e-9);
        EXPECT_NEAR(m.x, c.minimum, c.within) << c.name;
        EXPECT_EQ(m.fx, c.f(m.x)) << c.name;
        EXPECT_LT(m.evaluations, 100) << c.name;
    }
}

// One traced curve answers every liquid as the envelope's grid rows do, in
// the order asked, with liquids beyond the critical point without a bubble
// point.
TEST(BubblePointsAt, ManyLiquidsGiveTheEnvelopesRows)
{
    for (const RoundTrip& c : {roundTrips[0], roundTrips[2]}) {
        RunSettings s = settingsOf(c);
        s.k = c.k;
        s.div = 20;
        s.Tin = c.one.Tc == propylene.Tc ? 367 : s.Tin;
        const EnvelopeRun run = computeEnvelope(s);
        ASSERT_TRUE(run.ok()) << c.file;
        std::vector<double> x1;
        std::vector<EnvelopePoint> rows;
        for (const EnvelopePoint& row : run.envelope.rows)
            if (row.status != EnvelopeStatus::Critical && row.status != EnvelopeStatus::Azeotrope) {
                x1.insert(x1.begin(), row.x1);
                rows.insert(rows.begin(), row);
            }
        const std::vector<BubblePointAt> found = bubblePointsAt(s, x1);
        ASSERT_EQ(found.size(), rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].status == EnvelopeStatus::SinglePhase) {
                EXPECT_EQ(found[i].outcome, BubblePointAt::Outcome::NoBubblePoint) << c.file << " " << x1[i];
                continue;
            }
            ASSERT_EQ(found[i].outcome, BubblePointAt::Outcome::Found) << c.file << " " << x1[i];
            EXPECT_EQ(found[i].value, rows[i].value) << c.file << " " << x1[i];
            EXPECT_EQ(found[i].y1, rows[i].y1) << c.file << " " << x1[i];
            EXPECT_EQ(found[i].status, rows[i].status) << c.file << " " << x1[i];
        }
    }
}

// Points of the model itself at a known k give that k back, comparing the
// bubble value, the vapour or both.
TEST(KFit, RoundTripGivesTheKnownK)
{
    for (const RoundTrip& c : roundTrips) {
        const RunSettings s = settingsOf(c);
        const std::vector<FitPoint> points = pointsOf(c.file, s);
        ASSERT_GE(points.size(), 8u) << c.file;
        for (const FitOn on : {FitOn::BubbleValue, FitOn::Vapour, FitOn::Both}) {
            const KFit fit = fitK(s, points, on);
            ASSERT_EQ(fit.outcome, KFit::Outcome::Fitted) << c.file;
            EXPECT_NEAR(fit.k, c.k, 1e-7) << c.file << " on " << static_cast<int>(on);
            EXPECT_EQ(fit.pointsUsed, static_cast<int>(points.size()));
            EXPECT_TRUE(fit.withoutBubblePoint.empty()) << c.file;
            EXPECT_FALSE(fit.atRangeEnd) << c.file;
            EXPECT_LT(fit.aadPercent, 1e-5) << c.file;
            if (on != FitOn::BubbleValue) {
                EXPECT_LT(fit.aadY1, 1e-7) << c.file;
            }
        }
    }
}

// With seeded noise of 0.5 % in the bubble value and 0.005 in y1, the known
// k lies within the spread of 50 noisy fits and their mean does not stray
// from it by more than that spread.
TEST(KFit, NoisyRepeatsSpreadAroundTheKnownK)
{
    for (const RoundTrip& c : {roundTrips[2], roundTrips[1]}) {
        const RunSettings s = settingsOf(c);
        const std::vector<FitPoint> exact = pointsOf(c.file, s);
        std::mt19937 random(17);
        std::normal_distribution<double> normal;
        std::vector<double> k;
        for (int repeat = 0; repeat < 50; ++repeat) {
            std::vector<FitPoint> noisy = exact;
            for (FitPoint& p : noisy) {
                p.value *= 1 + 0.005 * normal(random);
                p.y1 += 0.005 * normal(random);
            }
            const KFit fit = fitK(s, noisy, FitOn::Both);
            ASSERT_EQ(fit.outcome, KFit::Outcome::Fitted);
            k.push_back(fit.k);
        }
        const double mean = std::accumulate(k.begin(), k.end(), 0.0) / k.size();
        double square = 0;
        for (const double each : k)
            square += (each - mean) * (each - mean);
        const double spread = std::sqrt(square / (k.size() - 1));
        EXPECT_GT(spread, 0) << c.file;
        EXPECT_LE(*std::min_element(k.begin(), k.end()), c.k) << c.file;
        EXPECT_GE(*std::max_element(k.begin(), k.end()), c.k) << c.file;
        EXPECT_LT(std::fabs(mean - c.k), spread) << c.file << ": mean " << mean << ", spread " << spread;
    }
}

// A measured liquid near pure propylene, above its critical temperature,
// has no bubble point at any k: it is kept, counted and named, and the
// others still give k.
TEST(KFit, ALiquidWithoutBubblePointIsReportedNotDropped)
{
    const RoundTrip lens{"narrow_lens_367K", propylene, propane, 0.0078, constantTemperature, 367};
    const RunSettings s = settingsOf(lens);
    std::vector<FitPoint> points = pointsOf(lens.file, s);
    points.push_back({0.99, 0.99, 45, 1, 99});
    const KFit fit = fitK(s, points, FitOn::Both);
    ASSERT_EQ(fit.outcome, KFit::Outcome::Fitted);
    EXPECT_NEAR(fit.k, lens.k, 1e-7);
    EXPECT_EQ(fit.pointsUsed, static_cast<int>(points.size()));
    EXPECT_EQ(fit.withoutBubblePoint, std::vector<int>{99});
    EXPECT_NE(kFitText(fit, s).find("1 points without a bubble point at this k (counted as 100 % off): line 99"),
              std::string::npos)
        << kFitText(fit, s);
}

// A range that stops short of the known k ends the fit at its end, and says so.
TEST(KFit, AMinimumAtTheEndOfTheRangeIsFlagged)
{
    const RunSettings s = settingsOf(roundTrips[2]);
    const std::vector<FitPoint> points = pointsOf(roundTrips[2].file, s);
    for (const auto& [low, high, end] : {std::tuple{-0.3, 0.03, 0.03}, std::tuple{0.07, 0.6, 0.07}}) {
        KFitOptions options;
        options.lowestK = low;
        options.highestK = high;
        const KFit fit = fitK(s, points, FitOn::Both, options);
        EXPECT_NEAR(fit.k, end, 2e-8);
        EXPECT_TRUE(fit.atRangeEnd) << low << " " << high;
        EXPECT_NE(kFitText(fit, s, options).find("k lies at an end of the range searched"), std::string::npos);
    }
}

// Far above both critical temperatures no liquid boils at any k.
TEST(KFit, NoBubblePointAtAnyK)
{
    RunSettings s = settingsOf(roundTrips[2]);
    s.Tin = 900;
    const std::vector<FitPoint> points{{0.3, NAN, 50, 1, 2}, {0.6, NAN, 60, 1, 3}};
    const KFit fit = fitK(s, points, FitOn::BubbleValue);
    EXPECT_EQ(fit.outcome, KFit::Outcome::NoBubblePointAnywhere);
    EXPECT_EQ(kFitText(fit, s), "No k from -0.3 to 0.6 gives a bubble point at any measured liquid fraction.");
    // Without a measured vapour there is nothing to fit on y1 alone.
    const KFit nothing = fitK(s, points, FitOn::Vapour);
    EXPECT_EQ(nothing.outcome, KFit::Outcome::NothingToFit);
    EXPECT_EQ(nothing.pointsUsed, 0);
}

// A frame's quick envelope is the envelope itself on ordinary curves, near
// a critical point, and where the curve turns back at a liquid that splits
// (there it only gives up sooner).
TEST(QuickEnvelopeOptions, GiveTheSameEnvelopeAndTheSameFailure)
{
    const auto builtIn = [](int mode, double condition, double k) {
        RunSettings s;
        s.TypeSelect = mode;
        (mode == constantTemperature ? s.Tin : s.Pin) = condition;
        s.k = k;
        return s;
    };
    RunSettings lens = settingsOf(roundTrips[0]);
    lens.Tin = 367;
    lens.k = 0.0078;
    for (const RunSettings& s : {builtIn(constantTemperature, 300, 0), builtIn(constantTemperature, 450, 0),
                                 builtIn(constantPressure, 5, 0), builtIn(constantPressure, 75, 0), lens,
                                 builtIn(constantTemperature, 300, 0.3), builtIn(constantPressure, 40, 0.6)}) {
        const EnvelopeRun full = computeEnvelope(s), quick = computeEnvelope(s, quickEnvelopeOptions());
        const std::string what = std::to_string(s.TypeSelect) + " " + std::to_string(s.Tin) + " " + std::to_string(s.k);
        ASSERT_EQ(quick.ok(), full.ok()) << what;
        if (!full.ok()) {
            EXPECT_EQ(quick.failure->kind, full.failure->kind) << what;
            EXPECT_EQ(quick.failure->x1, full.failure->x1) << what;
        }
        ASSERT_EQ(quick.envelope.rows.size(), full.envelope.rows.size()) << what;
        const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
        for (std::size_t i = 0; i < full.envelope.rows.size(); ++i) {
            const EnvelopePoint &q = quick.envelope.rows[i], &f = full.envelope.rows[i];
            EXPECT_TRUE(q.x1 == f.x1 && same(q.y1, f.y1) && same(q.value, f.value) && q.status == f.status)
                << what << " row " << i;
        }
    }
}
