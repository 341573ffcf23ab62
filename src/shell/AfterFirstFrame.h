#pragma once

#include <QQuickWindow>

#include <chrono>
#include <functional>

// Start-up work that can wait for the window: `work` runs once, on the GUI thread, after
// `window` has shown its first frame, so that it does not compete with that frame for the
// processor and the disk. A window that is never drawn (hidden, or on a screen that never
// shows it) still gets the work done, `latest` after this call.
void afterFirstFrame(QQuickWindow &window, std::function<void()> work,
                     std::chrono::milliseconds latest = std::chrono::seconds(3));
