/*
 * Checks which search texts NameMatcher finds in a name. Each row builds a matcher from the search
 * text, passes the name through NameMatcher::comparable and gives the result to matches, so the
 * raw name never reaches matches directly. The rows cover absent names, case, different encodings
 * of the same character, matches that would split a character, and signs that have a special
 * meaning in pattern languages.
 */
#include "finding/NameMatcher.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Name matching: case, canonical equivalence, whole characters, literal search texts.
class TestNameMatcher : public QObject
{
    Q_OBJECT

private slots:
    void matches_data();
    void matches();
};

void TestNameMatcher::matches_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("name"); // null: the friend has no name
    QTest::addColumn<bool>("expected");

    const QString thousand(1000, u'a');
    QTest::newRow("empty search, a name") << u""_s << u"Anna"_s << true;
    // An empty search finds everybody, even a friend without a name; as soon as there is text to
    // look for, a null name no longer matches.
    QTest::newRow("empty search, no name") << u""_s << QString() << true;
    QTest::newRow("empty search, empty name") << u""_s << u""_s << true;
    QTest::newRow("no name never matches text") << u"A"_s << QString() << false;
    // Case counts: "ann" is not found in "Anna", whereas "Ann" in the next row is.
    QTest::newRow("lower case ann, Anna") << u"ann"_s << u"Anna"_s << false;
    QTest::newRow("Ann, Anna") << u"Ann"_s << u"Anna"_s << true;
    QTest::newRow("inside the name") << u"nett"_s << u"Annette"_s << true;
    QTest::newRow("not there") << u"Bob"_s << u"Annette"_s << false;
    QTest::newRow("decomposed search, precomposed name") << u"Jose\u0301"_s << u"Jos\u00e9 Garc\u00eda"_s << true;
    QTest::newRow("precomposed search, decomposed name") << u"\u00e9"_s << u"Rene\u0301e"_s << true;
    // The dot below and the acute accent sit on different sides of the letter, so Unicode treats
    // either order as the same character. Both sides need the same canonical order before they are
    // compared.
    QTest::newRow("accent marks in another order") << u"a\u0301\u0323"_s << u"Tra\u0323\u0301ng"_s << true;
    QTest::newRow("Hangul syllable, its jamo") << u"\u1112\u1161\u11ab"_s << u"\ud55c\uad6d"_s << true;
    QTest::newRow("base letter is not the accented one") << u"Jose"_s << u"Jos\u00e9"_s << false;
    // As plain code units "Rene" is the beginning of this name, but the match would end between
    // the e and its accent. A match has to end where a character ends.
    QTest::newRow("base letter, decomposed name") << u"Rene"_s << u"Rene\u0301"_s << false;
    QTest::newRow("combining mark alone") << u"\u0301"_s << u"Jos\u00e9"_s << false;
    // Here the mark has no base letter and is a whole character by itself, so it can be found.
    QTest::newRow("combining mark alone, in a name of its own") << u"\u0301"_s << u"\u0301"_s << true;
    QTest::newRow("regular-expression text taken literally") << u".*"_s << u"Anna"_s << false;
    QTest::newRow("regular-expression text found literally") << u".*"_s << u"a.*b"_s << true;
    QTest::newRow("percent") << u"%"_s << u"100% Anna"_s << true;
    QTest::newRow("percent is no wildcard") << u"A%a"_s << u"Anna"_s << false;
    QTest::newRow("underscore is no wildcard") << u"A_na"_s << u"Anna"_s << false;
    QTest::newRow("quote") << u"O'B"_s << u"Liam O'Brien"_s << true;
    QTest::newRow("backslash") << u"\\"_s << u"back\\slash"_s << true;
    QTest::newRow("backslash escapes nothing") << u"\\A"_s << u"Anna"_s << false;
    QTest::newRow("right-to-left")
        << u"\u05e9\u05dc\u05d5\u05dd"_s << u"\u05d3\u05d5\u05d3 \u05e9\u05dc\u05d5\u05dd"_s << true;
    QTest::newRow("emoji") << u"\U0001f389"_s << u"Party \U0001f389 Pete"_s << true;
    // The skin tone is a second code point that joins the thumb into one visible character, so the
    // thumb alone would be half a match.
    QTest::newRow("emoji without its skin tone") << u"\U0001f44d"_s << u"Thumbs \U0001f44d\U0001f3fd"_s << false;
    QTest::newRow("1,000 characters, short name") << thousand << u"Anna"_s << false;
    QTest::newRow("1,000 characters, in the name") << thousand << (u"x"_s + thousand + u"y"_s) << true;
}

void TestNameMatcher::matches()
{
    QFETCH(QString, search);
    QFETCH(QString, name);
    QFETCH(bool, expected);
    const NameMatcher matcher(search);
    // comparable is called without the matcher object, so a name's prepared form does not depend
    // on the search text.
    QCOMPARE(matcher.matches(NameMatcher::comparable(name)), expected);
}

QTEST_GUILESS_MAIN(TestNameMatcher)
#include "tst_namematcher.moc"
