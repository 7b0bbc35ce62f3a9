// Prints every stored double of a sweep as its 64 bits, so that a comparison
// with another implementation sees differences below the CSV's five decimals.
#include <bit>
#include <cinttypes>
#include <cstdio>
#include <string_view>
#include <vector>

#include "cli/cli_arguments.h"
#include "sweep/sweep.h"

int main(int argc, char** argv)
{
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const auto parsed = parseArguments(args);
    if (const auto* error = std::get_if<ArgumentError>(&parsed)) {
        std::fprintf(stderr, "sweep_bits: %s\n", error->message.c_str());
        return 2;
    }
    RunSettings settings = std::get<SweepRequest>(parsed).settings;
    const SweepRun run = runSweep(settings);
    const SweepResult& r = run.pass.result;
    for (std::size_t i = 0; i < r.divX1.size(); ++i) {
        std::printf("%zu", i);
        for (const auto* series : {&r.divX1, &r.divX2, &r.divY1, &r.divY2, &r.Pressure, &r.Temperature})
            std::printf(" %016" PRIx64, std::bit_cast<std::uint64_t>((*series)[i]));
        std::printf("\n");
    }
    if (run.outcome.status == SweepOutcome::Status::Failed)
        std::printf("failed at point %d\n", run.outcome.point);
    else
        std::printf("completed\n");
    return 0;
}
