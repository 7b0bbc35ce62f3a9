#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include <QObject>

#include "envelope/envelope.h"

// The exact envelope of one slider position after another, computed on a
// thread of its own so that the window never waits for one. A position asked
// for while another is computed waits in place of any that waited before it:
// positions the slider has already left are dropped unseen. Each finished
// envelope is handed to `done` on the window thread; when several finish
// before the window thread gets to them, only the newest is handed over.
class EnvelopeFrames {
public:
    struct Frame {
        RunSettings settings;
        // Computed with the default options, as the envelope that is kept;
        // otherwise with the quick ones that a frame of a moving slider uses.
        bool kept = false;
        EnvelopeRun run;
    };
    using Done = std::function<void(const Frame&)>;

    explicit EnvelopeFrames(Done done);
    // Waits for the envelope being computed, if any.
    ~EnvelopeFrames();
    EnvelopeFrames(const EnvelopeFrames&) = delete;
    EnvelopeFrames& operator=(const EnvelopeFrames&) = delete;

    void ask(const RunSettings& settings, bool kept);
    // Drops what waits, and what is being computed when it finishes.
    void forget();
    // True from an ask until its envelope, or a later one's, is handed over
    // or forgotten.
    bool busy() const;

private:
    struct Request {
        RunSettings settings;
        bool kept;
        unsigned long serial;
    };
    void work();
    void handOver();

    Done done;
    QObject receiver;  // on the window thread: hand-overs posted to it die with it
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::optional<Request> waiting;
    std::optional<std::pair<unsigned long, Frame>> finished;
    bool handOverPosted = false;
    bool stopping = false;
    unsigned long lastAsked = 0;
    unsigned long forgottenUpTo = 0;
    unsigned long lastHandedOver = 0;
    std::thread worker;
};
