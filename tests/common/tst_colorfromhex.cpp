#include "common/ColorFromHex.h"

#include <QTest>

using namespace Qt::StringLiterals;

// colorFromHex never rejects input. These cases pin down how it reads text: which
// characters it trims, how the number is scanned, and how the trimmed length picks the
// layout (3, 6 or 8 digits, anything else almost black).
class TestColorFromHex : public QObject
{
    Q_OBJECT

private slots:
    void readsText_data();
    void readsText();
};

void TestColorFromHex::readsText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");

    // The colours the screens actually ask for.
    QTest::newRow("note yellow") << u"FFFF99"_s << 255 << 255 << 153;
    QTest::newRow("dark card background") << u"1C1C1E"_s << 28 << 28 << 30;
    QTest::newRow("light address text") << u"3478F6"_s << 52 << 120 << 246;

    // Three digits: each one is repeated (times 17).
    QTest::newRow("3 digits after #") << u"#abc"_s << 170 << 187 << 204;
    QTest::newRow("3 digits upper case") << u"F0A"_s << 255 << 0 << 170;
    QTest::newRow("3 digits 0x prefix counts in length") << u"0x1"_s << 0 << 0 << 17;
    QTest::newRow("3 digits 0X prefix") << u"0XF"_s << 0 << 0 << 255;

    // Six digits in mixed case, with clutter at the ends only.
    QTest::newRow("lower case") << u"3478f6"_s << 52 << 120 << 246;
    QTest::newRow("# space and line break") << u" #1C1C1E \n"_s << 28 << 28 << 30;
    QTest::newRow("several marks at both ends") << u"##(FF0000);"_s << 255 << 0 << 0;
    QTest::newRow("emoji at the start") << u"\U0001F3A8FFFF99"_s << 255 << 255 << 153;
    QTest::newRow("tab and non-breaking space") << u"\t\u00A0#00FF00\u00A0"_s << 0 << 255 << 0;
    QTest::newRow("0x prefix fills the length") << u"0x1234"_s << 0 << 0x12 << 0x34;
    QTest::newRow("0x prefix and 6 digits is 8 long") << u"0xFFFF99"_s << 255 << 255 << 153;

    // Eight digits: AARRGGBB, alpha ignored.
    QTest::newRow("8 digits half alpha") << u"80FF0000"_s << 255 << 0 << 0;
    QTest::newRow("8 digits zero alpha") << u"#0012AB34"_s << 0x12 << 0xAB << 0x34;
    QTest::newRow("8 digits full") << u"FFFFFFFF"_s << 255 << 255 << 255;

    // The scan stops at the first character that is not a hexadecimal digit, but the
    // length that chooses the layout is still that of the whole trimmed text.
    QTest::newRow("stops at G") << u"12G456"_s << 0 << 0 << 0x12;
    QTest::newRow("inner space stops the scan") << u"1 2 34"_s << 0 << 0 << 1;
    QTest::newRow("inner # stops the scan") << u"AB#CDE"_s << 0 << 0 << 0xAB;
    QTest::newRow("nothing readable, 6 long") << u"ZZZZZZ"_s << 0 << 0 << 0;
    QTest::newRow("nothing readable, 3 long") << u"xyz"_s << 0 << 0 << 0;
    QTest::newRow("letter beyond a-f, 3 long") << u"\u00E912"_s << 0 << 0 << 0;

    // Any other length: 1/255 in every channel.
    QTest::newRow("empty") << QString() << 1 << 1 << 1;
    QTest::newRow("only marks") << u"# \n"_s << 1 << 1 << 1;
    QTest::newRow("1 digit") << u"F"_s << 1 << 1 << 1;
    QTest::newRow("2 digits") << u"FF"_s << 1 << 1 << 1;
    QTest::newRow("4 digits") << u"FFFF"_s << 1 << 1 << 1;
    QTest::newRow("0x12 is 4 long") << u"0x12"_s << 1 << 1 << 1;
    QTest::newRow("5 digits") << u"FFFFF"_s << 1 << 1 << 1;
    QTest::newRow("7 digits") << u"FFFFFFF"_s << 1 << 1 << 1;
    QTest::newRow("9 digits") << u"FFFFFFFFF"_s << 1 << 1 << 1;
    QTest::newRow("6 digits with inner space") << u"FF FF99"_s << 1 << 1 << 1;
    QTest::newRow("bare 0x") << u"0x"_s << 1 << 1 << 1;
}

void TestColorFromHex::readsText()
{
    QFETCH(QString, text);
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);

    const QColor color = colorFromHex(text);
    QVERIFY(color.isValid());
    QCOMPARE(color.spec(), QColor::Rgb);
    QCOMPARE(color.red(), red);
    QCOMPARE(color.green(), green);
    QCOMPARE(color.blue(), blue);
    QCOMPARE(color.alpha(), 255);
}

QTEST_GUILESS_MAIN(TestColorFromHex)
#include "tst_colorfromhex.moc"
