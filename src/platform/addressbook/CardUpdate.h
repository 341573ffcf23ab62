#pragma once

#include "platform/addressbook/FriendCard.h"
#include "platform/addressbook/GroupCard.h"

#include <QByteArray>

// A card another application (or another Kithbook) keeps, with a friend's fields written
// into it: the properties Kithbook keeps a field for are replaced by the friend's, in the
// card's own version (3.0 or 4.0); the rest — further phone numbers, e-mail addresses and
// postal addresses after the first of each, URLs, messaging handles, other relations, other
// applications' X-… properties, the card's UID — stays as written, in its order. So a card
// edited here loses nothing Kithbook has no field for. Without an `existing` card, the
// friend's card as VCardWriter writes it.
QByteArray updatedCard(const QByteArray &existing, const FriendCard &card);

// The same for a group's own card: its name, members and Kithbook's properties are the
// group's, always as vCard 4.0; whatever else the card holds stays.
QByteArray updatedGroupCard(const QByteArray &existing, const GroupCard &card);
