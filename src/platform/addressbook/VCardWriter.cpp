#include "platform/addressbook/VCardWriter.h"

#include <QIODevice>
#include <QStringList>

namespace {

constexpr qsizetype kLineOctets = 75;

bool isUtf8Continuation(char c)
{
    return (quint8(c) & 0xC0) == 0x80;
}

// `text` escaped as a text value: backslash, comma, semicolon and line breaks.
QByteArray escaped(QStringView text)
{
    QByteArray out;
    out.reserve(text.size() + 8);
    const QByteArray utf8 = text.toUtf8();
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        switch (c) {
        case '\\':
            out.append("\\\\");
            break;
        case ',':
            out.append("\\,");
            break;
        case ';':
            out.append("\\;");
            break;
        case '\r':
            if (i + 1 < utf8.size() && utf8[i + 1] == '\n')
                ++i;
            out.append("\\n");
            break;
        case '\n':
            out.append("\\n");
            break;
        default:
            out.append(c);
        }
    }
    return out;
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

class CardText
{
public:
    CardText(QByteArray &out, VCardVersion version) : m_out(out), m_version(version) {}

    bool isVersion4() const { return m_version == VCardVersion::V40; }

    // One content line, folded: `head` is the name with its parameters, `value` is written
    // as it is (escaped already where it is text).
    void line(QByteArrayView head, QByteArrayView value)
    {
        const qsizetype start = m_out.size();
        m_out.append(head).append(':').append(value);
        fold(start);
        m_out.append("\r\n");
    }

    void text(QByteArrayView head, const QString &value)
    {
        if (!value.isEmpty())
            line(head, escaped(value));
    }

    void relation(const QString &list, const char *type, const char *appleLabel)
    {
        for (const QString &name : names(list)) {
            if (isVersion4()) {
                line(QByteArray("RELATED;TYPE=") + type + ";VALUE=text", escaped(name));
            } else {
                // 3.0 has no RELATED: Apple's related names, which the other readers take too.
                const QByteArray group = "item" + QByteArray::number(++m_group) + '.';
                line(group + "X-ABRELATEDNAMES", escaped(name));
                line(group + "X-ABLabel", appleLabel);
            }
        }
    }

private:
    // Breaks the line written from `start` into lines of at most 75 octets, each further
    // one starting with a space, never inside a UTF-8 sequence.
    void fold(qsizetype start)
    {
        if (m_out.size() - start <= kLineOctets)
            return;
        const QByteArray whole = m_out.sliced(start);
        m_out.truncate(start);
        m_out.reserve(start + whole.size() + whole.size() / (kLineOctets - 1) * 3 + 3);
        qsizetype position = 0;
        qsizetype width = kLineOctets;
        while (whole.size() - position > width) {
            qsizetype cut = position + width;
            while (cut > position + 1 && isUtf8Continuation(whole[cut]))
                --cut;
            m_out.append(whole.constData() + position, cut - position).append("\r\n ");
            position = cut;
            width = kLineOctets - 1;
        }
        m_out.append(whole.constData() + position, whole.size() - position);
    }

    QByteArray &m_out;
    VCardVersion m_version;
    int m_group = 0;
};

QByteArray birthdayValue(const BirthdayComponents &birthday, bool version4)
{
    const QByteArray month = QByteArray::number(birthday.month).rightJustified(2, '0');
    const QByteArray day = QByteArray::number(birthday.day).rightJustified(2, '0');
    if (!birthday.year)
        return version4 ? "--" + month + day : "--" + month + '-' + day;
    const QByteArray year = QByteArray::number(*birthday.year).rightJustified(4, '0');
    return version4 ? year + month + day : year + '-' + month + '-' + day;
}

void appendCard(QByteArray &out, const FriendCard &card, VCardVersion version)
{
    CardText text(out, version);
    const bool version4 = text.isVersion4();
    text.line("BEGIN", "VCARD");
    text.line("VERSION", version4 ? "4.0" : "3.0");
    text.line("PRODID", "-//Kithbook//Kithbook//EN");
    if (!card.id.isNull())
        text.line("UID", "urn:uuid:" + card.id.toByteArray(QUuid::WithoutBraces));
    text.line("FN", escaped(card.name));
    // The last word as the family name, the words before it as the given name.
    const QString name = card.name.trimmed();
    const qsizetype space = name.lastIndexOf(u' ');
    const QString given = space < 0 ? name : name.first(space).trimmed();
    const QString family = space < 0 ? QString() : name.sliced(space + 1);
    text.line("N", escaped(family) + ';' + escaped(given) + ";;;");
    text.text("NICKNAME", card.nickname);
    text.text("TEL", card.phone);
    text.text("EMAIL", card.email);

    const QString street = card.addressLine2.isEmpty() ? card.addressLine1
                                                        : card.addressLine1 + u'\n' + card.addressLine2;
    if (!(street.isEmpty() && card.city.isEmpty() && card.state.isEmpty() && card.postalCode.isEmpty()
          && card.country.isEmpty())) {
        text.line("ADR", ";;" + escaped(street) + ';' + escaped(card.city) + ';' + escaped(card.state) + ';'
                             + escaped(card.postalCode) + ';' + escaped(card.country));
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
        text.line("ORG", escaped(company));
    }

    text.relation(card.spouse, "spouse", "_$!<Spouse>!$_");
    text.relation(card.kids, "child", "_$!<Child>!$_");
    text.relation(card.parents, "parent", "_$!<Parent>!$_");
    text.text("NOTE", card.note);
    if (!card.photo.isEmpty()) {
        if (version4)
            text.line("PHOTO", "data:image/jpeg;base64," + card.photo.toBase64());
        else
            text.line("PHOTO;ENCODING=b;TYPE=JPEG", card.photo.toBase64());
    }
    text.text("CATEGORIES", card.groupName);
    if (card.revision.isValid()) {
        const QDateTime utc = card.revision.toUTC();
        text.line("REV", utc.toString(version4 ? u"yyyyMMdd'T'HHmmss'Z'" : u"yyyy-MM-dd'T'HH:mm:ss'Z'").toLatin1());
    }

    for (const KithbookTextProperty &property : kithbookTextProperties())
        text.text(property.name, card.extras.*property.field);
    text.line(kKeepInTouchProperty, QByteArray::number(card.extras.reminderFrequency));
    if (!card.extras.styledNote.isEmpty())
        text.line(kStyledNoteProperty, escaped(QString::fromUtf8(card.extras.styledNote)));
    text.line("END", "VCARD");
}

} // namespace

VCardWriter::VCardWriter(QIODevice &device, VCardVersion version) : m_device(device), m_version(version)
{
}

bool VCardWriter::write(const FriendCard &card)
{
    m_buffer.resize(0);
    appendCard(m_buffer, card, m_version);
    return m_device.write(m_buffer) == m_buffer.size();
}

QByteArray VCardWriter::card(const FriendCard &card, VCardVersion version)
{
    QByteArray out;
    appendCard(out, card, version);
    return out;
}
