#pragma once

#include "platform/addressbook/FriendCard.h"
#include "platform/addressbook/VCardText.h"

#include <QByteArray>

class QIODevice;

// Writes friends as vCards (4.0 as RFC 6350 has it, or 3.0 for older peers), one card per
// friend, each written out before the next is made, so that a notebook of any size is
// written with the memory of one card. Lines end in CR LF and are folded at 75 octets,
// never inside a UTF-8 sequence.
class VCardWriter
{
public:
    explicit VCardWriter(QIODevice &device, VCardVersion version = VCardVersion::V40);

    // False when the device did not take the card (a full disk, a closed pipe).
    bool write(const FriendCard &card);

    // One card as text.
    static QByteArray card(const FriendCard &card, VCardVersion version = VCardVersion::V40);

private:
    QIODevice &m_device;
    VCardVersion m_version;
    QByteArray m_buffer;
    QByteArray m_scratch; // a photo's base64, before it is folded into the card
};
