#pragma once

#include "platform/addressbook/AddressBookEntry.h"
#include "platform/addressbook/KithbookProperties.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>
#include <optional>

// A friend as VCardWriter writes it: the friend's own fields, plain values only.
struct FriendCard
{
    QUuid id;
    QString name;
    QString nickname;
    QString phone;
    QString email;
    // "Occupation/Company"; a text "title, company" is written as both.
    QString occupation;
    QString addressLine1;
    QString addressLine2;
    QString city;
    QString state;
    QString postalCode;
    QString country;
    // The family fields, names separated by commas.
    QString spouse;
    QString kids;
    QString parents;
    std::optional<BirthdayComponents> birthday;
    // The note's plain text; its styles travel in extras.
    QString note;
    // The stored photo (JPEG), written as it is.
    QByteArray photo;
    QString groupName;
    QDateTime revision;
    KithbookExtras extras;
};
