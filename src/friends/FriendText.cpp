/*
 * Turns a friend's stored fields into display text, reading the entity afresh on each call and
 * keeping no state. Empty fields are dropped before joining, so no stray separators or blank lines
 * appear.
 */
#include "friends/FriendText.h"

#include "store/ContactEntity.h"

QString nameWithNickname(const QString &name, const QString &nickname)
{
    // Without a nickname the name comes back unchanged; with one, Anna and Annie give Anna
    // "Annie".
    if (nickname.isEmpty())
        return name;
    return name + QStringLiteral(" \"") + nickname + QLatin1Char('"');
}

QList<FamilyLine> familyLines(const ContactEntity &contact)
{
    QList<FamilyLine> lines;
    // The order of this array is the order of the lines on screen.
    const std::pair<FamilyMember, QString> all[] = {{FamilyMember::Spouse, contact.spouse()},
                                                    {FamilyMember::Kids, contact.kids()},
                                                    {FamilyMember::Parents, contact.parents()},
                                                    {FamilyMember::Pets, contact.pets()}};
    for (const auto &[member, text] : all)
        if (!text.isEmpty())
            lines.append({member, text});
    return lines;
}

QString familyMemberKey(FamilyMember member)
{
    switch (member) {
    case FamilyMember::Spouse:
        return QStringLiteral("spouse");
    case FamilyMember::Kids:
        return QStringLiteral("kids");
    case FamilyMember::Parents:
        return QStringLiteral("parents");
    case FamilyMember::Pets:
        return QStringLiteral("pets");
    }
    // Reached only by a value outside the enumerators; a new member needs its own case above, or
    // its key is empty.
    return {};
}

QString fullAddress(const ContactEntity &contact)
{
    QStringList parts;
    for (const QString &part : {contact.addressLine1(), contact.addressLine2(), contact.city(), contact.state(),
                                contact.postalCode(), contact.country()})
        if (!part.isEmpty())
            parts.append(part);
    return parts.join(QStringLiteral(", "));
}

QStringList addressLines(const ContactEntity &contact)
{
    QStringList lines;
    for (const QString &line : {contact.addressLine1(), contact.addressLine2(), contact.city()})
        if (!line.isEmpty())
            lines.append(line);
    QStringList region;
    // The full stop belongs to the state, not to the join: CA and 94016 give "CA. 94016", the
    // state alone "CA.", the code alone "94016". With neither, no line is added.
    if (!contact.state().isEmpty())
        region.append(contact.state() + QLatin1Char('.'));
    if (!contact.postalCode().isEmpty())
        region.append(contact.postalCode());
    if (!region.isEmpty())
        lines.append(region.join(QLatin1Char(' ')));
    return lines;
}
