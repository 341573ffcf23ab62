#include "common/Clock.h"

#include "common/DateComponents.h"

QDateTime dateFromComponents(int year, int month, int day, int hour, int minute)
{
    const DateComponents normal = DateComponents{year, month, day, hour, minute}.normalized();
    // Built from the wall-clock time, not by adding seconds, so 09:00 stays 09:00 on
    // days when daylight-saving time changes.
    return QDateTime(QDate(normal.year, normal.month, normal.day), QTime(normal.hour, normal.minute));
}
