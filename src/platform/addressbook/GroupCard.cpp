/*
 * Tells group cards from people's cards and reads a group card's text into a ReadGroupCard. Both
 * public readers pass the text through eachLine, whose callback decides when to stop, and both
 * recognise a group through isGroupKind. Reading ends at the first END, so only the first card of
 * a text counts.
 */
#include "platform/addressbook/GroupCard.h"

#include "platform/addressbook/ContentLineReader.h"
#include "platform/addressbook/VCardText.h"

#include <QBuffer>
#include <algorithm>

bool isGroupKind(const ContentLine &line)
{
    return (line.isNamed("KIND") || line.isNamed("X-ADDRESSBOOKSERVER-KIND"))
        && QByteArrayView(line.value).trimmed().compare("group", Qt::CaseInsensitive) == 0;
}

namespace {

// The prefix is 9 characters long; a value without it is parsed as a bare UUID. Text that is no
// UUID gives a null one, which groupCardFromText leaves out of the members.
QUuid uuidOf(QByteArrayView value)
{
    value = value.trimmed();
    if (value.startsWith("urn:uuid:") || value.startsWith("URN:UUID:"))
        value = value.sliced(9);
    return QUuid::fromString(QLatin1StringView(value));
}

// Reads the card's lines, handing each to `take`, which returns false to stop.
template <class Take>
void eachLine(const QByteArray &text, Take take)
{
    QBuffer buffer;
    buffer.setData(text);
    buffer.open(QIODevice::ReadOnly);
    ContentLineReader reader(buffer);
    ContentLine line;
    for (ContentLineReader::Result read; (read = reader.next(line)) != ContentLineReader::Result::End;) {
        // Results other than Line are passed over and reading goes on.
        if (read == ContentLineReader::Result::Line && !take(line))
            return;
    }
}

} // namespace

bool isGroupCardText(const QByteArray &text)
{
    // Most cards are people's: a look for the word spares them a reading.
    if (!QLatin1StringView(text).contains(QLatin1StringView("kind"), Qt::CaseInsensitive))
        return false;
    bool isGroup = false;
    eachLine(text, [&](const ContentLine &line) {
        isGroup = isGroupKind(line);
        return !isGroup && !line.isNamed("END");
    });
    return isGroup;
}

std::optional<ReadGroupCard> groupCardFromText(const QByteArray &text)
{
    ReadGroupCard read;
    bool isGroup = false;
    // Decides how later values are unescaped, so VERSION has to come before FN and the colour.
    VCardVersion version = VCardVersion::V40;
    eachLine(text, [&](const ContentLine &line) {
        const QString value = QString::fromUtf8(line.value);
        GroupCard &card = read.card;
        if (line.isNamed("VERSION") && !line.value.startsWith("4")) {
            version = VCardVersion::V30;
        } else if (isGroupKind(line)) {
            isGroup = true;
        } else if (line.isNamed("UID")) {
            card.id = uuidOf(line.value);
        } else if (line.isNamed("FN")) {
            card.name = unescaped(value, version).trimmed();
        } else if (line.isNamed("MEMBER") || line.isNamed("X-ADDRESSBOOKSERVER-MEMBER")) {
            if (const QUuid member = uuidOf(line.value); !member.isNull())
                card.members.append(member);
        } else if (line.isNamed(kGroupColorProperty)) {
            card.color = unescaped(value, version).trimmed();
            read.isKithbooks = true;
        } else if (line.isNamed(kGroupOrderProperty)) {
            card.order = value.trimmed().toInt();
            read.isKithbooks = true;
        } else if (line.isNamed(kGroupCoverProperty)) {
            // Folding may leave spaces and tabs in the base64. Text that still fails to decode
            // leaves the cover empty, yet the card counts as Kithbook's.
            const QByteArray::FromBase64Result cover = QByteArray::fromBase64Encoding(
                line.value.toByteArray().replace(' ', "").replace('\t', ""), QByteArray::AbortOnBase64DecodingErrors);
            if (cover)
                card.cover = *cover;
            read.isKithbooks = true;
        }
        return !line.isNamed("END");
    });
    // Checked only after reading, since KIND may follow the other properties.
    if (!isGroup)
        return std::nullopt;
    return read;
}
