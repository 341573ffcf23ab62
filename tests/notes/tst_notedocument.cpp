/*
 * Follows a note's characters into a QTextDocument and back. NoteDocument::setText() fills the
 * document, typeReturn() carries out a Return in it and text() reads the characters out, which
 * NoteTextStyle::styled() then puts into one uniform style for storing. The tests check that
 * characters survive this path, that Return changes the document in one undo step or not at all,
 * and that earlier styling does not come back.
 */
#include "notes/NoteDocument.h"
#include "notes/NoteTextStyle.h"

#include <QFontDatabase>
#include <QTest>
#include <QTextDocument>

using namespace Qt::StringLiterals;

class TestNoteDocument : public QObject
{
    Q_OBJECT

private slots:
    void showsAndReadsBackTheCharacters_data();
    void showsAndReadsBackTheCharacters();
    void returnInTheDocument_data();
    void returnInTheDocument();
    void returnIsOneUndoStep();
    void returnOutsideTheDocumentIsLeftAlone_data();
    void returnOutsideTheDocumentIsLeftAlone();
    void writesBackInTheUniformStyle();
    void emptyNoteHasNoStyling();
    void styledNoteLosesItsStylingOnTheWayBack();
};

void TestNoteDocument::showsAndReadsBackTheCharacters_data()
{
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("readBack");

    const auto same = [](const char *name, const QString &note) { QTest::newRow(name) << note << note; };
    same("empty", QString());
    same("lines and a list", u"Call Ana\n• milk\n• eggs\n"_s);
    same("emoji, flags and joined emoji", u"🎂 on the 3rd 🇩🇪 👩‍👩‍👧"_s);
    same("right-to-left", u"שלום, مرحبا"_s);
    same("combining marks", u"e\u0301le\u0300ve"_s);
    // QTextDocument::toPlainText() turns a no-break space into an ordinary one, so reading back
    // through it alone would fail here.
    same("no-break space and tab", u"10\u00A0km\tby bike"_s);
    // U+2028 breaks a line within a paragraph and must stay distinct from "\n", which starts a new
    // paragraph.
    same("line separator inside a paragraph", u"Ana\u2028Ben\nCarl"_s);
    same("control characters", u"a\u0001b\u001Fc"_s);
    same("only white space", u"  \n\t "_s);
    // The pair has to become one paragraph break; treating \r and \n separately would leave an
    // empty paragraph between a and b.
    QTest::newRow("\\r\\n becomes \\n") << u"a\r\nb"_s << u"a\nb"_s;
    QTest::newRow("lone \\r becomes \\n") << u"a\rb"_s << u"a\nb"_s;
    QTest::newRow("paragraph separator becomes \\n") << u"a\u2029b"_s << u"a\nb"_s;
}

void TestNoteDocument::showsAndReadsBackTheCharacters()
{
    QFETCH(QString, note);
    QFETCH(QString, readBack);
    QTextDocument document;
    NoteDocument::setText(document, note);
    QCOMPARE(NoteDocument::text(document), readBack);
}

void TestNoteDocument::returnInTheDocument_data()
{
    // Paragraphs are written with \n; positions are the document's. An empty `after` is an
    // ordinary line break, left to the text area.
    QTest::addColumn<QString>("note");
    QTest::addColumn<int>("selectionStart");
    QTest::addColumn<int>("selectionEnd");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("caret");

    QTest::newRow("continue in the first paragraph") << u"• milk"_s << 6 << 6 << u"• milk\n• "_s << 9;
    QTest::newRow("continue in a later paragraph")
        << u"Shopping\n• milk\nCall Ana"_s << 15 << 15 << u"Shopping\n• milk\n• \nCall Ana"_s << 18;
    // Positions 4 to 11 hold "lk\n• eg", so the replacement also joins two paragraphs. "• mi" and
    // "gs" remain around the new break and bullet, and the caret is at 4 + 3 = 7.
    QTest::newRow("continue over a selection across paragraphs")
        << u"• milk\n• eggs\nCall Ana"_s << 4 << 11 << u"• mi\n• gs\nCall Ana"_s << 7;
    QTest::newRow("continue after a line separator")
        << u"Shopping\u2028• milk"_s << 15 << 15 << u"Shopping\u2028• milk\n• "_s << 18;
    QTest::newRow("continue after an emoji bullet item") << u"•😀"_s << 3 << 3 << u"•😀\n• "_s << 6;
    QTest::newRow("end at the end of the text") << u"• milk\n• "_s << 9 << 9 << u"• milk\n\n"_s << 8;
    QTest::newRow("end with text after") << u"• milk\n• \nCall Ana"_s << 9 << 9 << u"• milk\n\n\nCall Ana"_s << 8;
    QTest::newRow("end a bare bullet under an emoji") << u"😀\n•"_s << 4 << 4 << u"😀\n"_s << 3;
    // The separator is unit 8 and the bullet unit 9. Bullet and space give way to a paragraph
    // break, the separator stays, and the caret goes from 11 to 10.
    QTest::newRow("end after a line separator") << u"Shopping\u2028• "_s << 11 << 11 << u"Shopping\u2028\n"_s << 10;
    QTest::newRow("end in the first paragraph") << u"• \nCall Ana"_s << 2 << 2 << u"\n\nCall Ana"_s << 1;
    QTest::newRow("bare bullet first in the text") << u"•"_s << 1 << 1 << QString() << -1;
    QTest::newRow("before a bullet under an emoji") << u"😀\n•"_s << 3 << 3 << QString() << -1;
    QTest::newRow("very start of the text") << u"• milk"_s << 0 << 0 << QString() << -1;
    QTest::newRow("very start of an empty text") << QString() << 0 << 0 << QString() << -1;
    QTest::newRow("very end of a plain text") << u"Call Ana"_s << 8 << 8 << QString() << -1;
}

