#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Picture formats that phones and cameras save but that no decoder here reads (HEIC, AVIF,
// ...), told by their first bytes, so that the user learns what the file is rather than that
// it is no picture at all. Where a decoder for one of them is installed, it is read instead.

// The first bytes that unreadableFormatProblem() looks at.
inline constexpr int kFormatSignatureBytes = 32;

// "This is a HEIC picture, which Kithbook can't open yet." for data in such a format (only
// its first kFormatSignatureBytes bytes are needed); empty for any other data.
QString unreadableFormatProblem(const QByteArray &head);

// File name patterns of those formats, lower and upper case, so that the photo library
// lists such files and picking one says what it is.
QStringList unreadableFormatPatterns();
