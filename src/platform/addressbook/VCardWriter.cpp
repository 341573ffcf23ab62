/*
 * Turns friends and groups into vCard text in a byte buffer. The two append functions put the
 * properties in order and pass each value through one CardText, which escapes it and folds it
 * while appending, so no line is built first and folded later. Base64 goes through a scratch
 * buffer that is reused from card to card. The writer's buffer collects finished cards and goes to
 * the device once it is large enough, so the last cards reach it only through flush().
 */
#include "platform/addressbook/VCardWriter.h"

#include <QIODevice>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr qsizetype kLineOctets = 75;

bool isUtf8Continuation(char c)
{
    // In UTF-8 every octet after the first of a sequence has the form 10xxxxxx.
    return (quint8(c) & 0xC0) == 0x80;
}

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Every 12 bits of input as their two base64 characters: three bytes take two look-ups,
// which makes a notebook's photos quick to write.
constexpr auto kBase64Pairs = [] {
    // Filled at compile time. The upper six of the twelve bits choose the first character and the
    // lower six the second.
    std::array<std::array<char, 2>, 4096> pairs{};
    for (int bits = 0; bits < 4096; ++bits)
        pairs[size_t(bits)] = {kBase64[bits >> 6], kBase64[bits & 63]};
    return pairs;
}();

// `bytes` as base64 (RFC 4648, padded), replacing what `out` held.
void base64Into(QByteArray &out, QByteArrayView bytes)
{
    // Each started group of three bytes takes four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.resize((bytes.size() + 2) / 3 * 4);
    const auto *in = reinterpret_cast<const uchar *>(bytes.data());
    char *to = out.data();
    qsizetype i = 0;
    for (; i + 3 <= bytes.size(); i += 3, to += 4) {
        // "Man" is 0x4D616E: the upper half 0x4D6 looks up "TW" and the lower half 0x16E "Fu",
        // together "TWFu".
        const uint triple = uint(in[i]) << 16 | uint(in[i + 1]) << 8 | in[i + 2];
        std::memcpy(to, kBase64Pairs[triple >> 12].data(), 2);
        std::memcpy(to + 2, kBase64Pairs[triple & 0xFFF].data(), 2);
    }
    if (const qsizetype left = bytes.size() - i) {
        // One or two bytes are left, and the missing ones count as zero bits. A single "M" (0x4D)
        // gives "TQ==", two bytes give three characters and one "=".
        const uint triple = uint(in[i]) << 16 | (left == 2 ? uint(in[i + 1]) << 8 : 0u);
        to[0] = kBase64[triple >> 18];
        to[1] = kBase64[(triple >> 12) & 63];
        to[2] = left == 2 ? kBase64[(triple >> 6) & 63] : '=';
        to[3] = '=';
    }
}

// The names of a comma-separated list, trimmed, empty ones left out.
QStringList names(const QString &list)
{
    QStringList result;
    for (const QString &name : list.split(u',')) {
        const QString trimmed = name.trimmed();
        if (!trimmed.isEmpty())
            result.append(trimmed);
    }
    return result;
}

// The content lines of one card, each folded as it is written: lines of at most 75 octets,
// each further one starting with a space, never broken inside a UTF-8 sequence.
class CardText
{
public:
    CardText(QByteArray &out, QByteArray &scratch, VCardVersion version)
        : m_out(out), m_scratch(scratch), m_version(version)
    {
    }

    bool isVersion4() const { return m_version == VCardVersion::V40; }

