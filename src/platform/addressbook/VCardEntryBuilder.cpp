/*
 * Builds one AddressBookEntry from the content lines of a card. add() takes the lines one by one,
 * decodes the values through text() and stores them; finish() joins labels to related names, hands
 * the entry over and resets the builder for the next card. When a value cannot be decoded, needs()
 * decides whether the entry can do without it, and add() returns false if it cannot. The version
 * and the labels gathered so far are shared state, so lines have to arrive in the card's order,
 * with VERSION before the values it governs.
 */
#include "platform/addressbook/VCardEntryBuilder.h"

#include "platform/addressbook/ContentLineReader.h"
#include "platform/addressbook/GroupCard.h"
#include "platform/addressbook/VCardEncodings.h"

#include <algorithm>

namespace {

// Tab, line feed and carriage return are ordinary in text. Any other character below 0x20, or
// 0x7F, makes text() treat the value as unreadable.
bool hasControlCharacters(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0x7F)
            return true;
    }
    return false;
}

// Writers may leave out trailing components, so an index past the end gives an empty string
// instead of reading out of range.
QString component(const QList<QStringView> &components, qsizetype index, VCardVersion version)
{
    return index < components.size() ? unescaped(components[index], version) : QString();
}

// The TYPE values other than PREF, as a label ("spouse", "child,friend").
QString typeLabel(const ContentLine &line)
{
    // PREF marks a preferred value and says nothing about the relation, so it would be misleading
    // in a label.
    QStringList types;
    for (const QByteArrayView type : line.types()) {
        if (type.compare("PREF", Qt::CaseInsensitive) != 0)
            types.append(QString::fromUtf8(type));
    }
    return types.join(u',');
}

// Whether a RELATED value is a URI (a scheme, then ":"), which names no one readable.
bool looksLikeUri(QStringView value)
{
    // "urn:uuid:…" counts as a URI: only letters stand before its first colon. "Aunt Ann:
    // neighbour" does not, because of the space before the colon.
    const qsizetype colon = value.indexOf(u':');
    if (colon <= 0 || !value[0].isLetter())
        return false;
    for (const QChar c : value.first(colon)) {
        if (!(c.isLetterOrNumber() || c == u'+' || c == u'-' || c == u'.') || c.unicode() > 0x7F)
            return false;
    }
    return true;
}

// The relation types of Android's contact data (ContactsContract.CommonDataKinds.Relation),
// which its exporter writes as numbers; 0 is a custom label written beside the number.
QString androidRelationLabel(int type)
{
    static const char *const kLabels[] = {
        nullptr,  "Assistant", "Brother", "Child",       "Domestic partner", "Father", "Friend", "Manager",
        "Mother", "Parent",    "Partner", "Referred by", "Relative",         "Sister", "Spouse",
    };
    // The type is the index into the table: 1 gives "Assistant", 14 gives "Spouse". 0 and numbers
    // outside the table give an empty label, which also keeps the null first element from being
    // read.
    return type > 0 && type < int(std::size(kLabels)) ? QString::fromLatin1(kLabels[type]) : QString();
}

} // namespace

// With a null source, addPhoto keeps a photo's encoded text in the entry instead of its place in a
// file.
VCardEntryBuilder::VCardEntryBuilder(TextDecoder &decoder, std::shared_ptr<const PhotoSource> source)
    : m_decoder(decoder), m_source(std::move(source))
{
}

// Clears what belongs to a single card. Group names such as "item1" recur from card to card, so
// labels left behind would end up on the next card's relations. V30 is assumed until a VERSION
// line says otherwise.
void VCardEntryBuilder::reset()
{
    m_version = VCardVersion::V30;
    m_entry = {};
    m_hasName = false;
    m_isGroup = false;
    m_labelledByGroup.clear();
    m_groupLabels.clear();
    m_unreadableLabels.clear();
}

