#pragma once

// The vectors whose lanes hold the root searches side by side: the widest the
// processor has (eight doubles with AVX-512, else four), or four wherever, so
// that both can be compared on one machine.
enum class SearchVectors { widest, fourLanes };

// How a sweep spreads its points over the processor: the threads that compute
// points (the calling thread and threads − 1 helpers), the points in flight on
// each thread, whose root searches run side by side, and the vectors that
// hold them. The results never depend on it, to the last bit.
struct SweepShape {
    // Measured best on one thread (bench/sweep_bench.cpp, SweepLanes): three
    // vectors under way, so that the divisions of one no longer wait for
    // those of another; more gain little. Twelve lanes in vectors of four,
    // 24 in vectors of eight.
    static int bestLanes(SearchVectors vectors = SearchVectors::widest);
    static constexpr int maxLanes = 32;

    int threads = 1;
    int lanes = bestLanes();
    SearchVectors vectors = SearchVectors::widest;
};

// Every processor the calling thread may run on, each with the best number of
// lanes.
SweepShape allCores();
