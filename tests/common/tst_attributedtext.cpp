/*
 * Checks that attributed text survives archiving and that bad archives are handled in a defined
 * way. The round trip compares text, runs and archive bytes; the other two tests feed in altered
 * or handwritten bytes. The line between them matters: an unreadable archive or an unsupported
 * version must fail with a readable message, while odd numbers in a run's place must still load.
 * Each test takes its rows from the _data function of the same name.
 */
#include "common/AttributedText.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Sets the place alone and leaves the styling at its defaults, so each row below spells out just
// the attributes it is about.
TextRun run(qsizetype start, qsizetype length)
{
    TextRun r;
    r.start = start;
    r.length = length;
    return r;
}

// The archive of `text` with its format version replaced, as a later program might write it.
QByteArray withVersion(const AttributedText &text, const QJsonValue &version)
{
    // Everything but the version stays as archived() wrote it, so a rejection can be put down to
    // the version.
    QJsonObject json = QJsonDocument::fromJson(text.archived()).object();
    json.insert(u"v"_s, version);
    return QJsonDocument(json).toJson(QJsonDocument::Compact);
}
} // namespace

Q_DECLARE_METATYPE(QList<TextRun>)

class TestAttributedText : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void rejectsWhatItCannotRead_data();
    void rejectsWhatItCannotRead();
    void runPlacesOfAnyNumberRead_data();
    void runPlacesOfAnyNumberRead();
};

void TestAttributedText::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<TextRun>>("runs");

    QTest::newRow("empty") << QString() << QList<TextRun>();
    QTest::newRow("plain") << u"Call Ana about the move"_s << QList<TextRun>();

    {
        TextRun bold = run(0, 4);
        bold.weight = 700;
        TextRun italic = run(5, 3);
        italic.italic = true;
        TextRun underline = run(9, 5);
        underline.underline = true;
        TextRun coloured = run(15, 4);
        coloured.color = QColor(0x34, 0x78, 0xF6);
        TextRun font = run(0, 19);
        font.fontFamily = u"DejaVu Serif"_s;
        font.pointSize = 13.5;
        // Covers units 2 to 11 and so overlaps the bold, italic, underlined and font runs.
        // Overlapping runs must come back separate and in the same order, neither merged nor
        // split.
        TextRun everything = run(2, 10);
        everything.fontFamily = u"Noto Sans"_s;
        everything.pointSize = 22;
        everything.weight = 300;
        everything.italic = true;
        everything.underline = true;
        everything.color = QColor(255, 0, 0, 128);
        QTest::newRow("styled runs")
            << u"Bold ita und green"_s << QList<TextRun>{bold, italic, underline, coloured, font, everything};
    }
    {
        // A run with every default: nothing is written for it but its place.
        TextRun transparent = run(1, 1);
        // A valid colour with alpha 0, which QColor does not treat as equal to an unset one, so
        // the archive has to keep the two apart.
        transparent.color = QColor(Qt::transparent);
        TextRun thin = run(0, 0);
        thin.weight = 100;
        QTest::newRow("defaults, transparent, empty run") << u"ab"_s << QList<TextRun>{run(0, 2), transparent, thin};
    }
    {
        // Places count UTF-16 units, not visible characters: unit 1 is the accent on the first e,
        // so this run begins inside a character. Normalising the text to composed letters would
        // shorten it and fail the size check.
        TextRun bold = run(1, 2);
        bold.weight = 700;
        QTest::newRow("combining marks") << u"e\u0301te\u0301 a\u0308o\u0323\u0302"_s << QList<TextRun>{bold};
    }
    {
        // The family takes 8 units, the space 1 and the cake 2, so the run ends at 11, just before
        // the skin tone modifier that fills the last 2.
        TextRun italic = run(0, 11);
        italic.italic = true;
        QTest::newRow("emoji and joiners")
            << u"\U0001F469\u200D\U0001F469\u200D\U0001F467 \U0001F382\U0001F3FD"_s << QList<TextRun>{italic};
    }
    {
        // Places follow the stored order, not the order on screen: unit 5 is the first Arabic
        // letter, and the run covers four of the five.
        TextRun underline = run(5, 4);
        underline.underline = true;
        QTest::newRow("right to left")
            << u"\u05E9\u05DC\u05D5\u05DD \u0645\u0631\u062D\u0628\u0627 \u200F(1)"_s << QList<TextRun>{underline};
    }
    // The text holds a NUL in the middle, and the literal keeps its full length, so an archive
    // that stopped at the NUL would fail the size check.
    QTest::newRow("characters JSON escapes")
        << u"quote \" backslash \\ slash / tab\t line\nbreak\r\n nul \0 end"_s << QList<TextRun>{run(0, 3)};
    QTest::newRow("beyond the basic plane") << u"\U0001D400\U00020000\U0010FFFD"_s << QList<TextRun>();
    {
        // Each piece is 9 UTF-16 units, since the emoji takes two, which makes 180000 in all. The
        // bold run starts at 179990 and ends exactly at the end of the text.
        QString longText;
        for (int i = 0; i < 20000; ++i)
            longText += u"Zo\u00EB \U0001F60A \u05D0 "_s;
        TextRun bold = run(longText.size() - 10, 10);
        bold.weight = 800;
        QTest::newRow("very long") << longText << QList<TextRun>{run(0, longText.size()), bold};
    }
}