// False means that a value the entry needs could not be read; skipped properties and unusable
// photos return true. For single fields such as the nickname or the note the first non-empty value
// stays, while phone numbers, e-mail and postal addresses and related names accumulate.
bool VCardEntryBuilder::add(const ContentLine &line)
{
    // Handled before any decoding, since a photo's value is encoded picture data and not text to
    // unescape.
    if (line.isNamed("PHOTO"))
        return addPhoto(line);
    if (line.isNamed("VERSION")) {
        const QByteArrayView version = line.value.trimmed();
        // Only the first character counts: "2.1" gives V21, "4.0" gives V40, and anything else, an
        // empty value included, V30.
        m_version = version.startsWith('2') ? VCardVersion::V21
            : version.startsWith('4')       ? VCardVersion::V40
                                            : VCardVersion::V30;
        return true;
    }
    if (isGroupKind(line)) {
        m_isGroup = true;
        return true;
    }
    static const char *const kRead[] = {"FN",
                                        "N",
                                        "NICKNAME",
                                        "ORG",
                                        "TITLE",
                                        "NOTE",
                                        "TEL",
                                        "EMAIL",
                                        "ADR",
                                        "BDAY",
                                        "X-ABRELATEDNAMES",
                                        "X-ABLABEL",
                                        "RELATED",
                                        "X-EVOLUTION-SPOUSE",
                                        "X-ANDROID-CUSTOM",
                                        "UID",
                                        "CATEGORIES"};
    // "X-KITHBOOK-" has 11 characters. The size is compared first so that first(11) stays within
    // the name.
    const bool isKithbook =
        line.name.size() > 11 && line.name.first(11).compare("X-KITHBOOK-", Qt::CaseInsensitive) == 0;
    // Properties that are not used are skipped before decoding, so that an unreadable value in one
    // of them cannot make add() return false.
    if (!isKithbook
        && std::none_of(std::begin(kRead), std::end(kRead), [&](const char *name) { return line.isNamed(name); }))
        return true;

    const std::optional<QString> value = text(line);
    if (!value)
        return !needs(line);
    // Unescapes the value as a whole, for properties with a single value. Structured ones are
    // split first and unescaped part by part, since an unescaped separator could no longer be told
    // from a real one.
    const auto plain = [&] { return unescaped(*value, m_version); };

    if (line.isNamed("FN")) {
        if (m_entry.formattedName.isEmpty())
            m_entry.formattedName = plain();
    } else if (line.isNamed("UID")) {
        if (m_entry.uid.isEmpty())
            m_entry.uid = plain().trimmed();
    } else if (line.isNamed("CATEGORIES")) {
        for (const QStringView category : componentsOf(*value, u',')) {
            const QString name = unescaped(category, m_version).trimmed();
            if (!name.isEmpty() && !m_entry.categories.contains(name))
                m_entry.categories.append(name);
        }
    } else if (line.isNamed("N")) {
        // A flag rather than a test for empty names: the first readable N counts even when it is
        // empty, and a later one does not replace it.
        if (!m_hasName) {
            const QList<QStringView> parts = componentsOf(*value);
            m_entry.familyName = component(parts, 0, m_version);
            m_entry.givenName = component(parts, 1, m_version);
            m_hasName = true;
        }
    } else if (line.isNamed("NICKNAME")) {
        if (m_entry.nickname.isEmpty())
            m_entry.nickname = plain();
    } else if (line.isNamed("ORG")) {
        // Only the first component, the organisation itself, is kept; the units after it are
        // dropped.
        if (m_entry.organizationName.isEmpty())
            m_entry.organizationName = component(componentsOf(*value), 0, m_version);
    } else if (line.isNamed("TITLE")) {
        if (m_entry.jobTitle.isEmpty())
            m_entry.jobTitle = plain();
    } else if (line.isNamed("NOTE")) {
        if (m_entry.note.isEmpty())
            m_entry.note = plain();
    } else if (line.isNamed("TEL")) {
        QString number = plain();
        // vCard 4.0 may give a number as a tel: URI; "tel:+1555" is stored as "+1555".
        if (number.startsWith(u"tel:", Qt::CaseInsensitive))
            number.remove(0, 4);
        if (!number.trimmed().isEmpty())
            m_entry.phoneNumbers.append(number);
    } else if (line.isNamed("EMAIL")) {
        const QString address = plain();
        if (!address.trimmed().isEmpty())
            m_entry.emailAddresses.append(address);
    } else if (line.isNamed("ADR")) {
        const QList<QStringView> parts = componentsOf(*value);
        // Street, then what some writers put apart: the extended address (apartment, suite)
        // and the post-office box, each as a further line.
        QStringList street;
        // "Box 5;Apt 2;1 Main St" becomes three lines in the order "1 Main St", "Apt 2", "Box 5".
        // Empty parts leave no blank line.
        for (const qsizetype index : {2, 1, 0}) {
            const QString part = component(parts, index, m_version);
            if (!part.isEmpty())
                street.append(part);
        }
        m_entry.postalAddresses.append({street.join(u'\n'), component(parts, 3, m_version),
                                        component(parts, 4, m_version), component(parts, 5, m_version),
                                        component(parts, 6, m_version)});
    } else if (line.isNamed("BDAY")) {
        if (!m_entry.birthday)
            m_entry.birthday = birthdayFromValue(*value, line.parameter("X-APPLE-OMIT-YEAR"));
    } else if (line.isNamed("X-ABRELATEDNAMES")) {
        // The size before the append is the index the new name gets. finish() uses it to find the
        // name again, since the X-ABLABEL of the same group may come later. Group names are
        // lowercased on both sides so that they match in any case.
        if (!line.group.isEmpty())
            m_labelledByGroup.append({m_entry.relatedNames.size(), line.group.toByteArray().toLower()});
        m_entry.relatedNames.append({typeLabel(line), plain()});
    } else if (line.isNamed("X-ABLABEL")) {
        m_groupLabels.insert(line.group.toByteArray().toLower(), plain());
    } else if (line.isNamed("RELATED")) {
        // VALUE=text is taken at its word, so a name with a colon in it is kept; without it, a
        // value that looks like a URI is left out.
        const bool isText = line.parameter("VALUE").compare("text", Qt::CaseInsensitive) == 0;
        const QString name = plain();
        if (isText || !looksLikeUri(name))
            m_entry.relatedNames.append({typeLabel(line), name});
    } else if (line.isNamed("X-EVOLUTION-SPOUSE")) {
        m_entry.relatedNames.append({QStringLiteral("spouse"), plain()});
    } else if (line.isNamed("X-ANDROID-CUSTOM")) {
        addAndroidRow(componentsOf(*value));
    } else if (isKithbook) {
        addKithbookProperty(line, plain());
    }
    return true;
}

