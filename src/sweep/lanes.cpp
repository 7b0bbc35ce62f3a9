#include "sweep/lanes.h"

#include <array>
#include <span>
#include <utility>

#include "model/eq_solver.h"
#include "sweep/sweep_shape.h"

namespace {

struct InFlight {
    Lane lane;
    std::size_t point = 0;
    long long passes = 0;  // of the point's searches that are over
    std::optional<Computation<ComputedPoint>> computation;
};

class LaneRunner {
public:
    LaneRunner(std::span<InFlight> lanes, LaneWork& work) : lanes(lanes), work(work) {}

    template <bool fusedMultiplyAdd>
    [[gnu::always_inline]] void run()
    {
        for (;;) {
            fillFreeLanes();
            if (!work.carryOn(busy))
                return;
            if (busy == 0)
                continue;
            if (InFlight* alone = wantedAlone()) {
                work.runningAlone(alone->point);
                searchUntilOneIsOver<fusedMultiplyAdd>(std::span(alone, 1));
            } else if (work.waitedForPointAlone()) {
                continue;
            } else {
                searchUntilOneIsOver<fusedMultiplyAdd>(lanes);
            }
            resumeSettled();
        }
    }

private:
    void fillFreeLanes()
    {
        for (InFlight& f : lanes) {
            while (!f.computation) {
                std::optional<LaneWork::Started> started = work.take();
                if (!started)
                    return;
                f.point = started->point;
                f.passes = 0;
                f.computation.emplace(std::move(started->computation));
                ++busy;
                f.computation->startIn(&f.lane);
                finishIfDone(f);
            }
        }
    }

    InFlight* wantedAlone()
    {
        const LaneWork::Alone alone = work.alone();
        for (InFlight& f : lanes)
            if (f.lane.waiting && f.point == alone.point && f.passes + f.lane.search.passes > alone.passes)
                return &f;
        return nullptr;
    }

    // One pass of every search under way, in turn, until one of them is over.
    template <bool fusedMultiplyAdd>
    [[gnu::always_inline]] void searchUntilOneIsOver(std::span<InFlight> searching)
    {
        bool anyOver = false;
        while (!anyOver) {
            for (InFlight& f : searching) {
                if (!f.lane.waiting)
                    continue;
                EqSolver::Search& search = f.lane.search;
                if (search.searching)
                    EqSolver::pass<fusedMultiplyAdd>(search);
                anyOver |= !search.searching;
            }
        }
    }

    void resumeSettled()
    {
        for (InFlight& f : lanes) {
            if (!f.lane.waiting || f.lane.search.searching)
                continue;
            f.passes += f.lane.search.passes;
            std::exchange(f.lane.waiting, nullptr)->settle(f.lane.search);
            f.lane.resume.resume();
            finishIfDone(f);
        }
    }

    void finishIfDone(InFlight& f)
    {
        if (!f.computation->done())
            return;
        work.finished(f.point, std::move(f.computation->result()));
        f.computation.reset();
        --busy;
    }

    std::span<InFlight> lanes;
    LaneWork& work;
    int busy = 0;
};

[[gnu::target("fma")]] void runWithFusedMultiplyAdd(LaneRunner& runner) { runner.run<true>(); }

void runWithoutFusedMultiplyAdd(LaneRunner& runner) { runner.run<false>(); }

}

void runLanes(int lanes, LaneWork& work)
{
    std::array<InFlight, SweepShape::maxLanes> inFlight;
    LaneRunner runner(std::span<InFlight>(inFlight).first(static_cast<std::size_t>(lanes)), work);
    if (EqSolver::hasFusedMultiplyAdd())
        runWithFusedMultiplyAdd(runner);
    else
        runWithoutFusedMultiplyAdd(runner);
}
