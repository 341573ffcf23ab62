#include "shell/AfterFirstFrame.h"

#include <QTimer>

#include <memory>
#include <utility>

void afterFirstFrame(QQuickWindow &window, std::function<void()> work, std::chrono::milliseconds latest)
{
    // Owned by the window: nothing runs for a window that has gone.
    auto *waiting = new QTimer(&window);
    waiting->setSingleShot(true);
    const auto once = [waiting, done = std::make_shared<bool>(false), work = std::move(work)] {
        // Further frames may already be queued behind the first.
        if (std::exchange(*done, true))
            return;
        waiting->deleteLater();
        work();
    };
    QObject::connect(waiting, &QTimer::timeout, waiting, once);
    // The render thread swaps; queued to the timer, the work runs on the GUI thread.
    QObject::connect(&window, &QQuickWindow::frameSwapped, waiting, once, Qt::QueuedConnection);
    waiting->start(latest);
}
