// The birthday calendar as calendars read it: libical itself, and Python's icalendar as a
// reader of another make. Each event repeats yearly on the birthday (29 February on the
// last day of February) under the friend's identifier.
#include "platform/calendar/BirthdayCalendar.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <libical/ical.h>

using namespace Qt::StringLiterals;

// Writes four fixed birthdays with birthdayCalendar::calendar() and has two independent parsers
// read the text back. libicalReading() goes through libical and expands each rule into dates,
// while a Python script run as a separate process prints the parts of the rule itself. Both reduce
// an event to one line with bars between its fields, so a whole calendar is compared as a list of
// strings, order included. Fixed identifiers and a fixed time stamp keep the output the same from
// run to run.
Q_DECLARE_METATYPE(BirthdayComponents)

namespace {

// Passed in instead of the current time, so that the DTSTAMP line can be compared literally.
const QDateTime kStamp(QDate(2026, 3, 3), QTime(9, 0), Qt::UTC);

// One event for each case: a known year, no year with characters iCalendar must escape, and 29
// February with and without a year.
const QList<BirthdayEvent> kEvents = {
    {QUuid(u"{11111111-2222-4333-8444-555555555555}"_s), u"Anna Lee"_s, {1985, 4, 15}},
    {QUuid(u"{66666666-7777-4888-9999-aaaaaaaaaaaa}"_s), u"Zo\u00eb; M\u00fcller, Jr."_s, {std::nullopt, 12, 9}},
    {QUuid(u"{bbbbbbbb-cccc-4ddd-8eee-ffffffffffff}"_s), u"Leap Lea"_s, {1980, 2, 29}},
    {QUuid(u"{01234567-89ab-4cde-8f01-23456789abcd}"_s), u"Yearless Leap"_s, {std::nullopt, 2, 29}},
};

// Each event as "uid|title|first date|next three dates from 2026", in the file's order.
QStringList libicalReading(const QByteArray &text)
{
    // Text is copied into QString as it is read, because the strings libical returns belong to the
    // component or to its own temporary buffers, and the component is freed at the end.
    QStringList events;
    icalcomponent *calendar = icalparser_parse_string(text.constData());
    if (!calendar)
        return {u"no calendar"_s};
    for (icalcomponent *event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); event;
         event = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        const icaltimetype start = icalcomponent_get_dtstart(event);
        const icalproperty *rule = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY);
        QStringList dates;
        // An event without a rule, or one that starts at a time of day instead of a date, keeps an
        // empty list of dates, and so fails to match.
        if (rule && start.is_date) {
            icalrecur_iterator *iterator = icalrecur_iterator_new(icalproperty_get_rrule(rule), start);
            icaltimetype from = icaltime_null_date();
            // Expansion is moved to 1 January 2026, so a birthday in 1985 yields its next three
            // dates without stepping through forty years.
            from.year = 2026;
            from.month = 1;
            from.day = 1;
            icalrecur_iterator_set_start(iterator, from);
            for (int i = 0; i < 3; ++i)
                dates.append(QString::fromLatin1(icaltime_as_ical_string(icalrecur_iterator_next(iterator))));
            // The iterator belongs to the caller and is released for each event, separately from
            // the calendar.
            icalrecur_iterator_free(iterator);
        }
        events.append(QStringList{QString::fromUtf8(icalcomponent_get_uid(event)),
                                  QString::fromUtf8(icalcomponent_get_summary(event)),
                                  QString::fromLatin1(icaltime_as_ical_string(start)), dates.join(u',')}
                          .join(u'|'));
    }
    icalcomponent_free(calendar);
    return events;
}

} // namespace

// The title is tested by itself first, then the whole calendar through each of the two readers.
class TestBirthdayCalendar : public QObject
{
    Q_OBJECT

private slots:
    void titles_data()
    {
        QTest::addColumn<BirthdayComponents>("birthday");
        QTest::addColumn<QString>("expected");
        // The title names the birth year and not an age, since one repeating event has the same
        // title every year.
        QTest::newRow("year known") << BirthdayComponents{1985, 4, 15} << u"Anna's birthday (born 1985)"_s;
        QTest::newRow("no year, so no age") << BirthdayComponents{std::nullopt, 4, 15} << u"Anna's birthday"_s;
    }

