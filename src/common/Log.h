#pragma once

#include <QString>
#include <functional>

// The program's fixed log lines go to standard output, one per line, flushed at once so
// that they interleave correctly with anything else the process prints.
void logLine(const QString &line);

// Tests capture log lines by installing a sink; an empty function restores standard output.
using LogSink = std::function<void(const QString &)>;
void setLogSink(LogSink sink);
