#pragma once

#include "platform/addressbook/KithbookProperties.h"
#include "platform/addressbook/PhotoReference.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One postal address of an entry. The street may run over several lines, separated by "\n".
struct PostalAddress
{
    QString street;
    QString city;
    QString state;
    QString postalCode;
    QString country;

    friend bool operator==(const PostalAddress &, const PostalAddress &) = default;
};

// A birthday as the entry holds it: always a month and a day that form a date, the year only
// when the entry gives one.
struct BirthdayComponents
{
    // Stands in for an unknown year: a leap year, so that 29 February stays a date.
    static constexpr int kYearlessYear = 2000;

    std::optional<int> year;
    int month = 0;
    int day = 0;

    // The calendar date, in kYearlessYear when the year is unknown.
    QDate date() const { return QDate(year.value_or(kYearlessYear), month, day); }

    friend bool operator==(const BirthdayComponents &, const BirthdayComponents &) = default;
};

// A related person: the name as written and the label as the address book stores it, which
// for standard relations is an internal form such as "_$!<Spouse>!$_". Empty when the entry
// gives no label.
struct RelatedName
{
    QString label;
    QString name;

    friend bool operator==(const RelatedName &, const RelatedName &) = default;
};

// One person of an address book, with what the friend editor's import reads. Lists keep the
// entry's own order.
struct AddressBookEntry
{
    // The card's UID as written ("urn:uuid:…" for Kithbook's).
    QString uid;
    QString formattedName;
    QString givenName;
    QString familyName;
    QString nickname;
    QString organizationName;
    QString jobTitle;
    QString note;
    QStringList phoneNumbers;
    QStringList emailAddresses;
    QList<PostalAddress> postalAddresses;
    std::optional<BirthdayComponents> birthday;
    QList<RelatedName> relatedNames;
    PhotoReference photo;
    // CATEGORIES: the groups other applications show the entry in; Kithbook writes its group.
    QStringList categories;
    // What a card written by Kithbook carries besides (its X-KITHBOOK-… properties); none
    // for the cards of other applications.
    std::optional<KithbookExtras> kithbook;

    // The name the picker lists: the formatted name, else given and family name, else the
    // organisation, else the first e-mail address or phone number; empty when there is none.
    QString displayName() const;
};
