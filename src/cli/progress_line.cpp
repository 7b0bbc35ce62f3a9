#include "cli/progress_line.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <utility>

#include <unistd.h>

namespace {

constexpr int barWidth = 30;
constexpr int minimumBarWidth = 10;
constexpr long long estimateShare = 50;

// Back to the start of the line, and the line erased.
constexpr char eraseLine[] = "\r\x1b[K";

// Whether a line is on the terminal, for the signal handler: set and cleared
// on the thread that draws, read on whichever thread takes the signal.
std::atomic<bool> lineShown{false};

void eraseLineAndEnd(int signal)
{
    // Nothing more to do when the terminal is gone.
    if (lineShown.load()) {
        [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, eraseLine, sizeof eraseLine - 1);
    }
    ::raise(signal);
}

// m:ss, or h:mm:ss from an hour on.
std::string clockText(std::chrono::steady_clock::duration d)
{
    const long long seconds = std::chrono::duration_cast<std::chrono::seconds>(d).count();
    char text[32];
    if (seconds >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", seconds / 60, seconds % 60);
    return text;
}

}

std::string progressLine(long long stored, long long points, std::chrono::steady_clock::duration elapsed,
                         int columns)
{
    std::string text = std::to_string(stored) + " / " + std::to_string(points) + " points, " + clockText(elapsed)
        + " elapsed";
    // The first points say little of the pace: the first one, a pure
    // component, is often the slowest, and on several threads points are
    // stored in bursts. Until a fiftieth of the points is stored, no estimate.
    if (stored > 0 && stored * estimateShare >= points) {
        const double share = static_cast<double>(points - stored) / static_cast<double>(stored);
        text += ", " + clockText(std::chrono::duration_cast<std::chrono::steady_clock::duration>(elapsed * share))
            + " left";
    }
    const int room = std::max(columns - 1, 0);
    const int textWidth = static_cast<int>(text.size());
    // "[", the bar, "] ": a bar narrower than minimumBarWidth says too little.
    const int barRoom = std::min(room - textWidth - 3, barWidth);
    if (barRoom < minimumBarWidth)
        return text.substr(0, static_cast<std::size_t>(room));
    const auto filled = static_cast<std::size_t>(stored * barRoom / points);
    return "[" + std::string(filled, '#') + std::string(static_cast<std::size_t>(barRoom) - filled, '-') + "] " + text;
}

TerminalProgress::TerminalProgress(std::ostream& terminal, int div, std::function<int()> columns)
    : terminal(terminal), points(div + 1LL), columns(std::move(columns)), erasedOnSignal(eraseLineAndEnd)
{
}

TerminalProgress::~TerminalProgress()
{
    lineShown = false;
    if (drawn)
        terminal << eraseLine << std::flush;
}

bool TerminalProgress::report(int i)
{
    const auto now = std::chrono::steady_clock::now();
    if (now < nextDraw)
        return true;
    nextDraw = now + redrawInterval;
    // Shown before it is written: a signal in the middle erases what was.
    lineShown = true;
    terminal << "\r" << progressLine(i + 1LL, points, now - start, columns()) << "\x1b[K" << std::flush;
    drawn = true;
    return true;
}
