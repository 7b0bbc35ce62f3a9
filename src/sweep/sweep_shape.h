#pragma once

// How a sweep spreads its points over the processor: the threads that compute
// points (the calling thread and threads − 1 helpers), and the points in
// flight on each thread, whose root searches run side by side. The results
// never depend on it, to the last bit.
struct SweepShape {
    // Measured best on one thread (bench/sweep_bench.cpp, SweepLanes): the
    // searches run four to a vector, and with three vectors under way the
    // divisions of one no longer wait for those of another; more gain
    // little.
    static constexpr int bestLanes = 12;
    static constexpr int maxLanes = 16;

    int threads = 1;
    int lanes = bestLanes;
};

// Every processor the calling thread may run on, each with the best number of
// lanes.
SweepShape allCores();
