#pragma once

#include <QByteArray>
#include <QFile>
#include <functional>
#include <malloc.h>

// A field of /proc/self/status in kB, or -1.
inline qint64 statusKilobytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').constFirst().toLongLong();
    return -1;
}

// How many MB running `work` once raises the peak resident memory above the current one
// (Linux's VmHWM, reset through /proc/self/clear_refs, after glibc has handed freed heap back).
inline double peakExtraMegabytes(const std::function<void()> &work)
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (!clearRefs.open(QIODevice::WriteOnly) || clearRefs.write("5") != 1)
        return -1;
    clearRefs.close();
    malloc_trim(0); // hand freed heap back, so that reusing it counts as new memory
    const qint64 before = statusKilobytes("VmRSS:");
    work();
    return double(statusKilobytes("VmHWM:") - before) / 1024;
}
