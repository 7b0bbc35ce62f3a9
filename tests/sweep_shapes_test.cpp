// The points of a sweep are computed apart, on several threads and several
// lanes per thread, and stored in grid order. Whatever the shape, everything
// that a caller or a user can see must be what computing the points one after
// another on one thread gives (the shape 1 × 1), to the last bit.
#include <sched.h>

#include <bit>
#include <cfenv>
#include <cstdint>
#include <sstream>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "format/dataset_csv.h"
#include "sweep/sweep.h"

namespace {

std::vector<std::uint64_t> bitsOf(const std::vector<double>& series)
{
    std::vector<std::uint64_t> bits;
    for (double value : series)
        bits.push_back(std::bit_cast<std::uint64_t>(value));
    return bits;
}

// Records every report, and cancels, or asks to stop, at one of them.
struct Recorder : SweepProgress {
    std::vector<int> reports;
    int cancelAt = -1;
    int stopAt = -1;
    std::stop_source* stop = nullptr;
    bool report(int i) override
    {
        reports.push_back(i);
        if (i == stopAt)
            stop->request_stop();
        return i != cancelAt;
    }
};

// Everything a sweep leaves behind that anyone can see.
struct Observed {
    std::vector<std::vector<std::uint64_t>> series;
    SweepOutcome::Status status;
    int point;
    FailReason reason;
    int ErrorFlag;
    FailReason ErrorReason;
    long long solverPasses;
    std::vector<int> reports;
    std::string csv;
};

Observed observe(RunSettings settings, SweepShape shape, Recorder progress = {}, std::stop_token stop = {})
{
    const SweepRun run = runSweep(settings, {.progress = &progress, .shape = shape, .stop = stop});
    const SweepResult& r = run.pass.result;
    std::ostringstream csv;
    writeDatasetCsv(csv, r, settings.TypeSelect);
    return {{bitsOf(r.divX1), bitsOf(r.divX2), bitsOf(r.divY1), bitsOf(r.divY2), bitsOf(r.Pressure),
             bitsOf(r.Temperature)},
            run.outcome.status,
            run.outcome.point,
            run.outcome.reason,
            run.pass.state.ErrorFlag,
            run.pass.state.ErrorReason,
            run.pass.state.solverPasses,
            progress.reports,
            csv.str()};
}

void expectSame(const Observed& actual, const Observed& expected)
{
    EXPECT_EQ(actual.series, expected.series);
    EXPECT_EQ(actual.status, expected.status);
    EXPECT_EQ(actual.point, expected.point);
    EXPECT_EQ(actual.reason, expected.reason);
    EXPECT_EQ(actual.ErrorFlag, expected.ErrorFlag);
    EXPECT_EQ(actual.ErrorReason, expected.ErrorReason);
    EXPECT_EQ(actual.solverPasses, expected.solverPasses);
    EXPECT_EQ(actual.reports, expected.reports);
    EXPECT_EQ(actual.csv, expected.csv);
}

RunSettings at(int mode, double condition, int div = 100)
{
    RunSettings s;
    s.TypeSelect = mode;
    fixedCondition(s) = condition;
    s.div = div;
    return s;
}

const SweepShape oneByOne{1, 1};

// One lane, three lanes, a vector of four lanes and one more, a vector of
// eight and one more, more lanes than points ahead, two threads, more threads
// than this machine has cores; in the widest vectors the processor has and in
// vectors of four.
constexpr SearchVectors four = SearchVectors::fourLanes;
const SweepShape shapes[] = {{1, 3},
                             {1, 9},
                             {1, SweepShape::maxLanes},
                             {2, 1},
                             {2, SweepShape::bestLanes()},
                             {5, 2},
                             {16, SweepShape::maxLanes},
                             {1, 5, four},
                             {1, SweepShape::maxLanes, four},
                             {2, SweepShape::bestLanes(four), four}};

}

TEST(SweepShapes, StoreTheSameBitsFailuresPassesAndReports)
{
    struct Case {
        const char* what;
        RunSettings settings;
    };
    RunSettings reversed = at(constantPressure, 5);
    std::swap(reversed.Tc1, reversed.Tc2), std::swap(reversed.Pc1, reversed.Pc2), std::swap(reversed.w1, reversed.w2);
    RunSettings k1 = at(constantTemperature, 300);
    k1.k = 1;
    const Case cases[] = {
        {"300 K: points 95 to 99 copy point 94", at(constantTemperature, 300)},
        {"304.3 K: the end point copies a copy", at(constantTemperature, 304.3)},
        {"350 K: a long single-phase run", at(constantTemperature, 350)},
        {"310 K, div 1", at(constantTemperature, 310, 1)},
        {"5 atm", at(constantPressure, 5)},
        {"reversed pair, 5 atm", reversed},
        {"1.11111 atm: no temperature pass, the set-up's vapour", at(constantPressure, 1.11111)},
        {"450 K: fails near the critical region", at(constantTemperature, 450)},
        {"500 K: fails at the first point", at(constantTemperature, 500)},
        {"9.5 atm: the temperature loop's limit at the first point", at(constantPressure, 9.5)},
        {"k 1: the bubble-point limit", k1},
        {"300 K, div 1000: fails at point 979", at(constantTemperature, 300, 1000)},
    };
    for (const Case& c : cases) {
        const Observed sequential = observe(c.settings, oneByOne);
        for (const SweepShape& shape : shapes) {
            SCOPED_TRACE(testing::Message() << c.what << ", " << shape.threads << " x " << shape.lanes
                                              << (shape.vectors == four ? " in vectors of four" : ""));
            expectSame(observe(c.settings, shape), sequential);
        }
    }
}

