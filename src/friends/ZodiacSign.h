#pragma once

#include <QDateTime>
#include <QString>

// The star sign of a birthday, read as month and day in the local time zone; "Unknown" for
// a month or day number outside the calendar (February counts to 29).
QString zodiacSign(const QDateTime &birthday);
QString zodiacSign(int month, int day);
