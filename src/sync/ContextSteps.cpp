#include "sync/ContextSteps.h"

#include <QThread>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

// What the waiting thread and the step share; it outlives whichever ends first.
struct StepState
{
    std::mutex mutex;
    std::condition_variable finished;
    bool started = false;
    bool done = false;
    bool abandoned = false;
};

} // namespace

bool ContextSteps::run(const std::function<void()> &step) const
{
    if (QThread::currentThread() == m_context.thread()) {
        step();
        return true;
    }
    auto state = std::make_shared<StepState>();
    QMetaObject::invokeMethod(
        &m_context,
        [state, &step] {
            {
                std::lock_guard lock(state->mutex);
                if (state->abandoned)
                    return; // the sync stopped waiting: `step` is gone
                state->started = true;
            }
            step();
            std::lock_guard lock(state->mutex);
            state->done = true;
            state->finished.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(state->mutex);
    while (!state->done) {
        // A step that has begun runs to its end; one still waiting is given up on cancel.
        if (!state->started && m_cancelled && m_cancelled->load()) {
            state->abandoned = true;
            return false;
        }
        state->finished.wait_for(lock, std::chrono::milliseconds(50));
    }
    return true;
}