TEST(SweepShapes, CancelAtTheFirstMiddleAndLastPoint)
{
    for (const RunSettings& settings : {at(constantTemperature, 300), at(constantPressure, 5)}) {
        for (int cancelAt : {0, 50, 100}) {
            Recorder cancelling;
            cancelling.cancelAt = cancelAt;
            const Observed sequential = observe(settings, oneByOne, cancelling);
            EXPECT_EQ(sequential.status, SweepOutcome::Status::Cancelled);
            EXPECT_EQ(sequential.point, cancelAt);
            EXPECT_EQ(sequential.reports.size(), static_cast<std::size_t>(cancelAt + 1));
            for (const SweepShape& shape : shapes) {
                SCOPED_TRACE(testing::Message() << "cancelled at " << cancelAt << ", " << shape.threads << " x "
                                                << shape.lanes);
                expectSame(observe(settings, shape, cancelling), sequential);
            }
        }
    }
}

TEST(SweepShapes, AStopRequestEndsTheSweepAtTheLastPointStored)
{
    const RunSettings settings = at(constantPressure, 5);
    // Asked for while point 30 is reported: nothing after it is stored.
    for (const SweepShape& shape : shapes) {
        std::stop_source stop;
        Recorder stopping;
        stopping.stopAt = 30;
        stopping.stop = &stop;
        Recorder cancelling;
        cancelling.cancelAt = 30;
        SCOPED_TRACE(testing::Message() << shape.threads << " x " << shape.lanes);
        expectSame(observe(settings, shape, stopping, stop.get_token()), observe(settings, oneByOne, cancelling));
    }

    // Asked for before the sweep: no point is stored.
    std::stop_source early;
    early.request_stop();
    const Observed none = observe(settings, {2, SweepShape::bestLanes()}, {}, early.get_token());
    EXPECT_EQ(none.status, SweepOutcome::Status::Cancelled);
    EXPECT_EQ(none.point, -1);
    EXPECT_TRUE(none.reports.empty());
    EXPECT_EQ(none.series[2], std::vector<std::uint64_t>(101, 0));

    // Asked for from another thread while a sweep of minutes runs.
    std::stop_source late;
    std::jthread requester([&late] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        late.request_stop();
    });
    const Observed stopped = observe(at(constantPressure, 5, 1'000'000), {2, SweepShape::bestLanes()}, {}, late.get_token());
    EXPECT_EQ(stopped.status, SweepOutcome::Status::Cancelled);
    ASSERT_LT(stopped.point, 1'000'000);
    EXPECT_EQ(stopped.reports.size(), static_cast<std::size_t>(stopped.point + 1));
    EXPECT_EQ(stopped.series[2][static_cast<std::size_t>(stopped.point + 1)], 0u);
}

TEST(SweepShapes, HelperThreadsComputeInTheCallersRoundingMode)
{
    const RunSettings settings = at(constantTemperature, 300, 20);
    const Observed nearest = observe(settings, oneByOne);
    const int mode = std::fegetround();
    std::fesetround(FE_UPWARD);
    const Observed upwardAlone = observe(settings, oneByOne);
    const Observed upwardShared = observe(settings, {4, 2});
    std::fesetround(mode);
    // The rounding mode tells in the results, so a helper that computed in
    // its own mode would.
    EXPECT_NE(upwardAlone.series, nearest.series);
    expectSame(upwardShared, upwardAlone);
}

// On a thread that may run on one processor only, as under taskset -c 0,
// helper threads would only take turns with it.
TEST(SweepShapes, AllCoresCountsTheProcessorsTheThreadMayRunOn)
{
    cpu_set_t before;
    ASSERT_EQ(::sched_getaffinity(0, sizeof before, &before), 0);
    int first = 0;
    while (!CPU_ISSET(first, &before))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
    const SweepShape pinned = allCores();
    ASSERT_EQ(::sched_setaffinity(0, sizeof before, &before), 0);
    EXPECT_EQ(pinned.threads, 1);
    EXPECT_EQ(allCores().threads, CPU_COUNT(&before));
}
