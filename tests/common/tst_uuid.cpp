/*
 * Checks uuidText and parseUuid, which turn a QUuid into text and back. Printing must give
 * upper-case digits in groups of 8, 4, 4, 4 and 12 without braces; parsing takes that shape in
 * either case and answers nullopt for other text. Fixed tables pin down the edge cases, and a loop
 * over random identifiers checks that the two functions undo each other.
 */
#include "common/Uuid.h"

#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

class TestUuid : public QObject
{
    Q_OBJECT

private slots:
    void printsCanonicalUpperCase_data();
    void printsCanonicalUpperCase();
    void randomIdentifiersSurviveTheRoundTrip();
    void parsesEitherCase_data();
    void parsesEitherCase();
    void rejectsOtherForms_data();
    void rejectsOtherForms();
};

void TestUuid::printsCanonicalUpperCase_data()
{
    QTest::addColumn<QUuid>("uuid");
    QTest::addColumn<QString>("text");

    // The constructor takes three numbers and then eight bytes. The first two bytes, 80 and B4,
    // form the fourth group and the other six form the last.
    QTest::newRow("letters") << QUuid(0x6ba7b810, 0x9dad, 0x11d1, 0x80, 0xb4, 0x00, 0xc0, 0x4f, 0xd4, 0x30, 0xc8)
                             << u"6BA7B810-9DAD-11D1-80B4-00C04FD430C8"_s;
    // Each field is padded to its full width, so 0x1 in the first field prints as 00000001.
    QTest::newRow("leading zeros kept")
        << QUuid(0x1, 0x2, 0x3, 0x0, 0x4, 0x0, 0x0, 0x0, 0x0, 0x0, 0x5) << u"00000001-0002-0003-0004-000000000005"_s;
    QTest::newRow("null") << QUuid() << u"00000000-0000-0000-0000-000000000000"_s;
}

void TestUuid::printsCanonicalUpperCase()
{
    QFETCH(QUuid, uuid);
    QFETCH(QString, text);
    QCOMPARE(uuidText(uuid), text);
}

void TestUuid::randomIdentifiersSurviveTheRoundTrip()
{
    static const QRegularExpression canonical(u"^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"_s);
    for (int i = 0; i < 200; ++i) {
        const QUuid uuid = QUuid::createUuid();
        const QString text = uuidText(uuid);
        QVERIFY2(canonical.match(text).hasMatch(), qPrintable(text));
        // Comparing with an optional covers two failures at once: a text that was refused and one
        // that was read as a different identifier.
        QCOMPARE(parseUuid(text), std::optional<QUuid>(uuid));
        QCOMPARE(parseUuid(text.toLower()), std::optional<QUuid>(uuid));
    }
}

void TestUuid::parsesEitherCase_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QUuid>("uuid");

    const QUuid expected(0x6ba7b810, 0x9dad, 0x11d1, 0x80, 0xb4, 0x00, 0xc0, 0x4f, 0xd4, 0x30, 0xc8);
    QTest::newRow("upper") << u"6BA7B810-9DAD-11D1-80B4-00C04FD430C8"_s << expected;
    QTest::newRow("lower") << u"6ba7b810-9dad-11d1-80b4-00c04fd430c8"_s << expected;
    QTest::newRow("mixed") << u"6Ba7B810-9dAD-11d1-80B4-00c04Fd430C8"_s << expected;
    // The all-zero identifier is a valid text even though it is QUuid's null value.
    QTest::newRow("all zero") << u"00000000-0000-0000-0000-000000000000"_s << QUuid();
}

void TestUuid::parsesEitherCase()
{
    QFETCH(QString, text);
    QFETCH(QUuid, uuid);
    const std::optional<QUuid> parsed = parseUuid(text);
    // Checked apart from the value, because a refused text and the all-zero identifier must remain
    // distinguishable: the first is nullopt, the second an optional holding a null QUuid.
    QVERIFY(parsed.has_value());
    QCOMPARE(*parsed, uuid);
}

void TestUuid::rejectsOtherForms_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << QString();
    // QUuid::fromString accepts braces, so parseUuid has to be stricter than Qt's own parser.
    QTest::newRow("braces") << u"{6BA7B810-9DAD-11D1-80B4-00C04FD430C8}"_s;
    // One brace and 35 further characters make 36, the right length. Many of the rows below also
    // keep to 36, so counting characters is not enough to refuse them.
    QTest::newRow("opening brace only") << u"{6BA7B810-9DAD-11D1-80B4-00C04FD430C"_s;
    QTest::newRow("urn prefix") << u"urn:uuid:6BA7B810-9DAD-11D1-80B4-00C04FD430C8"_s;
    QTest::newRow("no hyphens") << u"6BA7B8109DAD11D180B400C04FD430C8"_s;
    QTest::newRow("35 characters") << u"6BA7B810-9DAD-11D1-80B4-00C04FD430C"_s;
    QTest::newRow("37 characters") << u"6BA7B810-9DAD-11D1-80B4-00C04FD430C8A"_s;
    QTest::newRow("leading space") << u" 6BA7B810-9DAD-11D1-80B4-00C04FD430C"_s;
    QTest::newRow("trailing space") << u"6BA7B810-9DAD-11D1-80B4-00C04FD430C8 "_s;
    // In a regular expression, $ also matches just before a final line break, so a pattern ending
    // in $ would let this text through.
    QTest::newRow("trailing line break") << u"6BA7B810-9DAD-11D1-80B4-00C04FD430C8\n"_s;
    // Here the length and the number of hyphens are both right; only the position of the first
    // hyphen is wrong.
    QTest::newRow("hyphen one place early") << u"6BA7B81-09DAD-11D1-80B4-00C04FD430C8"_s;
    QTest::newRow("hyphen one place late") << u"6BA7B810-9DAD1-1D1-80B4-00C04FD430C8"_s;
    QTest::newRow("hyphens moved to the end") << u"6BA7B8109DAD11D180B400C04FD430C8----"_s;
    QTest::newRow("extra hyphen for a digit") << u"6BA7B810-9DAD-11D1-80B4-00C04FD430-8"_s;
    QTest::newRow("underscores") << u"6BA7B810_9DAD_11D1_80B4_00C04FD430C8"_s;
    QTest::newRow("G") << u"6BA7B810-9DAD-11D1-80B4-00C04FD430CG"_s;
    QTest::newRow("space inside") << u"6BA7B810-9DAD-11D1-80B4-00C04FD 30C8"_s;
    // U+FF18 is a decimal digit to Unicode, and QChar::isDigit agrees, so the check has to be
    // limited to ASCII digits.
    QTest::newRow("full-width digit") << u"6BA7B810-9DAD-11D1-80B4-00C04FD430C\uFF18"_s;
    QTest::newRow("not an identifier") << u"friend"_s;
}

void TestUuid::rejectsOtherForms()
{
    QFETCH(QString, text);
    QCOMPARE(parseUuid(text), std::nullopt);
}

QTEST_GUILESS_MAIN(TestUuid)
#include "tst_uuid.moc"