void TestAttributedText::roundTrip()
{
    QFETCH(QString, text);
    QFETCH(QList<TextRun>, runs);

    const AttributedText original(text, runs);
    const QByteArray archive = original.archived();
    QVERIFY(!archive.isEmpty());

    const Result<AttributedText> restored = AttributedText::unarchived(archive);
    QVERIFY2(restored.ok(), qPrintable(restored.failure().message));
    QCOMPARE(restored->text().size(), text.size());
    QVERIFY(restored->text() == text);
    // The counts must agree before the loop, which uses the same index in both lists.
    QCOMPARE(restored->runs().size(), runs.size());
    for (qsizetype i = 0; i < runs.size(); ++i) {
        const TextRun &got = restored->runs().at(i);
        const TextRun &want = runs.at(i);
        QCOMPARE(got.start, want.start);
        QCOMPARE(got.length, want.length);
        QCOMPARE(got.fontFamily, want.fontFamily);
        QCOMPARE(got.pointSize, want.pointSize);
        QCOMPARE(got.weight, want.weight);
        QCOMPARE(got.italic, want.italic);
        QCOMPARE(got.underline, want.underline);
        QCOMPARE(got.color, want.color);
    }
    QVERIFY(*restored == original);
    // Archiving is stable, so an unchanged note saves the same bytes.
    QCOMPARE(restored->archived(), archive);
}

void TestAttributedText::rejectsWhatItCannotRead_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("errorMentions");

    // The rows that cut or re-version an archive start from this valid one, so each differs from a
    // readable archive in one respect. An empty second column means that no particular word is
    // expected in the message.
    const AttributedText note(u"Gift ideas"_s, {run(0, 4)});
    const QByteArray archive = note.archived();

    QTest::newRow("empty") << QByteArray() << QString();
    static const char binary[] = "\x89PNG\r\n\x1a\n\0\0garbage";
    // The bytes contain NULs, so the length is passed explicitly; less one, it leaves out the
    // literal's closing NUL. A plain C string would end before "garbage", the word the test looks
    // for in the message.
    QTest::newRow("garbage") << QByteArray(binary, sizeof binary - 1) << QString();
    QTest::newRow("plain text") << QByteArray("Gift ideas") << QString();
    QTest::newRow("cut short") << archive.left(archive.size() / 2) << QString();
    QTest::newRow("JSON array") << QByteArray("[1,2,3]") << QString();
    QTest::newRow("JSON number") << QByteArray("1") << QString();
    QTest::newRow("no version") << QByteArray(R"({"t":"Gift ideas"})") << QString();
    QTest::newRow("newer version") << withVersion(note, 2) << u"2"_s;
    QTest::newRow("much newer version") << withVersion(note, 17) << u"17"_s;
    QTest::newRow("version 0") << withVersion(note, 0) << u"0"_s;
    // The right digit in the wrong type: a version has to be a JSON number, so "1" as text is
    // refused.
    QTest::newRow("version as text") << withVersion(note, u"1"_s) << QString();
}

