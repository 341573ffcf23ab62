#pragma once

#include "platform/addressbook/AddressBookEntry.h"
#include "platform/addressbook/ContentLineReader.h"
#include "platform/addressbook/VCardEncodings.h"
#include "platform/addressbook/VCardEntryBuilder.h"

#include <memory>

class QIODevice;

// The entries of the vCards (2.1, 3.0, 4.0) in a file, one card after the other. A card that
// cannot be read — unterminated, holding lines that are no properties, or values that cannot
// be decoded — is passed over and counted; the cards around it are read as usual. Anything
// outside cards is ignored, and so are the cards of groups (KIND:group), which are no one's.
class VCardReader
{
public:
    // Reads `device`, which reads the file `source` describes; the entries' photos refer to
    // that file.
    VCardReader(QIODevice &device, std::shared_ptr<const PhotoSource> source);

    // The next card that can be read, into `entry`; false at the end of the file.
    bool next(AddressBookEntry &entry);

    int unreadableCount() const { return m_unreadable; }
    // Cards met so far, readable or not.
    int cardCount() const { return m_readable + m_unreadable; }
    qint64 position() const { return m_lines.position(); }
    bool hasReadError() const { return m_lines.hasReadError(); }

private:
    ContentLineReader m_lines;
    TextDecoder m_decoder;
    VCardEntryBuilder m_builder;
    int m_readable = 0;
    int m_unreadable = 0;
};
