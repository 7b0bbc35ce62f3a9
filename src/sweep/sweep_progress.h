#pragma once

// Receives the index of each point that a sweep has stored (after its
// fall-backs). Returning false asks the sweep to stop: the pass then ends as
// cancelled, not as failed.
class SweepProgress {
public:
    virtual ~SweepProgress() = default;
    virtual bool report(int i) = 0;
};
