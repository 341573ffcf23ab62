#pragma once

#include <QCoreApplication>
#include <QQuickWindow>

#include <cstdio>
#include <ctime>

// Start-up is timed from outside, by a program that starts this one: with
// KITHBOOK_REPORT_FIRST_FRAME set, the window's first frame prints
// "First frame <nanoseconds of CLOCK_MONOTONIC>" and the program quits. Header-only, so the
// plain window the start-up benchmark compares with reports the same way.

inline long long monotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

inline void reportFirstFrameWhenAsked(QQuickWindow &window)
{
    if (qEnvironmentVariableIsEmpty("KITHBOOK_REPORT_FIRST_FRAME"))
        return;
    // Direct: the render thread swaps, and the time is read there, before the GUI thread
    // gets round to it.
    QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window,
        [] {
            std::printf("First frame %lld\n", monotonicNanoseconds());
            std::fflush(stdout);
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
        },
        Qt::ConnectionType(Qt::DirectConnection | Qt::SingleShotConnection));
}
