/*
 * Maps one address-book entry onto the fields of the editor's form. Most fields are copied or
 * joined directly, while related names are sorted into partners, children and parents by keywords
 * in their labels. Whether the entry carries Kithbook's own data decides how the street is split,
 * and in a later step replaces the name, may replace the note with its styled form, and fills in
 * parents and extras.
 */
#include "platform/addressbook/ImportContact.h"

#include "common/Clock.h"

#include <QStringList>

namespace {

// Matched as parts of a label, so "fiance" also finds "fiancee".
const QStringList kPartnerKeywords = {
    QStringLiteral("spouse"),  QStringLiteral("partner"), QStringLiteral("boyfriend"), QStringLiteral("girlfriend"),
    QStringLiteral("husband"), QStringLiteral("wife"),    QStringLiteral("fiance")};
const QStringList kChildKeywords = {QStringLiteral("son"), QStringLiteral("daughter"), QStringLiteral("child")};
const QStringList kParentKeywords = {QStringLiteral("parent")};

// A keyword may stand anywhere in the label, in any case: "Stepson" counts as a son, and
// "_$!<Spouse>!$_" needs no unwrapping.
bool containsAny(const QString &label, const QStringList &keywords)
{
    return std::any_of(keywords.cbegin(), keywords.cend(),
                       [&](const QString &keyword) { return label.contains(keyword, Qt::CaseInsensitive); });
}

std::optional<QString> unlessEmpty(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

// The first non-empty line of a street, and everything after the line break that ends it.
std::pair<QString, QString> streetLines(const QString &street)
{
    // Leading line breaks are skipped: "\n1 Main St\nApt 2\nRear" gives "1 Main St" and "Apt
    // 2\nRear". A street of line breaks alone gives two empty lines.
    qsizetype start = 0;
    while (start < street.size() && street[start] == u'\n')
        ++start;
    if (start == street.size())
        return {};
    const qsizetype end = street.indexOf(u'\n', start);
    if (end < 0)
        return {street.sliced(start), QString()};
    return {street.sliced(start, end - start), street.sliced(end + 1)};
}

// The text before the first line break and the text after it.
std::pair<QString, QString> exactLines(const QString &street)
{
    // An empty first line is kept: "\nApt 2" gives "" and "Apt 2", where streetLines() would move
    // "Apt 2" up to the first line.
    const qsizetype end = street.indexOf(u'\n');
    if (end < 0)
        return {street, QString()};
    return {street.first(end), street.sliced(end + 1)};
}

} // namespace

ImportedContact importContact(const AddressBookEntry &entry)
{
    ImportedContact contact;
    // The space is added even when a part is missing, so the name can begin or end with one, or be
    // nothing else.
    contact.memberName = entry.givenName + u' ' + entry.familyName;
    if (!entry.emailAddresses.isEmpty())
        contact.memberEmail = entry.emailAddresses.constFirst();
    if (!entry.phoneNumbers.isEmpty())
        contact.memberPhone = entry.phoneNumbers.constFirst();
    contact.nickname = unlessEmpty(entry.nickname);

    // "Engineer" at "Acme" gives "Engineer, Acme"; with only one of them that one stands alone,
    // and with neither the field stays unset.
    if (!entry.jobTitle.isEmpty() && !entry.organizationName.isEmpty())
        contact.occupation = entry.jobTitle + QStringLiteral(", ") + entry.organizationName;
    else
        contact.occupation = unlessEmpty(entry.organizationName.isEmpty() ? entry.jobTitle : entry.organizationName);

    if (!entry.postalAddresses.isEmpty()) {
        const PostalAddress &postal = entry.postalAddresses.constFirst();
        // Kithbook writes its two lines as they are, the first one perhaps empty.
        const auto [line1, line2] = entry.kithbook ? exactLines(postal.street) : streetLines(postal.street);
        contact.address =
            ImportedContact::Address{line1, line2, postal.city, postal.state, postal.postalCode, postal.country};
    }

    if (!entry.photo.isNull())
        contact.imageData = entry.photo.data();

    QList<TextRun> runs;
    // An empty note gets no run at all rather than one of length zero.
    if (!entry.note.isEmpty()) {
        TextRun wholeText;
        wholeText.length = entry.note.size();
        runs.append(wholeText);
    }
    contact.notes = AttributedText(entry.note, runs);

    QStringList partners;
    QStringList children;
    QStringList parents;
    for (const RelatedName &related : entry.relatedNames) {
        if (related.label.isEmpty())
            continue;
        // The three tests are independent, so a label that holds keywords of two kinds puts the
        // name in both lists.
        if (containsAny(related.label, kPartnerKeywords))
            partners.append(related.name);
        if (containsAny(related.label, kChildKeywords))
            children.append(related.name);
        if (containsAny(related.label, kParentKeywords))
            parents.append(related.name);
    }
    contact.spouse = partners.join(u", ");
    contact.kids = children.join(u", ");

    // Runs after the general rules because it overrides them: the formatted name replaces the
    // joined one, and the styled note replaces the plain one only if it can be unarchived and its
    // text equals the card's note.
    if (entry.kithbook) {
        contact.memberName = entry.formattedName;
        if (Result<AttributedText> styled = AttributedText::unarchived(entry.kithbook->styledNote);
            styled.ok() && styled->text() == entry.note)
            contact.notes = *styled;
        // Set even when no parent was found, so that an empty value clears the form's field; for
        // other cards it stays unset.
        contact.parents = parents.join(u", ");
        contact.extras = entry.kithbook;
    }

    if (entry.birthday) {
        const QDate date = entry.birthday->date();
        contact.birthday = dateFromComponents(date.year(), date.month(), date.day(), 0, 0);
        // Asked of the entry's components, since the date built above has a year in either case.
        contact.birthdayYearKnown = entry.birthday->year.has_value();
    }
    return contact;
}