void VCardEntryBuilder::addKithbookProperty(const ContentLine &line, const QString &value)
{
    // The first X-KITHBOOK- property creates the extras, even one whose name matches none of those
    // known here; later ones add to the same extras.
    KithbookExtras &extras = m_entry.kithbook ? *m_entry.kithbook : m_entry.kithbook.emplace();
    if (line.isNamed(kKeepInTouchProperty)) {
        // Text that is no number gives 0, the default interval.
        extras.reminderFrequency = value.trimmed().toInt();
    } else if (line.isNamed(kStyledNoteProperty)) {
        extras.styledNote = value.toUtf8();
    } else {
        for (const KithbookTextProperty &property : kithbookTextProperties()) {
            if (line.isNamed(property.name))
                extras.*property.field = value;
        }
    }
}

// Asked only about lines whose text could not be decoded: true when leaving the line out would
// lose something the entry has no value for yet. Properties not named here, such as RELATED and
// Kithbook's own, count as needed. It also notes unreadable labels for finish().
bool VCardEntryBuilder::needs(const ContentLine &line)
{
    if (line.isNamed("FN") || line.isNamed("UID") || line.isNamed("CATEGORIES"))
        return false;
    if (line.isNamed("N"))
        return !m_hasName;
    if (line.isNamed("NICKNAME"))
        return m_entry.nickname.isEmpty();
    if (line.isNamed("ORG"))
        return m_entry.organizationName.isEmpty();
    if (line.isNamed("TITLE"))
        return m_entry.jobTitle.isEmpty();
    if (line.isNamed("NOTE"))
        return m_entry.note.isEmpty();
    // One readable number is enough: an unreadable one after it is dropped, while one that comes
    // before any readable number is needed.
    if (line.isNamed("TEL"))
        return m_entry.phoneNumbers.isEmpty();
    if (line.isNamed("EMAIL"))
        return m_entry.emailAddresses.isEmpty();
    if (line.isNamed("ADR"))
        return m_entry.postalAddresses.isEmpty();
    if (line.isNamed("BDAY"))
        return !m_entry.birthday;
    if (line.isNamed("X-ABLABEL")) {
        // Needed only when it labels a related name, which may come after it.
        m_unreadableLabels.insert(line.group.toByteArray().toLower());
        return false;
    }
    if (line.isNamed("X-ANDROID-CUSTOM")) {
        // Compares the raw bytes, since there is no decoded text here. The two kinds are those
        // addAndroidRow reads.
        return line.value.startsWith("vnd.android.cursor.item/relation")
            || (line.value.startsWith("vnd.android.cursor.item/nickname") && m_entry.nickname.isEmpty());
    }
    return true;
}

