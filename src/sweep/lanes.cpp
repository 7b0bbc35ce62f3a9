#include "sweep/lanes.h"

#include <array>
#include <bit>
#include <memory>
#include <span>
#include <utility>

#include "model/eq_solver.h"
#include "model/vector_searches.h"
#include "sweep/sweep_shape.h"

namespace {

struct InFlight {
    Lane lane;
    std::size_t point = 0;
    long long passes = 0;  // of the point's searches that are over
    std::optional<Computation<ComputedPoint>> computation;
    // Its search runs in lane index % L of searches[index / L], L lanes to a
    // vector.
    bool inVectors = false;
};

template <class Values>
class LaneRunner {
    using Searches = EqSolver::VectorSearches<Values>;
    static constexpr int lanesPerVector = Searches::lanes;
    static constexpr std::size_t vectorGroups = (SweepShape::maxLanes + lanesPerVector - 1) / lanesPerVector;

public:
    LaneRunner(std::span<InFlight> lanes, LaneWork& work)
        : lanes(lanes), groups((lanes.size() + lanesPerVector - 1) / lanesPerVector), work(work)
    {
    }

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
                searchAlone<fusedMultiplyAdd>(*alone);
            } else if (work.waitedForPointAlone()) {
                continue;
            } else {
                searchUntilOneIsOver<fusedMultiplyAdd>();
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
                enterVectors(f);
            }
        }
    }

    InFlight* wantedAlone()
    {
        const LaneWork::Alone alone = work.alone();
        for (InFlight& f : lanes)
            if (f.lane.waiting && f.point == alone.point && f.passes + searchPasses(f) > alone.passes)
                return &f;
        return nullptr;
    }

    Searches& vectorOf(const InFlight& f) { return searches[index(f) / lanesPerVector]; }
    int laneOf(const InFlight& f) const { return static_cast<int>(index(f) % lanesPerVector); }
    std::size_t index(const InFlight& f) const { return static_cast<std::size_t>(&f - lanes.data()); }

    long long searchPasses(const InFlight& f)
    {
        return f.inVectors ? vectorOf(f).passes(laneOf(f)) : f.lane.search.passes;
    }

    // A search that has a pass to make joins the vectors; one whose loop test
    // failed at once waits to be settled.
    void enterVectors(InFlight& f)
    {
        if (!f.lane.waiting || !f.lane.search.searching)
            return;
        vectorOf(f).start(laneOf(f), f.lane.search);
        f.inVectors = true;
    }

    void leaveVectors(InFlight& f)
    {
        f.lane.search = vectorOf(f).take(laneOf(f));
        f.inVectors = false;
    }

    // The point's search on its own, as fast as one search goes.
    template <bool fusedMultiplyAdd>
    [[gnu::always_inline]] void searchAlone(InFlight& f)
    {
        if (f.inVectors)
            leaveVectors(f);
        EqSolver::Search& search = f.lane.search;
        while (search.searching)
            EqSolver::pass<fusedMultiplyAdd>(search);
    }

    // One pass of every search under way, side by side, until one of them is
    // over.
    template <bool fusedMultiplyAdd>
    [[gnu::always_inline]] void searchUntilOneIsOver()
    {
        for (const InFlight& f : lanes)
            if (f.lane.waiting && !f.inVectors)
                return;
        unsigned ended = passesUntilOneIsOver<fusedMultiplyAdd>();
        for (; ended != 0; ended &= ended - 1)
            leaveVectors(lanes[static_cast<std::size_t>(std::countr_zero(ended))]);
    }

    // Passes of all vectors side by side until a search is over; the number
    // of vectors known to the compiler, so that their values stay in
    // registers.
    template <bool fusedMultiplyAdd, std::size_t Groups = 1>
    [[gnu::always_inline]] unsigned passesUntilOneIsOver()
    {
        if constexpr (Groups < vectorGroups)
            if (groups != Groups)
                return passesUntilOneIsOver<fusedMultiplyAdd, Groups + 1>();
        unsigned ended = 0;
        while (ended == 0)
            ended = EqSolver::passSideBySide<fusedMultiplyAdd, Groups>(searches.data());
        return ended;
    }

    void resumeSettled()
    {
        for (InFlight& f : lanes) {
            if (!f.lane.waiting || f.inVectors)
                continue;
            f.passes += f.lane.search.passes;
            std::exchange(f.lane.waiting, nullptr)->settle(f.lane.search);
            f.lane.resume.resume();
            finishIfDone(f);
            enterVectors(f);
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
    std::size_t groups;
    std::array<Searches, vectorGroups> searches;
    LaneWork& work;
    int busy = 0;
};

using ExactPowers::Eight;
using ExactPowers::Four;

// Compiled for exactly what EqSolver::hasEightLanes() asks of the processor.
// Vectors of eight are aligned to 64 bytes, and AddressSanitizer's frames for
// finding a use after return align to 32 only: its frame is left as the
// compiler lays it out (the four-lane runner, the same code, stays checked).
[[gnu::target("avx512f,fma"), gnu::no_sanitize_address]] void runInEightLanes(LaneRunner<Eight>& runner)
{
    runner.run<true>();
}

[[gnu::target("fma")]] void runWithFusedMultiplyAdd(LaneRunner<Four>& runner) { runner.run<true>(); }

void runWithoutFusedMultiplyAdd(LaneRunner<Four>& runner) { runner.run<false>(); }

}

void runLanes(int lanes, SearchVectors vectors, LaneWork& work)
{
    std::array<InFlight, SweepShape::maxLanes> inFlight;
    const std::span<InFlight> used = std::span<InFlight>(inFlight).first(static_cast<std::size_t>(lanes));
    if (vectors == SearchVectors::widest && EqSolver::hasEightLanes()) {
        // On the heap, aligned for its vectors wherever the stack is not.
        const auto runner = std::make_unique<LaneRunner<Eight>>(used, work);
        runInEightLanes(*runner);
    } else {
        LaneRunner<Four> runner(used, work);
        if (EqSolver::hasFusedMultiplyAdd())
            runWithFusedMultiplyAdd(runner);
        else
            runWithoutFusedMultiplyAdd(runner);
    }
}
