#include "ui/envelope_frames.h"

#include "envelope/quick_envelope_options.h"

EnvelopeFrames::EnvelopeFrames(Done done)
    : done(std::move(done)), worker([this] { work(); })
{
}

EnvelopeFrames::~EnvelopeFrames()
{
    {
        std::lock_guard lock(mutex);
        stopping = true;
        waiting.reset();
    }
    wake.notify_one();
    worker.join();
}

void EnvelopeFrames::ask(const RunSettings& settings, Limits limits)
{
    {
        std::lock_guard lock(mutex);
        waiting = Request{settings, limits, ++lastAsked};
    }
    wake.notify_one();
}

void EnvelopeFrames::forget()
{
    std::lock_guard lock(mutex);
    waiting.reset();
    forgottenUpTo = lastAsked;
}

bool EnvelopeFrames::busy() const
{
    std::lock_guard lock(mutex);
    return lastHandedOver < lastAsked && forgottenUpTo < lastAsked;
}

void EnvelopeFrames::work()
{
    for (;;) {
        std::unique_lock lock(mutex);
        wake.wait(lock, [this] { return stopping || waiting; });
        if (stopping)
            return;
        const Request request = *std::exchange(waiting, std::nullopt);
        lock.unlock();

        const EnvelopeOptions options =
            request.limits == Limits::Quick ? quickEnvelopeOptions() : EnvelopeOptions{};
        EnvelopeRun run = computeEnvelope(request.settings, options);

        lock.lock();
        finished.emplace(request.serial, Frame{request.settings, request.limits, std::move(run)});
        if (std::exchange(handOverPosted, true))
            continue;
        lock.unlock();
        QMetaObject::invokeMethod(&receiver, [this] { handOver(); }, Qt::QueuedConnection);
    }
}

void EnvelopeFrames::handOver()
{
    std::unique_lock lock(mutex);
    handOverPosted = false;
    if (!finished)
        return;
    auto [serial, frame] = std::move(*std::exchange(finished, std::nullopt));
    if (serial <= forgottenUpTo)
        return;
    lastHandedOver = serial;
    lock.unlock();
    done(frame);
}
