/*
 * Tries the sources in a fixed order and returns the chosen one trimmed.
 */
#include "platform/addressbook/AddressBookEntry.h"

QString AddressBookEntry::displayName() const
{
    if (!formattedName.trimmed().isEmpty())
        return formattedName.trimmed();
    // With one part missing the join leaves a space at one end, as in " Lee", which trimming
    // removes.
    const QString name = QStringList{givenName, familyName}.join(u' ').trimmed();
    if (!name.isEmpty())
        return name;
    if (!organizationName.trimmed().isEmpty())
        return organizationName.trimmed();
    if (!emailAddresses.isEmpty())
        return emailAddresses.constFirst().trimmed();
    if (!phoneNumbers.isEmpty())
        return phoneNumbers.constFirst().trimmed();
    return {};
}
