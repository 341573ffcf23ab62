/*
 * Runs one loop over the content lines: BEGIN resets the builder, the lines after it are fed to
 * it, and END takes the entry from it. The line reader and the builder outlive a call, so the next
 * call carries on right after that END. A failed line only marks its card, which is still followed
 * to its END.
 */
#include "platform/addressbook/VCardReader.h"

namespace {

bool isBoundary(const ContentLine &line, QByteArrayView name)
{
    return line.isNamed(name) && line.group.isEmpty()
        && line.value.trimmed().compare("VCARD", Qt::CaseInsensitive) == 0;
}

} // namespace

VCardReader::VCardReader(QIODevice &device, std::shared_ptr<const PhotoSource> source)
    : m_lines(device), m_builder(m_decoder, std::move(source))
{
}

bool VCardReader::next(AddressBookEntry &entry)
{
    ContentLine line;
    bool inCard = false;
    bool readable = true;
    for (;;) {
        const ContentLineReader::Result result = m_lines.next(line);
        if (result == ContentLineReader::Result::End) {
            if (inCard)
                ++m_unreadable;
            return false;
        }
        if (result == ContentLineReader::Result::Malformed) {
            // Outside a card this has no effect, since the next BEGIN sets it back.
            readable = false;
            continue;
        }
        if (isBoundary(line, "BEGIN")) {
            // A card begun inside another leaves the other unterminated.
            if (inCard)
                ++m_unreadable;
            inCard = true;
            readable = true;
            m_builder.reset();
            // A VERSION starting with "2" switches this on, and it must not carry over to the next
            // card.
            m_lines.setKeepsFoldingWhitespace(false);
        } else if (!inCard) {
            continue;
        } else if (isBoundary(line, "END")) {
            inCard = false;
            // Asked before `readable`, so a card known to be a group's adds to neither count.
            if (m_builder.isGroup())
                continue;
            if (!readable) {
                ++m_unreadable;
                continue;
            }
            std::optional<AddressBookEntry> finished = m_builder.finish();
            if (!finished) {
                ++m_unreadable;
                continue;
            }
            entry = std::move(*finished);
            ++m_readable;
            return true;
        } else if (readable) {
            if (line.isNamed("VERSION"))
                m_lines.setKeepsFoldingWhitespace(line.value.trimmed().startsWith('2'));
            readable = m_builder.add(line);
        }
    }
}