    // A content line is begun with its name and parameters, given its value in parts and ended.
    CardText &begin(QByteArrayView head)
    {
        // Only begin() gives a line its full room; end() does not, so every content line has to
        // start here.
        m_room = kLineOctets;
        return raw(head).raw(":");
    }
    // Octets written as they are (escaped already where they are text).
    CardText &raw(QByteArrayView part)
    {
        while (part.size() > m_room) {
            // `part[cut]` would be the first octet of the next line, so the cut moves back until
            // that octet starts a character. With room for 1 octet and a two-octet "é" next, the
            // cut becomes 0 and the whole character moves to the next line.
            qsizetype cut = m_room;
            while (cut > 0 && isUtf8Continuation(part[cut]))
                --cut;
            if (cut == 0 && m_room == kLineOctets - 1) // not UTF-8: cut anywhere rather than never
                cut = m_room;
            m_out.append(part.first(cut)).append("\r\n ");
            part = part.sliced(cut);
            // The space that starts a continued line is one of its 75 octets.
            m_room = kLineOctets - 1;
        }
        m_out.append(part);
        m_room -= part.size();
        return *this;
    }
    // Text escaped as a text value: backslash, comma, semicolon and line breaks.
    CardText &escaped(QByteArrayView utf8)
    {
        // Start of the run not yet written. Runs without special characters go out in one piece,
        // and as they end only at ASCII characters, no UTF-8 sequence is split between two calls
        // of raw().
        qsizetype plain = 0;
        for (qsizetype i = 0; i < utf8.size(); ++i) {
            const char c = utf8[i];
            const char *escape = c == '\\' ? "\\\\"
                : c == ','                 ? "\\,"
                : c == ';'                 ? "\\;"
                : c == '\r' || c == '\n'   ? "\\n"
                                           : nullptr;
            if (!escape)
                continue;
            raw(utf8.sliced(plain, i - plain)).raw(escape);
            // CR LF is one line break and must give one "\n", not two.
            if (c == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n')
                ++i;
            plain = i + 1;
        }
        return raw(utf8.sliced(plain));
    }
    // The temporary UTF-8 bytes last until the end of the full expression, and raw() has copied
    // them by then.
    CardText &escaped(QStringView text) { return escaped(QByteArrayView(text.toUtf8())); }
    CardText &base64(QByteArrayView bytes)
    {
        base64Into(m_scratch, bytes);
        return ascii(m_scratch);
    }
    // ASCII folds anywhere: a photo's base64 is copied line by line into room made once.
    CardText &ascii(QByteArrayView part)
    {
        if (part.size() <= m_room) {
            m_out.append(part);
            m_room -= part.size();
            return *this;
        }
        constexpr qsizetype kContinued = kLineOctets - 1;
        const qsizetype rest = part.size() - m_room;
        // Rounded up, so that a started line counts. With 10 octets of room and 200 to write, 190
        // remain and need 3 breaks; the buffer grows once by 200 + 9, and the continued lines hold
        // 74, 74 and 42.
        const qsizetype breaks = (rest + kContinued - 1) / kContinued;
        const qsizetype at = m_out.size();
        m_out.resize(at + part.size() + 3 * breaks);
        char *to = m_out.data() + at;
        std::memcpy(to, part.data(), size_t(m_room));
        to += m_room;
        for (qsizetype from = m_room; from < part.size();) {
            const qsizetype length = std::min(kContinued, part.size() - from);
            std::memcpy(to, "\r\n ", 3);
            std::memcpy(to + 3, part.data() + from, size_t(length));
            to += 3 + length;
            from += length;
            // Left as raw() would leave it, here 74 - 42 = 32, so that more parts can follow on
            // the same line.
            m_room = kContinued - length;
        }
        return *this;
    }
    void end() { m_out.append("\r\n"); }

    void line(QByteArrayView head, QByteArrayView value) { begin(head).raw(value).end(); }
    // An empty value leaves out the whole property; where a property must appear even when empty,
    // callers use begin() directly.
    void text(QByteArrayView head, const QString &value)
    {
        if (!value.isEmpty())
            begin(head).escaped(value).end();
    }

    // Writes one property per name. In 3.0 the shared "itemN." prefix ties a name to its label,
    // and the number runs on through the whole card: spouse "Ann" and kids "Bo, Cy" become item1,
    // item2 and item3.
    void relation(const QString &list, const char *type, const char *appleLabel)
    {
        for (const QString &name : names(list)) {
            if (isVersion4()) {
                begin(QByteArray("RELATED;TYPE=") + type + ";VALUE=text").escaped(name).end();
            } else {
                // 3.0 has no RELATED: Apple's related names, which the other readers take too.
                const QByteArray group = "item" + QByteArray::number(++m_group) + '.';
                begin(group + "X-ABRELATEDNAMES").escaped(name).end();
                line(group + "X-ABLabel", appleLabel);
            }
        }
    }

private:
    QByteArray &m_out;
    QByteArray &m_scratch;
    VCardVersion m_version;
    qsizetype m_room = kLineOctets; // octets the current line has left
    int m_group = 0;
};

// 15 April 1985 is "19850415" in 4.0 and "1985-04-15" in 3.0; without the year it is "--0415" and
// "--04-15". The padding keeps every part at its fixed width.
QByteArray birthdayValue(const BirthdayComponents &birthday, bool version4)
{
    const QByteArray month = QByteArray::number(birthday.month).rightJustified(2, '0');
    const QByteArray day = QByteArray::number(birthday.day).rightJustified(2, '0');
    if (!birthday.year)
        return version4 ? "--" + month + day : "--" + month + '-' + day;
    const QByteArray year = QByteArray::number(*birthday.year).rightJustified(4, '0');
    return version4 ? year + month + day : year + '-' + month + '-' + day;
}

// Appends without clearing `out`, which lets write() gather many cards in one buffer.
void appendCard(QByteArray &out, QByteArray &scratch, const FriendCard &card, VCardVersion version)
{
    CardText text(out, scratch, version);
    const bool version4 = text.isVersion4();
    text.line("BEGIN", "VCARD");
    text.line("VERSION", version4 ? "4.0" : "3.0");
    text.line("PRODID", "-//Kithbook//Kithbook//EN");
    if (!card.id.isNull())
        text.line("UID", "urn:uuid:" + card.id.toByteArray(QUuid::WithoutBraces));
    // Written even for an empty name, because vCard requires FN in both versions.
    text.begin("FN").escaped(card.name).end();
    // The last word as the family name, the words before it as the given name.
    const QString name = card.name.trimmed();
    // "Anna Maria Lee" gives the family name "Lee" and the given name "Anna Maria"; a single word
    // becomes the given name, with no family name.
    const qsizetype space = name.lastIndexOf(u' ');
    const QString given = space < 0 ? name : name.first(space).trimmed();
    const QString family = space < 0 ? QString() : name.sliced(space + 1);
    // N has five components. The separators are written raw, while a semicolon inside a name is
    // escaped; the last three components stay empty.
    text.begin("N").escaped(family).raw(";").escaped(given).raw(";;;").end();
    text.text("NICKNAME", card.nickname);
    text.text("TEL", card.phone);
    text.text("EMAIL", card.email);

    const QString street =
        card.addressLine2.isEmpty() ? card.addressLine1 : card.addressLine1 + u'\n' + card.addressLine2;
    if (!(street.isEmpty() && card.city.isEmpty() && card.state.isEmpty() && card.postalCode.isEmpty()
          && card.country.isEmpty())) {
        // The two components before the street, post office box and extended address, stay empty.
        // A second address line follows the first after an escaped line break.
        text.begin("ADR").raw(";;").escaped(street).raw(";").escaped(card.city).raw(";").escaped(card.state);
        text.raw(";").escaped(card.postalCode).raw(";").escaped(card.country).end();
    }
    if (card.birthday)
        text.line("BDAY", birthdayValue(*card.birthday, version4));

    // "Engineer, Acme" is a job title and a company, as an import joins them again.
    const qsizetype comma = card.occupation.lastIndexOf(u", ");
    const QString title = comma > 0 ? card.occupation.first(comma) : card.occupation;
    const QString company = comma > 0 ? card.occupation.sliced(comma + 2) : QString();
    if (company.isEmpty()) {
        text.text("TITLE", card.occupation);
    } else {
        text.text("TITLE", title);
        text.begin("ORG").escaped(company).end();
    }

    text.relation(card.spouse, "spouse", "_$!<Spouse>!$_");
    text.relation(card.kids, "child", "_$!<Child>!$_");
    text.relation(card.parents, "parent", "_$!<Parent>!$_");
    text.text("NOTE", card.note);
    // Labelled as JPEG without a look at the bytes, so `card.photo` has to hold JPEG data. In 4.0
    // the value is a data URI, whose own semicolon and comma must not be escaped.
    if (!card.photo.isEmpty()) {
        if (version4)
            text.begin("PHOTO").raw("data:image/jpeg;base64,").base64(card.photo).end();
        else
            text.begin("PHOTO;ENCODING=b;TYPE=JPEG").base64(card.photo).end();
    }
    // A comma in the group's name is escaped, so the name stays one category.
    text.text("CATEGORIES", card.groupName);
    if (card.revision.isValid()) {
        // The "Z" in both formats is literal text meaning UTC, so the time has to be converted
        // first.
        const QDateTime utc = card.revision.toUTC();
        text.line("REV", utc.toString(version4 ? u"yyyyMMdd'T'HHmmss'Z'" : u"yyyy-MM-dd'T'HH:mm:ss'Z'").toLatin1());
    }

    for (const KithbookTextProperty &property : kithbookTextProperties())
        text.text(property.name, card.extras.*property.field);
    // Written for every card, zero included, unlike the text properties, which are left out when
    // empty.
    text.line(kKeepInTouchProperty, QByteArray::number(card.extras.reminderFrequency));
    if (!card.extras.styledNote.isEmpty())
        text.begin(kStyledNoteProperty).escaped(QByteArrayView(card.extras.styledNote)).end();
    text.line("END", "VCARD");
}

void appendGroupCard(QByteArray &out, QByteArray &scratch, const GroupCard &card)
{
    // CardText's version does not write the VERSION line; both are set to 4.0 here and have to
    // agree.
    CardText text(out, scratch, VCardVersion::V40);
    text.line("BEGIN", "VCARD");
    text.line("VERSION", "4.0");
    text.line("PRODID", "-//Kithbook//Kithbook//EN");
    if (!card.id.isNull())
        text.line("UID", "urn:uuid:" + card.id.toByteArray(QUuid::WithoutBraces));
    text.line("KIND", "group");
    text.begin("FN").escaped(card.name).end();
    for (const QUuid &member : card.members) {
        if (!member.isNull())
            text.line("MEMBER", "urn:uuid:" + member.toByteArray(QUuid::WithoutBraces));
    }
    text.text(kGroupColorProperty, card.color);
    text.line(kGroupOrderProperty, QByteArray::number(card.order));
    if (!card.cover.isEmpty())
        text.begin(kGroupCoverProperty).base64(card.cover).end();
    text.line("END", "VCARD");
}

} // namespace

VCardWriter::VCardWriter(QIODevice &device, VCardVersion version) : m_device(device), m_version(version)
{
}

bool VCardWriter::write(const FriendCard &card)
{
    appendCard(m_buffer, m_scratch, card, m_version);
    // True may only mean that the card was buffered: a full disk shows when a chunk is handed
    // over, perhaps many cards later.
    return m_buffer.size() < kChunkOctets || flush();
}

bool VCardWriter::flush()
{
    const bool written = m_device.write(m_buffer) == m_buffer.size();
    // The buffer is emptied after a failed write too, so another flush() does not repeat those
    // cards.
    m_buffer.resize(0);
    return written;
}

QByteArray VCardWriter::card(const FriendCard &card, VCardVersion version)
{
    QByteArray out;
    QByteArray scratch;
    appendCard(out, scratch, card, version);
    return out;
}

QByteArray VCardWriter::card(const GroupCard &card)
{
    QByteArray out;
    QByteArray scratch;
    appendGroupCard(out, scratch, card);
    return out;
}
