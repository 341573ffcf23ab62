#pragma once

#include "platform/addressbook/FriendCard.h"
#include "platform/addressbook/GroupCard.h"
#include "platform/addressbook/VCardText.h"

#include <QByteArray>

class QIODevice;

// Writes friends as vCards (4.0 as RFC 6350 has it, or 3.0 for older peers), one card per
// friend, made one at a time and handed to the device in chunks of about a megabyte, so
// that a notebook of any size is written with little memory and few system calls. Lines
// end in CR LF and are folded at 75 octets, never inside a UTF-8 sequence.
class VCardWriter
{
public:
    explicit VCardWriter(QIODevice &device, VCardVersion version = VCardVersion::V40);

    // Adds one card. False when the device did not take a chunk (a full disk, a closed pipe).
    bool write(const FriendCard &card);
    // Hands the device what the last chunk holds: call it after the last card.
    bool flush();

    // One card as text.
    static QByteArray card(const FriendCard &card, VCardVersion version = VCardVersion::V40);
    // A group's own card, always vCard 4.0 (KIND:group is 4.0's). Members without an
    // identifier are left out.
    static QByteArray card(const GroupCard &card);

private:
    static constexpr qsizetype kChunkOctets = 1 << 20;

    QIODevice &m_device;
    VCardVersion m_version;
    QByteArray m_buffer;
    QByteArray m_scratch; // a photo's base64, before it is folded into the card
};