void TestNoteDocument::returnInTheDocument()
{
    QFETCH(QString, note);
    QFETCH(int, selectionStart);
    QFETCH(int, selectionEnd);
    QFETCH(QString, after);
    QFETCH(int, caret);

    QTextDocument document;
    NoteDocument::setText(document, note);
    const std::optional<int> result = NoteDocument::typeReturn(document, selectionStart, selectionEnd);
    if (after.isNull()) {
        QVERIFY(!result);
        // Declining must also leave the document untouched, because the text area then makes the
        // line break itself.
        QCOMPARE(NoteDocument::text(document), note);
        return;
    }
    QVERIFY(result);
    QCOMPARE(NoteDocument::text(document), after);
    QCOMPARE(*result, caret);
}

void TestNoteDocument::returnIsOneUndoStep()
{
    const QString note = u"• milk\n• \nCall Ana"_s;
    QTextDocument document;
    NoteDocument::setText(document, note);
    // Return at 9 ends the list, which takes away the bullet and its space and puts in a break. If
    // these were separate undo steps, the single undo() below would restore only part of the note.
    QVERIFY(NoteDocument::typeReturn(document, 9, 9));
    QVERIFY(document.isUndoAvailable());
    document.undo();
    QCOMPARE(NoteDocument::text(document), note);
}

void TestNoteDocument::returnOutsideTheDocumentIsLeftAlone_data()
{
    QTest::addColumn<int>("selectionStart");
    QTest::addColumn<int>("selectionEnd");
    QTest::newRow("before the text") << -1 << 0;
    // The document holds nine characters, so 9 is the last valid position and 10 the first one
    // past the end.
    QTest::newRow("after the text") << 10 << 10;
    QTest::newRow("ending after the text") << 3 << 10;
    QTest::newRow("end before start") << 6 << 3;
}

void TestNoteDocument::returnOutsideTheDocumentIsLeftAlone()
{
    QFETCH(int, selectionStart);
    QFETCH(int, selectionEnd);
    QTextDocument document;
    // With the caret at 9 this text does end its list, as a row of returnInTheDocument_data()
    // shows, so a refusal here comes from the positions and not from the text.
    NoteDocument::setText(document, u"• milk\n• "_s);
    QVERIFY(!NoteDocument::typeReturn(document, selectionStart, selectionEnd));
    QCOMPARE(NoteDocument::text(document), u"• milk\n• "_s);
}

void TestNoteDocument::writesBackInTheUniformStyle()
{
    const AttributedText note = NoteTextStyle::styled(u"• milk\n• eggs"_s);
    QCOMPARE(note.text(), u"• milk\n• eggs"_s);
    // One run from 0 over the whole text: no character is left without the style.
    QCOMPARE(note.runs().size(), 1);
    const TextRun &run = note.runs().constFirst();
    QCOMPARE(run.start, 0);
    QCOMPARE(run.length, note.text().size());
    QCOMPARE(run.fontFamily, QString()); // the system font
    QCOMPARE(run.pointSize, 20.0);
    QCOMPARE(run.weight, 400);
    QVERIFY(!run.italic);
    QVERIFY(!run.underline);
    QCOMPARE(run.color, QColor(Qt::black));

    // And it survives the store's archive.
    QCOMPARE(AttributedText::unarchived(note.archived()).value(), note);
}

void TestNoteDocument::emptyNoteHasNoStyling()
{
    // An emptied note equals a default-made one, so the two cannot be told apart by comparison.
    QCOMPARE(NoteTextStyle::styled(QString()), AttributedText());
}

void TestNoteDocument::styledNoteLosesItsStylingOnTheWayBack()
{
    // As a stored note goes through the editor: its characters are shown, and what the
    // editor writes back carries only the uniform style.
    TextRun bold;
    bold.length = 4;
    bold.weight = 700;
    TextRun other;
    other.start = 5;
    other.length = 3;
    other.fontFamily = u"DejaVu Serif"_s;
    other.pointSize = 13;
    other.italic = true;
    other.underline = true;
    other.color = QColor(0x34, 0x78, 0xF6);
    const AttributedText stored(u"Ana 😀 Ben"_s, {bold, other});

    QTextDocument document;
    NoteDocument::setText(document, stored.text());
    const AttributedText writtenBack = NoteTextStyle::styled(NoteDocument::text(document));
    QCOMPARE(writtenBack.text(), stored.text());
    QCOMPARE(writtenBack, NoteTextStyle::styled(stored.text()));
    // The characters are equal by the check above, so the difference lies in the runs. This also
    // shows that comparing notes takes styling into account.
    QVERIFY(writtenBack != stored);

    const QFont font = NoteTextStyle::font();
    // The editor's font is set in pixels, while the stored run checked in
    // writesBackInTheUniformStyle() gives its 20 as a point size.
    QCOMPARE(font.pixelSize(), 20);
    QCOMPARE(font.family(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
}

// The font checks need a GUI application, which QTEST_MAIN makes when the Qt GUI or widgets module
// is part of the build.
QTEST_MAIN(TestNoteDocument)

#include "tst_notedocument.moc"
