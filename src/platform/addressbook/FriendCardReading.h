#pragma once

#include "platform/addressbook/AddressBookEntry.h"
#include "platform/addressbook/FriendCard.h"

#include <QByteArray>
#include <optional>

// The friend a card holds, read as an import reads it (ImportContact's rules: the first
// phone number, e-mail and address, title and company as the occupation, relations by their
// labels, Kithbook's own properties from Kithbook's cards), with the group from the first
// CATEGORIES value and the identifier from a UID that is one ("urn:uuid:…" or a bare UUID).
// The styles of a note travel only while they still match its text: another application
// that edits the note keeps Kithbook's property with the old styles as it was.
FriendCard friendCardFromEntry(const AddressBookEntry &entry);

// The friend of a card held in memory (as the sync fetches them); none when the text holds
// no readable card.
std::optional<FriendCard> friendCardFromText(const QByteArray &card);
