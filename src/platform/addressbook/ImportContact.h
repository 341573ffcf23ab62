#pragma once

#include "common/AttributedText.h"
#include "platform/addressbook/AddressBookEntry.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

// What importing an address-book entry puts into the friend editor's form. A field left
// empty (std::nullopt) keeps the form's value; every other field replaces it.
struct ImportedContact
{
    struct Address
    {
        QString addressLine1;
        QString addressLine2;
        QString city;
        QString state;
        QString postalCode;
        QString country;

        friend bool operator==(const Address &, const Address &) = default;
    };

    QString memberName;
    std::optional<QString> memberEmail;
    std::optional<QString> memberPhone;
    std::optional<QString> nickname;
    std::optional<QString> occupation;
    std::optional<Address> address;
    // The photo's bytes, for the form to decode (not cropped); bytes that decode to no
    // picture leave the form's photo as it is.
    std::optional<QByteArray> imageData;
    // The note, styled as a label: one run over the whole text with the reader's default
    // colour and font, which are the label colour and the label font.
    AttributedText notes;
    QString spouse;
    QString kids;
    // For a card Kithbook wrote, which has them: the parents (from the relations labelled
    // parent) and the fields a vCard has no property for. Left alone for other cards.
    std::optional<QString> parents;
    std::optional<KithbookExtras> extras;
    // The birthday at local midnight of its date. A birthday without a year is dated in
    // BirthdayComponents::kYearlessYear, and birthdayYearKnown is false.
    std::optional<QDateTime> birthday;
    bool birthdayYearKnown = false;

    // Whether the form asks for birthday reminders (unless notifications are allowed), which
    // it does for an entry with a birthday only.
    bool asksForBirthdayReminders() const { return birthday.has_value(); }
};

// The friend editor's import of one address-book entry, step by step as the editor fills
// its form: the name always (given name, a space, family name), the first e-mail address
// and phone number, the nickname, the occupation from job title and organisation, the first
// postal address with its street split into two lines, the photo, the note always, partner
// and children from the labels of related names, and the birthday.
ImportedContact importContact(const AddressBookEntry &entry);