// Gives nothing when a related name's label was unreadable, as the relation would be unknown.
// Either way the builder is reset and ready for the next card.
std::optional<AddressBookEntry> VCardEntryBuilder::finish()
{
    for (const auto &[index, group] : std::as_const(m_labelledByGroup)) {
        if (m_unreadableLabels.contains(group)) {
            reset();
            return std::nullopt;
        }
        // A label found for the group replaces the one made from TYPE; without one the TYPE label
        // stays.
        const auto label = m_groupLabels.constFind(group);
        if (label != m_groupLabels.cend())
            m_entry.relatedNames[index].label = *label;
    }
    // vCard 4.0 makes N optional, and some writers leave it empty: a person's card whose N
    // gives no name keeps its FN as the given name, so that importing it does not lose the
    // name. A company's card, whose FN is its organisation, is left as it is.
    if (m_entry.givenName.isEmpty() && m_entry.familyName.isEmpty()
        && m_entry.formattedName != m_entry.organizationName)
        m_entry.givenName = m_entry.formattedName;
    // Moved out before the reset, which would otherwise clear the entry being returned.
    AddressBookEntry entry = std::move(m_entry);
    reset();
    return entry;
}

// Undoes quoted-printable first and then applies the character set, because CHARSET describes the
// decoded bytes. Nothing is returned when the bytes do not decode or the result holds control
// characters.
std::optional<QString> VCardEntryBuilder::text(const ContentLine &line)
{
    // Declared outside the branch because `bytes` may point into it until the decoding below is
    // done.
    QByteArray decodedBytes;
    QByteArrayView bytes = line.value;
    if (line.isQuotedPrintable()) {
        decodedBytes = quotedPrintableDecoded(bytes);
        bytes = decodedBytes;
    }
    std::optional<QString> value = m_decoder.decode(bytes, line.parameter("CHARSET"));
    if (!value || hasControlCharacters(*value))
        return std::nullopt;
    if (value->contains(u'\r')) {
        // CR LF has to go first; replacing lone CRs first would turn each pair into two line
        // breaks.
        value->replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        value->replace(u'\r', u'\n');
    }
    return value;
}

bool VCardEntryBuilder::addPhoto(const ContentLine &line)
{
    // The first usable photo wins. A rejected one leaves the reference null, so a later PHOTO can
    // still fill it.
    if (!m_entry.photo.isNull())
        return true;
    const QByteArrayView value = line.value.trimmed();
    if (value.isEmpty())
        return true;
    // A photo that is no valid base64 is left out, and the card read without it.
    PhotoReference::Encoding encoding;
    // A data: URI is recognised by the value itself, whatever ENCODING the line names. One that is
    // not base64 is accepted without a check of its data.
    if (const std::optional<DataUri> uri = parseDataUri(value)) {
        if (uri->isBase64 && !isValidBase64(uri->data))
            return true;
        encoding = PhotoReference::Encoding::DataUri;
    } else if (line.isBase64()) {
        if (!isValidBase64(value))
            return true;
        encoding = PhotoReference::Encoding::Base64;
    } else {
        // A link to a picture elsewhere: nothing is fetched.
        return true;
    }
    // A card read from memory (as the sync fetches them) has no file to read the photo from
    // again: it keeps the photo's text.
    m_entry.photo = line.offsetsAreInFile && m_source
        ? PhotoReference(m_source, line.valueOffset, line.endOffset - line.valueOffset, encoding)
        : PhotoReference(value.toByteArray(), encoding);
    return true;
}

// The columns are kind, data, type and custom label. "vnd.android.cursor.item/relation;Ann;14"
// adds Ann as "Spouse"; with type 0 and "Aunt" in the fourth column the label is "Aunt". Rows of
// other kinds are ignored.
void VCardEntryBuilder::addAndroidRow(const QList<QStringView> &components)
{
    const QString kind = component(components, 0, m_version);
    const QString data = component(components, 1, m_version);
    if (kind == u"vnd.android.cursor.item/nickname") {
        if (m_entry.nickname.isEmpty())
            m_entry.nickname = data;
    } else if (kind == u"vnd.android.cursor.item/relation") {
        // A missing or non-numeric type also reads as 0, so the label then comes from the fourth
        // column, or is empty if there is none.
        const int type = component(components, 2, m_version).toInt();
        const QString label = type == 0 ? component(components, 3, m_version) : androidRelationLabel(type);
        m_entry.relatedNames.append({label, data});
    }
}