    void titles()
    {
        QFETCH(BirthdayComponents, birthday);
        QFETCH(QString, expected);
        QCOMPARE(birthdayCalendar::title({QUuid::createUuid(), u"Anna"_s, birthday}), expected);
    }

    void libicalReadsEveryBirthdayBack()
    {
        const QByteArray text = birthdayCalendar::calendar(kEvents, kStamp);
        // Events without a year start in 2000, a leap year, so 29 February exists there too. For
        // both leap birthdays the dates run 28 February in 2026 and 2027, then 29 February in
        // 2028.
        QCOMPARE(
            libicalReading(text),
            (QStringList{
                u"11111111-2222-4333-8444-555555555555|Anna Lee's birthday (born 1985)|19850415|20260415,20270415,20280415"_s,
                u"66666666-7777-4888-9999-aaaaaaaaaaaa|Zo\u00eb; M\u00fcller, Jr.'s birthday|20001209|20261209,20271209,20281209"_s,
                u"bbbbbbbb-cccc-4ddd-8eee-ffffffffffff|Leap Lea's birthday (born 1980)|19800229|20260228,20270228,20280229"_s,
                u"01234567-89ab-4cde-8f01-23456789abcd|Yearless Leap's birthday|20000229|20260228,20270228,20280229"_s,
            }));
        // These look at the raw text, where a lenient parser could hide a difference. The line
        // break straight after YEARLY shows that an ordinary birthday carries no further rule
        // parts.
        QVERIFY(text.contains("DTSTART;VALUE=DATE:19850415\r\n"));
        QVERIFY(text.contains("RRULE:FREQ=YEARLY\r\n"));
        QVERIFY(text.contains("DTSTAMP:20260303T090000Z\r\n"));
    }

    void anotherReaderReadsTheSame()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(u"birthdays.ics"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(birthdayCalendar::calendar(kEvents, kStamp));
        // Closing writes out what is buffered, so the other process finds the whole file.
        file.close();

        // With -c the script sees the path as sys.argv[1]. It prints one line for each event,
        // leaving a field empty where the rule has no BYMONTH or BYMONTHDAY.
        QProcess python;
        // Debian's Python, which has python3-icalendar (not one of a user's own).
        python.start(u"/usr/bin/python3"_s,
                     {u"-c"_s, uR"(
import sys, icalendar
calendar = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())
for event in calendar.walk('VEVENT'):
    rule = event['RRULE']
    print('|'.join([str(event['UID']), str(event['SUMMARY']), event['DTSTART'].dt.isoformat(),
                    ','.join(rule['FREQ']), ','.join(str(m) for m in rule.get('BYMONTH', [])),
                    ','.join(str(d) for d in rule.get('BYMONTHDAY', []))]))
)"_s,
                      path});
        QVERIFY(python.waitForFinished(30000));
        // Python exits with a nonzero code on an uncaught exception, and its traceback becomes the
        // failure message.
        QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
        // Trimming removes the newline after the last event, which would otherwise add an empty
        // fifth entry. The leap birthdays show month 2 and day -1, the last day of that month; the
        // others end in two empty fields.
        QCOMPARE(
            QString::fromUtf8(python.readAllStandardOutput()).trimmed().split(u'\n'),
            (QStringList{
                u"11111111-2222-4333-8444-555555555555|Anna Lee's birthday (born 1985)|1985-04-15|YEARLY||"_s,
                u"66666666-7777-4888-9999-aaaaaaaaaaaa|Zo\u00eb; M\u00fcller, Jr.'s birthday|2000-12-09|YEARLY||"_s,
                u"bbbbbbbb-cccc-4ddd-8eee-ffffffffffff|Leap Lea's birthday (born 1980)|1980-02-29|YEARLY|2|-1"_s,
                u"01234567-89ab-4cde-8f01-23456789abcd|Yearless Leap's birthday|2000-02-29|YEARLY|2|-1"_s,
            }));
    }
};

QTEST_GUILESS_MAIN(TestBirthdayCalendar)
#include "tst_birthdaycalendar.moc"
