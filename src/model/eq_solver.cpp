#include "model/eq_solver.h"

namespace EqSolver {
namespace {

template <bool fusedMultiplyAdd>
[[gnu::always_inline]] inline void runToEnd(Search& search)
{
    while (search.searching)
        pass<fusedMultiplyAdd>(search);
}

[[gnu::target("fma")]] void runWithFusedMultiplyAdd(Search& search) { runToEnd<true>(search); }

void runWithoutFusedMultiplyAdd(Search& search) { runToEnd<false>(search); }

}

bool hasFusedMultiplyAdd()
{
    // Possibly asked before main(), so the processor's features are read
    // first.
    __builtin_cpu_init();
    static const bool has = __builtin_cpu_supports("fma");
    return has;
}

bool hasEightLanes()
{
    // The runtime's test also asks the operating system whether it saves
    // the AVX-512 registers.
    __builtin_cpu_init();
    static const bool has = __builtin_cpu_supports("avx512f") && hasFusedMultiplyAdd();
    return has;
}

double solver(CalcState& s)
{
    Search search = startSearch(s);
    if (hasFusedMultiplyAdd())
        runWithFusedMultiplyAdd(search);
    else
        runWithoutFusedMultiplyAdd(search);
    return finishSearch(s, search);
}

}
