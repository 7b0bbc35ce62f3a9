#include "sweep/sweep_shape.h"

#include <sched.h>

#include <algorithm>
#include <thread>

#include "model/eq_solver.h"

int SweepShape::bestLanes(SearchVectors vectors)
{
    return vectors == SearchVectors::widest && EqSolver::hasEightLanes() ? 24 : 12;
}

SweepShape allCores()
{
    // The processors this thread may run on (taskset, a container's CPU set),
    // not every one the machine has: more threads than those only take turns.
    cpu_set_t allowed;
    const int processors = ::sched_getaffinity(0, sizeof allowed, &allowed) == 0
        ? CPU_COUNT(&allowed)
        : static_cast<int>(std::thread::hardware_concurrency());
    return {std::max(processors, 1), SweepShape::bestLanes()};
}
