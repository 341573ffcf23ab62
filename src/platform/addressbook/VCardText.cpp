/*
 * Takes vCard values apart while they are still escaped, resolves the escapes and reads birthdays.
 * A structured value goes through componentsOf first and its components through unescaped
 * afterwards; the other way round, an escaped ";" would pass for a separator. The components are
 * views into the caller's text, which has to outlive them.
 */
#include "platform/addressbook/VCardText.h"

#include <QDate>

namespace {

// The number of `count` digits at `text`, or -1 when they are not all digits.
int digitsAt(QStringView text, qsizetype position, qsizetype count)
{
    // Too short a text gives -1 as well, so callers need not check the length first.
    if (position + count > text.size())
        return -1;
    int value = 0;
    for (qsizetype i = position; i < position + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// Month and day from "MM-DD" or "MMDD" filling all of `text`.
std::optional<std::pair<int, int>> monthAndDay(QStringView text)
{
    // Digits that fail leave -1 in the pair instead of giving none: "1a15" becomes (-1, 15), which
    // the date check in birthdayFromValue refuses.
    if (text.size() == 4)
        return std::pair(digitsAt(text, 0, 2), digitsAt(text, 2, 2));
    if (text.size() == 5 && text[2] == u'-')
        return std::pair(digitsAt(text, 0, 2), digitsAt(text, 3, 2));
    return std::nullopt;
}

} // namespace

QList<QStringView> componentsOf(QStringView text, QChar separator)
{
    QList<QStringView> components;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Whatever follows a backslash is stepped over, so "a\;b;c" gives "a\;b" and "c".
        if (text[i] == u'\\') {
            ++i;
        } else if (text[i] == separator) {
            components.append(text.sliced(start, i - start));
            start = i + 1;
        }
    }
    // The last component is added even when empty: "a;" gives two components and an empty text
    // gives one, so the list is never empty.
    components.append(text.sliced(start));
    return components;
}

QString unescaped(QStringView text, VCardVersion version)
{
    if (!text.contains(u'\\'))
        return text.toString();
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\\' || i + 1 == text.size()) {
            result.append(c);
            continue;
        }
        const char16_t next = text[i + 1].unicode();
        if (next == u';') {
            result.append(u';');
        } else if (version == VCardVersion::V21) {
            // Only the backslash is taken here and the next character gets its own turn: "C:\new"
            // stays whole in 2.1, while 3.0 and 4.0 read a line break in it.
            result.append(c);
            continue;
        } else if (next == u'n' || next == u'N') {
            result.append(u'\n');
        } else if (next == u'\\' || next == u',' || next == u':') {
            result.append(QChar(next));
        } else {
            result.append(c);
            continue;
        }
        ++i;
    }
    return result;
}

std::optional<BirthdayComponents> birthdayFromValue(QStringView value, QByteArrayView omittedYear)
{
    QStringView date = value.trimmed();
    if (const qsizetype time = date.indexOf(u'T'); time >= 0)
        date = date.first(time);

    BirthdayComponents birthday;
    std::optional<std::pair<int, int>> parts;
    if (date.startsWith(u"--")) {
        parts = monthAndDay(date.sliced(2));
    } else if (const int year = digitsAt(date, 0, 4); year >= 0) {
        // The length picks the form: 10 characters for "1985-04-15", 8 for "19850415". "1985-04"
        // has 7 and gives none.
        parts = date.size() == 10 && date[4] == u'-' ? monthAndDay(date.sliced(5))
            : date.size() == 8                       ? monthAndDay(date.sliced(4))
                                                     : std::nullopt;
        bool omitted = false;
        // An empty `omittedYear` fails to convert and leaves the year alone. Year 0000 counts as
        // no year.
        const int omittedValue = omittedYear.trimmed().toInt(&omitted);
        if (year > 0 && !(omitted && omittedValue == year))
            birthday.year = year;
    }
    if (!parts)
        return std::nullopt;
    birthday.month = parts->first;
    birthday.day = parts->second;
    // A date without year is checked in a leap year, so "--0229" passes and "1985-02-29" does not.
    if (!QDate::isValid(birthday.year.value_or(BirthdayComponents::kYearlessYear), birthday.month, birthday.day))
        return std::nullopt;
    return birthday;
}
