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
    // The quick options of a frame while a slider moves, or the defaults of
    // the envelope that stays once it has stopped.
    enum class Limits { Quick, Default };
    struct Frame {
        RunSettings settings;
        Limits limits;
        EnvelopeRun run;
    };
    using Done = std::function<void(const Frame&)>;

    explicit EnvelopeFrames(Done done);
    // Waits for the envelope being computed, if any.
    ~EnvelopeFrames();
    EnvelopeFrames(const EnvelopeFrames&) = delete;
    EnvelopeFrames& operator=(const EnvelopeFrames&) = delete;

    void ask(const RunSettings& settings, Limits limits);
    // Drops what waits, and what is being computed when it finishes.
    void forget();
    // True from an ask until its envelope, or a later one's, is handed over
    // or forgotten.
    bool busy() const;

private:
    struct Request {
        RunSettings settings;
        Limits limits;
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
