#pragma once

#include <cstddef>
#include <optional>

#include "sweep/computation.h"
#include "sweep/computed_point.h"
#include "sweep/sweep_shape.h"

// Where one thread's lanes take their points from and hand them back to.
class LaneWork {
public:
    struct Started {
        std::size_t point;
        Computation<ComputedPoint> computation;
    };

    virtual ~LaneWork() = default;
    // The computation of a point for a free lane; none for now.
    virtual std::optional<Started> take() = 0;
    virtual void finished(std::size_t point, ComputedPoint&& computed) = 0;
    // The point that is to run alone on its thread, the other lanes waiting,
    // once it has made more than so many root-finder passes.
    struct Alone {
        std::size_t point;
        long long passes;
    };
    virtual Alone alone() const = 0;
    // This thread runs that point alone now. While it does, no other thread
    // computes: a point that runs long usually fails, and what the others
    // computed would only be dropped.
    virtual void runningAlone(std::size_t point) = 0;
    // Waits while another thread runs the next point alone; false when none
    // does.
    virtual bool waitedForPointAlone() = 0;
    // Asked between rounds of searches; false ends the thread's work and drops
    // the points in flight. With no lane busy it may wait for work.
    virtual bool carryOn(int busy) = 0;
};

// Computes up to lanes points at once on this thread. The root searches of all
// of them advance a pass at a time side by side, eight or four to a vector
// (EqSolver::VectorSearches), so that one instruction serves several points
// and the processor overlaps the chains of divisions of different vectors;
// each computation resumes when its search is over. Everything else of a
// point runs as it stands in its computation. A point that the work wants
// alone runs as fast as it would without lanes.
void runLanes(int lanes, SearchVectors vectors, LaneWork& work);
