#include "sweep/sweep_engine.h"

#include <algorithm>
#include <atomic>
#include <cfenv>
#include <exception>
#include <limits>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "sweep/lanes.h"
#include "sweep/sweep_point.h"

namespace {

// The points of one sweep as its threads share them: claimed in grid order, at
// most a window ahead of the store; computed apart, each into its slot of the
// window; stored by the calling thread in grid order.
class PointWindow {
public:
    PointWindow(std::size_t points, const SweepShape& shape)
        : points(points), slots(static_cast<std::size_t>(slotsPerLane * shape.threads * shape.lanes))
    {
    }

    // Lanes share their thread, so each point computes slower than alone. The
    // next point to store runs alone once it has cost several times what a
    // stored point cost on average: the point at which a run fails, which
    // usually runs into a pass limit, is found about as soon as without lanes.
    LaneWork::Alone alone() const { return {storedCount(), alonePasses.load(std::memory_order_relaxed)}; }
    void markAlone(std::size_t i) { alonePoint.store(i, std::memory_order_relaxed); }
    // Whether the next point to store is being run alone and is not computed
    // yet: only then is there something to wait for.
    bool nextRunsAlone() const
    {
        const std::size_t i = storedCount();
        return alonePoint.load(std::memory_order_relaxed) == i &&
               !slots[i % slots.size()].ready.load(std::memory_order_acquire);
    }

    std::optional<std::size_t> claim()
    {
        std::size_t i = next.load(std::memory_order_relaxed);
        do {
            if (i >= points || i >= stored.load(std::memory_order_acquire) + slots.size() || stopped())
                return std::nullopt;
        } while (!next.compare_exchange_weak(i, i + 1, std::memory_order_relaxed));
        return i;
    }

    // Whether a thread with nothing in flight has anything left to claim, now
    // or once the store moves on.
    bool allClaimed() const { return next.load(std::memory_order_relaxed) >= points; }
    bool windowFull() const
    {
        return next.load(std::memory_order_relaxed) >= stored.load(std::memory_order_acquire) + slots.size();
    }

    void publish(std::size_t i, ComputedPoint&& computed)
    {
        Slot& slot = slots[i % slots.size()];
        slot.computed = std::move(computed);
        slot.ready.store(true, std::memory_order_release);
        signal();
    }

    std::size_t storedCount() const { return stored.load(std::memory_order_acquire); }

    // The next point in grid order, once computed. Only the storing thread
    // asks, and it calls storedNext() when it has stored it.
    ComputedPoint* nextInOrder()
    {
        Slot& slot = slots[storedCount() % slots.size()];
        return slot.ready.load(std::memory_order_acquire) ? &slot.computed : nullptr;
    }
    void storedNext(long long solverPasses)
    {
        const std::size_t i = storedCount();
        slots[i % slots.size()].ready.store(false, std::memory_order_relaxed);
        storedPasses += solverPasses;
        alonePasses.store(std::max(minimumAlonePasses, aloneCostFactor * storedPasses / static_cast<long long>(i + 1)),
                          std::memory_order_relaxed);
        stored.store(i + 1, std::memory_order_release);
        signal();
    }

    // No more claims; every thread drops what it has in flight.
    void stop()
    {
        stopping.store(true, std::memory_order_release);
        signal();
    }
    bool stopped() const { return stopping.load(std::memory_order_acquire); }

    // Waiting for a change: read changes(), test what is awaited, then wait.
    unsigned changes() const { return changeCount.load(std::memory_order_acquire); }
    void waitForChange(unsigned seen) const { changeCount.wait(seen, std::memory_order_acquire); }

private:
    // Slots in the window for each lane of each thread: enough that points of
    // uneven cost keep every lane busy while the store waits for a slow one.
    static constexpr int slotsPerLane = 4;
    // A point of a few thousand passes is an ordinary one at constant
    // pressure, one of a few hundred at constant temperature.
    static constexpr long long minimumAlonePasses = 4096;
    static constexpr long long aloneCostFactor = 4;

    struct Slot {
        std::atomic<bool> ready{false};
        ComputedPoint computed;
    };

    void signal()
    {
        changeCount.fetch_add(1, std::memory_order_release);
        changeCount.notify_all();
    }

    const std::size_t points;
    std::vector<Slot> slots;
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> stored{0};
    long long storedPasses = 0;  // the storing thread's own
    std::atomic<long long> alonePasses{minimumAlonePasses};
    // The point last run alone; none at first.
    std::atomic<std::size_t> alonePoint{std::numeric_limits<std::size_t>::max()};
    std::atomic<bool> stopping{false};
    std::atomic<unsigned> changeCount{0};
};

// A helper thread's lanes: they compute points and publish them.
class ComputingWork : public LaneWork {
public:
    ComputingWork(PointWindow& window, const PointRules& rules) : window(window), rules(rules) {}

    std::optional<Started> take() override
    {
        const std::optional<std::size_t> i = window.claim();
        if (!i)
            return std::nullopt;
        return Started{*i, rules.compute(*i)};
    }

    void finished(std::size_t i, ComputedPoint&& computed) override { window.publish(i, std::move(computed)); }

