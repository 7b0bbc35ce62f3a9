#include "sweep/sweep.h"

SweepOutcome sweep(SweepPass& pass, const RunSettings& settings, SweepProgress* progress)
{
    return settings.TypeSelect == constantPressure
        ? sweepConstantPressure(pass, settings, progress)
        : sweepConstantTemperature(pass, settings, progress);
}

SweepRun runSweep(RunSettings& settings, SweepProgress* progress)
{
    SweepRun run{setUp(settings), {}};
    run.outcome = sweep(run.pass, settings, progress);
    return run;
}
