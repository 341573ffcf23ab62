#pragma once

#include "platform/addressbook/AddressBookEntry.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

// The text-level rules of vCard values, which differ between the versions: vCard 2.1 escapes
// only ";", 3.0 and 4.0 also "\n", "\," and "\\".
enum class VCardVersion { V21, V30, V40 };

// The components of a structured value (N, ADR, ORG): the text split at each ";" that no
// backslash escapes, still escaped; with "," the values of a list (CATEGORIES).
QList<QStringView> componentsOf(QStringView text, QChar separator = u';');

// `text` with its escapes resolved; an escape the version does not know is kept as written.
QString unescaped(QStringView text, VCardVersion version);

// The birthday of a BDAY value: a date ("1985-04-15", "19850415"), a date-time whose date
// part is taken as written, or a date without year ("--0415", "--04-15"; and Apple's
// "1604-04-15" with X-APPLE-OMIT-YEAR=1604, passed as `omittedYear`). Text that forms no
// date, and a date without month or day, give none.
std::optional<BirthdayComponents> birthdayFromValue(QStringView value, QByteArrayView omittedYear);
