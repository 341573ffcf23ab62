/*
 * Checks what Return does in a bulleted note, on plain strings without a document. currentLine()
 * finds the line around a position; continueList() answers with a range, its new text and a caret,
 * or with nothing where an ordinary line break is due. Most cases are table rows, and applied()
 * turns an edit into the whole resulting text for comparison. Positions count UTF-16 units, so an
 * emoji takes two.
 */
#include "notes/NoteListRules.h"

#include <QTest>

using namespace Qt::StringLiterals;
using NoteListRules::ListEdit;
using NoteListRules::TextRange;

// The text after applying `edit` to `text`.
static QString applied(QString text, const ListEdit &edit)
{
    // The edit's range refers to the text before the edit. `text` is taken by value, so the
    // caller's string stays as it was for further checks.
    return text.replace(edit.range.start, edit.range.length, edit.text);
}

class TestListRules : public QObject
{
    Q_OBJECT

private slots:
    void currentLine_data();
    void currentLine();
    void returnOnAList_data();
    void returnOnAList();
    void onlyASingleTypedLineBreakCounts_data();
    void onlyASingleTypedLineBreakCounts();
    void readsOnlyAWindowAroundTheCaret();
};

void TestListRules::currentLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("position");
    QTest::addColumn<QString>("line");

    const QString note = u"• milk\n• eggs\nCall Ana"_s;
    QTest::newRow("first line, at its start") << note << qsizetype(0) << u"• milk\n"_s;
    QTest::newRow("first line, before its break") << note << qsizetype(6) << u"• milk\n"_s;
    QTest::newRow("middle line, at its start") << note << qsizetype(7) << u"• eggs\n"_s;
    QTest::newRow("last line, at the end of the text") << note << qsizetype(note.size()) << u"Call Ana"_s;
    // The note has seven units, so position 7 lies behind the break, on a last line that has no
    // characters.
    QTest::newRow("empty last line after a break") << u"• milk\n"_s << qsizetype(7) << QString();
    QTest::newRow("empty text") << QString() << qsizetype(0) << QString();
    // Positions outside the text are allowed and give an empty line.
    QTest::newRow("before the text") << note << qsizetype(-1) << QString();
    QTest::newRow("after the text") << note << qsizetype(note.size() + 1) << QString();
    QTest::newRow("paragraph separator") << u"• milk\u2029• eggs"_s << qsizetype(9) << u"• eggs"_s;
    QTest::newRow("line separator") << u"• milk\u2028• eggs"_s << qsizetype(3) << u"• milk\u2028"_s;
    QTest::newRow("next line") << u"a\u0085• eggs"_s << qsizetype(4) << u"• eggs"_s;
    QTest::newRow("\\r\\n ends a line as one break") << u"• milk\r\n• eggs"_s << qsizetype(2) << u"• milk\r\n"_s;
    // \r is unit 6 and \n unit 7, so position 7 falls between them. The pair still ends one line,
    // and the position belongs to the line before it.
    QTest::newRow("between \\r and \\n") << u"• milk\r\n• eggs"_s << qsizetype(7) << u"• milk\r\n"_s;
    QTest::newRow("lone \\r") << u"• milk\r• eggs"_s << qsizetype(8) << u"• eggs"_s;
    // The emoji takes units 2 and 3. Position 3 is between its halves, yet the line must start at
    // 2 with the emoji whole.
    QTest::newRow("inside a surrogate pair") << u"a\n😀b"_s << qsizetype(3) << u"😀b"_s;
}

void TestListRules::currentLine()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, position);
    QFETCH(QString, line);
    QCOMPARE(NoteListRules::currentLine(text, position).toString(), line);
}

