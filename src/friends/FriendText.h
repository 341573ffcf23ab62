#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class ContactEntity;

// Texts a friend is shown by on more than one screen. A value counts as present when it is
// not empty; white space alone is present.

// The name followed by a space and the nickname in straight double quotes, when there is one.
QString nameWithNickname(const QString &name, const QString &nickname);

// The family attributes that are present, in the order they are listed.
enum class FamilyMember { Spouse, Kids, Parents, Pets };
struct FamilyLine
{
    FamilyMember member;
    QString text;
};
QList<FamilyLine> familyLines(const ContactEntity &contact);
// How the screens name the member: "spouse", "kids", "parents" or "pets".
QString familyMemberKey(FamilyMember member);

// The address on one line: line 1, line 2, city, state, postal code and country, those
// present joined by ", ".
QString fullAddress(const ContactEntity &contact);
// The address card's lines: line 1, line 2, city, and "<state>. <postal code>"; no country.
QStringList addressLines(const ContactEntity &contact);
