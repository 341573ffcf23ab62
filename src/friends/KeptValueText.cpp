/*
 * Puts a field name and a changed value into words in the user's language. title() looks the name
 * up in a fixed table and translates the entry on the way out; value() picks a conversion by the
 * same field name, since birthday, notes, photo and reminder do not arrive as display text. An
 * empty result from value() means there is nothing to show, which also covers birthdays and
 * reminders that cannot be read.
 */
#include "friends/KeptValueText.h"

#include "reminders/ReminderFrequency.h"

#include <QCoreApplication>
#include <QDate>
#include <QLocale>

namespace {

struct Title
{
    // Compared exactly, case included, with the name given to title().
    const char *field;
    // English source text, only marked for translation here; translated() looks it up at each
    // call, so the table can be constexpr.
    const char *title;
};

// The editor's and the profile's words for each field.
constexpr Title kTitles[] = {
    {"name", QT_TRANSLATE_NOOP("KeptValueText", "Name")},
    {"nickname", QT_TRANSLATE_NOOP("KeptValueText", "Nickname")},
    {"phone", QT_TRANSLATE_NOOP("KeptValueText", "Phone")},
    {"email", QT_TRANSLATE_NOOP("KeptValueText", "Email")},
    {"birthday", QT_TRANSLATE_NOOP("KeptValueText", "Birthday")},
    {"occupation", QT_TRANSLATE_NOOP("KeptValueText", "Occupation")},
    {"addressLine1", QT_TRANSLATE_NOOP("KeptValueText", "Address")},
    {"addressLine2", QT_TRANSLATE_NOOP("KeptValueText", "Address line 2")},
    {"city", QT_TRANSLATE_NOOP("KeptValueText", "City")},
    {"state", QT_TRANSLATE_NOOP("KeptValueText", "State")},
    {"postalCode", QT_TRANSLATE_NOOP("KeptValueText", "Postal code")},
    {"country", QT_TRANSLATE_NOOP("KeptValueText", "Country")},
    {"spouse", QT_TRANSLATE_NOOP("KeptValueText", "Spouse")},
    {"kids", QT_TRANSLATE_NOOP("KeptValueText", "Kids")},
    {"parents", QT_TRANSLATE_NOOP("KeptValueText", "Parents")},
    {"pets", QT_TRANSLATE_NOOP("KeptValueText", "Pets")},
    {"group", QT_TRANSLATE_NOOP("KeptValueText", "Group")},
    {"notes", QT_TRANSLATE_NOOP("KeptValueText", "Notes")},
    {"profileImageData", QT_TRANSLATE_NOOP("KeptValueText", "Photo")},
    {"reminderFrequency", QT_TRANSLATE_NOOP("KeptValueText", "Reminder")},
    {"hobbies", QT_TRANSLATE_NOOP("KeptValueText", "Hobbies")},
    {"giftIdeas", QT_TRANSLATE_NOOP("KeptValueText", "Gift Ideas")},
    {"dietaryRestrictions", QT_TRANSLATE_NOOP("KeptValueText", "Dietary")},
    {"favFood", QT_TRANSLATE_NOOP("KeptValueText", "Favorite food")},
    {"favDrink", QT_TRANSLATE_NOOP("KeptValueText", "Favorite drink")},
    {"religion", QT_TRANSLATE_NOOP("KeptValueText", "Religion")},
    {"boundaries", QT_TRANSLATE_NOOP("KeptValueText", "Boundaries")},
    {"venmo", QT_TRANSLATE_NOOP("KeptValueText", "Payment handle")},
    {"contactPreference", QT_TRANSLATE_NOOP("KeptValueText", "Contact preference")},
};

// The context has to equal the one in the QT_TRANSLATE_NOOP marks, or no translation is found.
QString translated(const char *text)
{
    return QCoreApplication::translate("KeptValueText", text);
}

// The merge's birthday form, "yyyy-MM-dd" with year 0 for a birthday without one.
QString birthdayText(const QString &value)
{
    const QStringList parts = value.split(u'-');
    if (parts.size() != 3)
        return {};
    const int year = parts[0].toInt();
    // 2000 stands in for a missing year because it is a leap year: "0000-02-29" becomes 29
    // February 2000, a valid date, and is shown without the year.
    const QDate date(year ? year : 2000, parts[1].toInt(), parts[2].toInt());
    if (!date.isValid())
        return {};
    return QLocale().toString(date, year ? QStringLiteral("MMM d, yyyy") : QStringLiteral("MMM d"));
}

} // namespace

QString keptValueText::title(const QString &field)
{
    for (const Title &entry : kTitles) {
        if (field == QLatin1String(entry.field))
            return translated(entry.title);
    }
    // A field missing from the table is shown by its raw name.
    return field;
}

QString keptValueText::value(const QString &field, const QVariant &theirs)
{
    if (field == u"birthday")
        return birthdayText(theirs.toString());
    // The text is the first item of a list; an empty list gives empty text.
    if (field == u"notes")
        return theirs.toList().value(0).toString();
    if (field == u"profileImageData")
        return theirs.toByteArray().isEmpty() ? QString()
                                              : translated(QT_TRANSLATE_NOOP("KeptValueText", "another photo"));
    if (field == u"reminderFrequency") {
        // Both 0 and a raw value that names no frequency give empty text.
        const auto frequency = ReminderFrequencies::fromRawValue(qint16(theirs.toInt()));
        return frequency && theirs.toInt() != 0 ? ReminderFrequencies::displayName(*frequency) : QString();
    }
    return theirs.toString();
}
