/*
 * Sends a line to the installed sink, or as UTF-8 to standard output.
 */
#include "common/Log.h"

#include <cstdio>

namespace {
LogSink &currentSink()
{
    // Built on first use, so logging during static initialisation finds it ready.
    static LogSink sink;
    return sink;
}
} // namespace

void logLine(const QString &line)
{
    if (const LogSink &sink = currentSink()) {
        sink(line);
        return;
    }
    const QByteArray utf8 = line.toUtf8();
    std::fwrite(utf8.constData(), 1, size_t(utf8.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void setLogSink(LogSink sink)
{
    currentSink() = std::move(sink);
}