void TestListRules::returnOnAList_data()
{
    // Return typed over [start, start + length) of `text`; when the rule takes it, the text
    // and caret it leaves, else an empty `after` (an ordinary line break).
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("start");
    QTest::addColumn<qsizetype>("length");
    QTest::addColumn<QString>("after");
    QTest::addColumn<qsizetype>("caret");

    const auto row = [](const char *name, const QString &text, qsizetype start, qsizetype length, const QString &after,
                        qsizetype caret) { QTest::newRow(name) << text << start << length << after << caret; };
    // For rows where the rule must decline. The null `after` is what returnOnAList() looks at; the
    // caret of -1 is not compared.
    const auto ordinary = [](const char *name, const QString &text, qsizetype start, qsizetype length = 0) {
        QTest::newRow(name) << text << start << length << QString() << qsizetype(-1);
    };

    // An item with content: a new bullet at the caret.
    row("item at the end of the text", u"• milk"_s, 6, 0, u"• milk\n• "_s, 9);
    // Caret 13 is right behind "eggs". The break, bullet and space put in there are three units,
    // so the caret ends at 16, in front of the old break.
    row("item followed by more text", u"• milk\n• eggs\nCall Ana"_s, 13, 0, u"• milk\n• eggs\n• \nCall Ana"_s, 16);
    row("indented item; the new one is not", u"  • milk"_s, 8, 0, u"  • milk\n• "_s, 11);
    row("trailing white space is not content", u"• milk  "_s, 8, 0, u"• milk  \n• "_s, 11);
    row("caret inside the item splits it", u"• milk"_s, 4, 0, u"• mi\n• lk"_s, 7);
    // The text behind the caret counts too: with only "•" before the caret, this line continues
    // the list, while the rows "•" and "•x" with the caret at 1 do not. The item's own space stays
    // behind the new bullet's, hence the two spaces.
    row("caret right after the bullet", u"• milk"_s, 1, 0, u"•\n•  milk"_s, 4);
    row("selection is replaced", u"• milk and eggs"_s, 6, 9, u"• milk\n• "_s, 9);
    // Three units make an item with content; "•x" further down has only two and is treated as an
    // empty item.
    row("bullet and a space then one letter is content", u"• a"_s, 3, 0, u"• a\n• "_s, 6);
    row("item in a paragraph after U+2029", u"Shopping\u2029• milk"_s, 15, 0, u"Shopping\u2029• milk\n• "_s, 18);
    row("item after a line separator", u"Shopping\u2028• milk"_s, 15, 0, u"Shopping\u2028• milk\n• "_s, 18);

    // Surrogate pairs around the bullet: counted as two units, never split.
    row("emoji right after the bullet is content", u"•😀"_s, 3, 0, u"•😀\n• "_s, 6);
    row("emoji after bullet and space", u"• 😀"_s, 4, 0, u"• 😀\n• "_s, 7);
    row("astral letter right after the bullet", u"•𠀀"_s, 3, 0, u"•𠀀\n• "_s, 6);
    row("emoji item after an emoji line", u"😀\n• 😀"_s, 7, 0, u"😀\n• 😀\n• "_s, 10);
    ordinary("emoji before the bullet: not an item", u"😀• milk"_s, 8);
    row("empty item under an emoji line", u"😀\n• "_s, 5, 0, u"😀\n\n"_s, 4);
    // The two units replaced are the old break and the bullet, so the line goes away and the caret
    // moves from 4 to 4 - 2 + 1 = 3. The emoji in units 0 and 1 is untouched.
    row("bare bullet under an emoji line", u"😀\n•"_s, 4, 0, u"😀\n"_s, 3);
    // The two units before caret 3 are the emoji's second half and the break; replacing them would
    // cut the emoji apart, so the rule has to decline.
    ordinary("caret before a bare bullet under an emoji", u"😀\n•"_s, 3);

    // An empty item ends the list: the two units before the caret become a line break.
    row("bullet and space at the end of the text", u"• milk\n• "_s, 9, 0, u"• milk\n\n"_s, 8);
    // The letter goes together with the bullet, since these are the two units before the caret.
    row("bullet and one letter", u"• milk\n•x"_s, 9, 0, u"• milk\n\n"_s, 8);
    row("bullet alone on a later line", u"• milk\n•"_s, 8, 0, u"• milk\n"_s, 7);
    row("empty item followed by more text", u"• milk\n• \nCall Ana"_s, 9, 0, u"• milk\n\n\nCall Ana"_s, 8);
    // The selection covers "\nCall", but the edit replaces only the units before it, so the
    // selected characters are still there afterwards.
    row("empty item with a selection after it", u"• milk\n• \nCall Ana"_s, 9, 5, u"• milk\n\n\nCall Ana"_s, 8);
    // Only the bullet and its space are replaced; the two spaces of indentation stay on the line.
    row("empty indented item", u"x\n  • "_s, 6, 0, u"x\n  \n"_s, 5);
    row("bullet and space as the whole text", u"• "_s, 2, 0, u"\n"_s, 1);
    row("empty item after \\r\\n", u"• milk\r\n• "_s, 10, 0, u"• milk\r\n\n"_s, 9);
    row("empty item in a paragraph after U+2029", u"• milk\u2029• "_s, 9, 0, u"• milk\u2029\n"_s, 8);

    // Return at the start of the text, at or before a bullet, or with fewer than two units
    // before the caret: an ordinary line break.
    ordinary("very start of an empty text", QString(), 0);
    ordinary("very start, before an item", u"• milk"_s, 0);
    ordinary("very start, before a bare bullet", u"•"_s, 0);
    // One unit stands before the caret, and ending a list takes two.
    ordinary("bare bullet as the whole text", u"•"_s, 1);
    ordinary("bare bullet and one letter, caret between", u"•x"_s, 1);
    ordinary("start of a later item line", u"Call Ana\n• milk"_s, 9);
    ordinary("start of a later empty item line", u"Call Ana\n• "_s, 9);
    ordinary("inside the indentation", u"x\n  • milk"_s, 3);
    // The start of the selection decides: it lies before the bullet, although the selection
    // reaches into the item.
    ordinary("selection starting before the bullet", u"• milk"_s, 0, 3);

    // Not a list.
    ordinary("hyphen", u"- milk"_s, 6);
    ordinary("asterisk", u"* milk"_s, 6);
    ordinary("bullet later in the line", u"milk • eggs"_s, 11);
    ordinary("very end of a plain text", u"Call Ana"_s, 8);
    ordinary("empty line after an item", u"• milk\n"_s, 7);
    ordinary("line below an item", u"• milk\nCall Ana"_s, 15);
}