void TestAttributedText::rejectsWhatItCannotRead()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, errorMentions);

    const Result<AttributedText> restored = AttributedText::unarchived(bytes);
    QVERIFY(!restored.ok());
    const QString error = restored.failure().message;
    QVERIFY(!error.trimmed().isEmpty());
    // Words for a person: printable text, not a dump of the input.
    for (const QChar c : std::as_const(error))
        QVERIFY2(c.isPrint(), qPrintable(error));
    QVERIFY2(!error.contains(u"garbage"_s) && !error.contains(u"PNG"_s), qPrintable(error));
    // The message must not contradict itself by reporting success inside a failure.
    QVERIFY2(!error.contains(u"no error"_s, Qt::CaseInsensitive), qPrintable(error));
    if (!errorMentions.isEmpty())
        QVERIFY2(error.contains(errorMentions), qPrintable(error));
}

void TestAttributedText::runPlacesOfAnyNumberRead_data()
{
    QTest::addColumn<QByteArray>("runJson");
    QTest::addColumn<qsizetype>("start");
    QTest::addColumn<qsizetype>("length");

    // 2^53, or 9007199254740992, is the limit up to which a double holds every whole number
    // exactly. The rows below expect larger places to be cut to it.
    constexpr qsizetype beyondAnyText = qsizetype(1) << 53;
    QTest::newRow("whole numbers") << QByteArray(R"({"s":5,"l":5})") << qsizetype(5) << qsizetype(5);
    // Fractions are cut, not rounded: 1.75 gives 1 where rounding would give 2.
    QTest::newRow("fractions") << QByteArray(R"({"s":1.75,"l":2.5})") << qsizetype(1) << qsizetype(2);
    QTest::newRow("negative") << QByteArray(R"({"s":-3,"l":-1e300})") << qsizetype(0) << qsizetype(0);
    // Both exceed the largest 64-bit integer, about 9.2e18, and converting such a double directly
    // is undefined in C++. The cap gives them a defined result.
    QTest::newRow("too large for any integer")
        << QByteArray(R"({"s":7e46,"l":1e19})") << beyondAnyText << beyondAnyText;
    // A wrong type reads as 0 and does not fail the archive; the text "4" is not parsed into a
    // number, nor does true become 1.
    QTest::newRow("not numbers") << QByteArray(R"({"s":"4","l":true})") << qsizetype(0) << qsizetype(0);
}

// A damaged archive's runs read as defined places, whatever numbers it holds; the note's
// text is kept.
void TestAttributedText::runPlacesOfAnyNumberRead()
{
    QFETCH(QByteArray, runJson);
    QFETCH(qsizetype, start);
    QFETCH(qsizetype, length);

    // Written by hand because a TextRun holds whole numbers and could never produce these values
    // through archived().
    const Result<AttributedText> restored =
        AttributedText::unarchived(R"({"v":1,"t":"Gift ideas","r":[)" + runJson + "]}");
    QVERIFY2(restored.ok(), qPrintable(restored.failure().message));
    QCOMPARE(restored->text(), u"Gift ideas"_s);
    QCOMPARE(restored->runs().size(), 1);
    // Places are bounded but not fitted to the text: the capped row expects 2^53 although the text
    // has ten characters. Code that applies runs can't assume that they lie inside the text.
    QCOMPARE(restored->runs().first().start, start);
    QCOMPARE(restored->runs().first().length, length);
}

QTEST_GUILESS_MAIN(TestAttributedText)
#include "tst_attributedtext.moc"
