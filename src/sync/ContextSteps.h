#pragma once

#include <QObject>
#include <atomic>
#include <functional>

// Runs the parts of a sync that read or write the store's context on the context's own
// thread (the GUI thread), one short step at a time, while the sync itself waits on its
// thread for each step's end. Between steps the GUI thread turns its event loop, so the
// screens stay live and the user may edit and save: a step must look again at what it
// relies on. Called on the context's thread (as tests do), a step runs at once.
class ContextSteps
{
public:
    // `cancelled`, when given, ends the wait for a step that has not started yet: the
    // program is closing and the context's thread no longer turns its event loop.
    explicit ContextSteps(QObject &context, const std::atomic_bool *cancelled = nullptr)
        : m_context(context), m_cancelled(cancelled)
    {
    }

    // Runs `step` on the context's thread and waits for it; false when it was cancelled
    // before it began.
    bool run(const std::function<void()> &step) const;

private:
    QObject &m_context;
    const std::atomic_bool *m_cancelled;
};