    Alone alone() const override { return window.alone(); }

    void runningAlone(std::size_t i) override { window.markAlone(i); }

    bool waitedForPointAlone() override
    {
        const unsigned seen = window.changes();
        if (window.stopped() || !window.nextRunsAlone())
            return false;
        window.waitForChange(seen);
        return true;
    }

    bool carryOn(int busy) override
    {
        if (window.stopped())
            return false;
        if (busy > 0)
            return true;
        const unsigned seen = window.changes();
        if (window.stopped() || window.allClaimed())
            return false;
        if (window.windowFull())
            window.waitForChange(seen);
        return true;
    }

protected:
    PointWindow& window;
    const PointRules& rules;
};

// The calling thread's lanes: they compute points too, and between rounds the
// thread stores every point that is next in grid order.
class StoringWork : public ComputingWork {
public:
    StoringWork(SweepPass& pass, PointWindow& window, const PointRules& rules, const SweepControl& control)
        : ComputingWork(window, rules), pass(pass), control(control)
    {
    }

    bool carryOn(int busy) override
    {
        if (storeReady())
            return false;
        if (busy > 0)
            return true;
        const unsigned seen = window.changes();
        if (storeReady())
            return false;
        if (window.allClaimed() || window.windowFull())
            window.waitForChange(seen);
        return true;
    }

    // How the sweep ended; none when a helper thread failed.
    std::optional<SweepOutcome> outcome;

private:
    // Stores the points that are next in grid order, as far as they are
    // computed; true once the sweep has ended.
    bool storeReady()
    {
        for (;;) {
            if (outcome)
                return true;
            if (control.stop.stop_requested()) {
                outcome = SweepOutcome{SweepOutcome::Status::Cancelled, static_cast<int>(window.storedCount()) - 1};
                return true;
            }
            if (window.stopped())
                return true;
            const ComputedPoint* computed = window.nextInOrder();
            if (!computed)
                return false;
            outcome = store(window.storedCount(), *computed);
        }
    }

    // Stores point i where the points before it are stored; the outcome when
    // the sweep ends with it.
    std::optional<SweepOutcome> store(std::size_t i, const ComputedPoint& computed)
    {
        CalcState& s = pass.state;
        s.solverPasses += computed.state.solverPasses;
        if (computed.state.ErrorFlag != 0)
            fail(s, computed.state.ErrorReason);
        if (computed.vapour) {
            pass.E1 = computed.vapour->E1;
            pass.E2 = computed.vapour->E2;
        }
        if (s.ErrorFlag != 0 || !SweepPoint::store(pass, i, pass.result.*rules.condition, computed.condition))
            return SweepPoint::failedAt(pass, i);
        rules.fallBacks(pass.result, i);
        window.storedNext(computed.state.solverPasses);

        const int point = static_cast<int>(i);
        if (control.progress && !control.progress->report(point))
            return SweepOutcome{SweepOutcome::Status::Cancelled, point};
        if (i + 1 == pass.result.divX1.size())
            return SweepOutcome{SweepOutcome::Status::Completed, point};
        return std::nullopt;
    }

    SweepPass& pass;
    const SweepControl& control;
};

// The first failure of a helper thread, passed on to the calling thread.
class HelperFailure {
public:
    void record(std::exception_ptr failure)
    {
        const std::lock_guard lock(mutex);
        if (!first)
            first = failure;
    }
    void rethrow() const
    {
        if (first)
            std::rethrow_exception(first);
    }

private:
    std::mutex mutex;
    std::exception_ptr first;
};

// Stops the window when the threads' scope ends, however it ends, so that no
// helper waits for a store that will not come.
struct StopOnExit {
    PointWindow& window;
    ~StopOnExit() { window.stop(); }
};

}

SweepOutcome computeInGridOrder(SweepPass& pass, const PointRules& rules, const SweepControl& control)
{
    SweepShape shape = control.shape;
    shape.threads = std::max(shape.threads, 1);
    shape.lanes = std::clamp(shape.lanes, 1, SweepShape::maxLanes);

    PointWindow window(pass.result.divX1.size(), shape);
    StoringWork caller(pass, window, rules, control);
    HelperFailure helperFailure;
    {
        // A stop request must also wake the calling thread where it waits.
        const std::stop_callback wake(control.stop, [&window] { window.stop(); });
        // Helpers compute with the caller's rounding mode and exception flags.
        std::fenv_t environment;
        std::fegetenv(&environment);
        std::vector<std::jthread> helpers;
        const StopOnExit stopBeforeJoining{window};
        for (int t = 1; t < shape.threads; ++t) {
            try {
                helpers.emplace_back([&] {
                    std::fesetenv(&environment);
                    try {
                        ComputingWork work(window, rules);
                        runLanes(shape.lanes, shape.vectors, work);
                    } catch (...) {
                        helperFailure.record(std::current_exception());
                        window.stop();
                    }
                });
            } catch (const std::system_error&) {
                break;  // no more threads to be had: the ones running compute everything
            }
        }
        runLanes(shape.lanes, shape.vectors, caller);
    }
    helperFailure.rethrow();
    return *caller.outcome;
}
