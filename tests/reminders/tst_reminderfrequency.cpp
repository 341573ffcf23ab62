/*
 * Pins down how reminder frequencies map to stored 16-bit numbers, to their texts and to a
 * calendar step. The raw-number and advance tests are data-driven: Qt Test runs the slot ending in
 * _data first, then the test once per row, which fetches its columns by name. The test between
 * them walks allCases and needs no table. The tables hold plain ints, and each test narrows them
 * to qint16 itself.
 */
#include "reminders/ReminderFrequency.h"

#include <QTest>

using namespace ReminderFrequencies;

// Test columns store their values by meta type, so the optional is declared here, at global scope,
// ahead of addColumn and QFETCH.
Q_DECLARE_METATYPE(std::optional<ReminderFrequency>)

class TestReminderFrequency : public QObject
{
    Q_OBJECT

private slots:
    void fromRawValue_data();
    void fromRawValue();
    void casesInPickerOrderWithTheirTexts();
    void advanceMovesOneCalendarField_data();
    void advanceMovesOneCalendarField();
};

void TestReminderFrequency::fromRawValue_data()
{
    QTest::addColumn<int>("raw");
    QTest::addColumn<std::optional<ReminderFrequency>>("expected");

    // A streamed value must have exactly its column's type, hence the optional around each case.
    QTest::newRow("0") << 0 << std::optional(ReminderFrequency::never);
    QTest::newRow("1") << 1 << std::optional(ReminderFrequency::daily);
    QTest::newRow("2") << 2 << std::optional(ReminderFrequency::weekly);
    QTest::newRow("3") << 3 << std::optional(ReminderFrequency::biWeekly);
    QTest::newRow("4") << 4 << std::optional(ReminderFrequency::monthly);
    QTest::newRow("5") << 5 << std::optional(ReminderFrequency::biAnnually);
    QTest::newRow("6") << 6 << std::optional(ReminderFrequency::yearly);
    QTest::newRow("7") << 7 << std::optional<ReminderFrequency>();
    QTest::newRow("9") << 9 << std::optional<ReminderFrequency>();
    QTest::newRow("32767") << 32767 << std::optional<ReminderFrequency>();
    // Read as unsigned 16-bit: negative values are large numbers, so absent.
    QTest::newRow("-1") << -1 << std::optional<ReminderFrequency>();
    // As unsigned this is 32768. With 32767 above, the rows reach both ends of qint16, so the cast
    // in the test changes no value.
    QTest::newRow("-32768") << -32768 << std::optional<ReminderFrequency>();
}

void TestReminderFrequency::fromRawValue()
{
    QFETCH(int, raw);
    QFETCH(std::optional<ReminderFrequency>, expected);
    // Qualified because the plain name would find this class's own slot first.
    const std::optional<ReminderFrequency> frequency = ReminderFrequencies::fromRawValue(qint16(raw));
    // QCOMPARE returns on failure, so the dereferences below run only when both optionals hold a
    // value.
    QCOMPARE(frequency.has_value(), expected.has_value());
    if (expected) {
        QCOMPARE(*frequency, *expected);
        QCOMPARE(rawValue(*frequency), qint16(raw));
    }
}

void TestReminderFrequency::casesInPickerOrderWithTheirTexts()
{
    const QStringList names{QStringLiteral("Never"),      QStringLiteral("Daily"),
                            QStringLiteral("Weekly"),     QStringLiteral("Every two weeks"),
                            QStringLiteral("Monthly"),    QStringLiteral("Every six months"),
                            QStringLiteral("Once a year")};
    // Sizes are compared first, which keeps names[i] in range in the loop.
    QCOMPARE(qsizetype(allCases.size()), names.size());
    QCOMPARE(allCases.front(), ReminderFrequency::never);
    QCOMPARE(allCases.back(), ReminderFrequency::yearly);
    for (size_t i = 0; i < allCases.size(); ++i) {
        // A case's index is its stored number: monthly is at 4.
        QCOMPARE(rawValue(allCases[i]), qint16(i));
        QCOMPARE(displayName(allCases[i]), names[qsizetype(i)]);
        // Round trip through the stored number.
        QCOMPARE(ReminderFrequencies::fromRawValue(rawValue(allCases[i])), std::optional(allCases[i]));
    }
}

void TestReminderFrequency::advanceMovesOneCalendarField_data()
{
    QTest::addColumn<int>("raw");
    QTest::addColumn<int>("years");
    QTest::addColumn<int>("months");
    QTest::addColumn<int>("days");

    QTest::newRow("never") << 0 << 0 << 0 << 0;
    QTest::newRow("daily") << 1 << 0 << 0 << 1;
    QTest::newRow("weekly") << 2 << 0 << 0 << 7;
    QTest::newRow("biWeekly") << 3 << 0 << 0 << 14;
    QTest::newRow("monthly") << 4 << 0 << 1 << 0;
    QTest::newRow("biAnnually") << 5 << 0 << 6 << 0;
    QTest::newRow("yearly") << 6 << 1 << 0 << 0;
}

void TestReminderFrequency::advanceMovesOneCalendarField()
{
    QFETCH(int, raw);
    QFETCH(int, years);
    QFETCH(int, months);
    QFETCH(int, days);
    const CalendarAdvance expected{years, months, days};
    // Dereferenced unchecked, so the rows must stay within 0 to 6.
    QCOMPARE(advance(*ReminderFrequencies::fromRawValue(qint16(raw))), expected);
}

QTEST_GUILESS_MAIN(TestReminderFrequency)
#include "tst_reminderfrequency.moc"