void TestListRules::returnOnAList()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, start);
    QFETCH(qsizetype, length);
    QFETCH(QString, after);
    QFETCH(qsizetype, caret);

    const std::optional<ListEdit> edit = NoteListRules::continueList(text, {start, length}, u"\n");
    // isNull() instead of isEmpty(), because null is the mark that ordinary() sets.
    if (after.isNull()) {
        QVERIFY2(!edit, qPrintable(edit ? applied(text, *edit) : QString()));
        return;
    }
    QVERIFY(edit);
    QCOMPARE(applied(text, *edit), after);
    QCOMPARE(edit->caret, caret);
}

void TestListRules::onlyASingleTypedLineBreakCounts_data()
{
    QTest::addColumn<QString>("replacement");
    QTest::newRow("a letter") << u"x"_s;
    QTest::newRow("pasted lines") << u"\n• eggs\n"_s;
    QTest::newRow("two line breaks") << u"\n\n"_s;
    QTest::newRow("\\r\\n") << u"\r\n"_s;
    QTest::newRow("paragraph separator") << u"\u2029"_s;
    QTest::newRow("line separator") << u"\u2028"_s;
    QTest::newRow("nothing (a deletion)") << QString();
}

void TestListRules::onlyASingleTypedLineBreakCounts()
{
    QFETCH(QString, replacement);
    // Each replacement is tried on an item with content and on an empty one, so that neither
    // continuing nor ending a list reacts to it.
    QVERIFY(!NoteListRules::continueList(u"• milk"_s, {6, 0}, replacement));
    QVERIFY(!NoteListRules::continueList(u"• milk\n• "_s, {9, 0}, replacement));
}

void TestListRules::readsOnlyAWindowAroundTheCaret()
{
    // The caret's line with the break before it stands for the whole note: the edit is the
    // same, shifted by where the window starts.
    const QString note = u"Call Ana\n• milk\n• \nBuy flowers"_s;
    // "Call Ana\n" fills units 0 to 8 and "• milk" 9 to 14, so the break is unit 15 and the window
    // is "\n• ". Caret 18 in the note is 3 in the window, and an edit starting at 1 there starts
    // at 16 in the note.
    const qsizetype windowStart = 15; // the break before "• "
    const QString window = note.mid(windowStart, 3);
    const std::optional<ListEdit> whole = NoteListRules::continueList(note, {18, 0}, u"\n");
    const std::optional<ListEdit> part = NoteListRules::continueList(window, {18 - windowStart, 0}, u"\n");
    QVERIFY(whole && part);
    QCOMPARE(part->range.start + windowStart, whole->range.start);
    QCOMPARE(part->range.length, whole->range.length);
    QCOMPARE(part->caret + windowStart, whole->caret);
    QCOMPARE(applied(note, *whole), u"Call Ana\n• milk\n\n\nBuy flowers"_s);
}

// The rules work on strings alone, so no application object is made.
QTEST_APPLESS_MAIN(TestListRules)

#include "tst_listrules.moc"
