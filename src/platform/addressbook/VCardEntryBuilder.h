#pragma once

#include "platform/addressbook/AddressBookEntry.h"
#include "platform/addressbook/VCardText.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <memory>

struct ContentLine;
class TextDecoder;

// Builds one entry from the properties of a card, as Apple, Google, Android, Outlook,
// Evolution and vCard 4.0 writers put them: names, organisation, note, phones and e-mail
// addresses in their order, postal addresses, birthday, related names with their labels
// (X-ABRELATEDNAMES with the X-ABLabel of its group, RELATED;TYPE=, X-EVOLUTION-SPOUSE,
// Android's X-ANDROID-CUSTOM relations), the place of the first photo, and the X-KITHBOOK-…
// properties of Kithbook's own cards.
class VCardEntryBuilder
{
public:
    VCardEntryBuilder(TextDecoder &decoder, std::shared_ptr<const PhotoSource> source);

    // Starts a new card.
    void reset();
    // Takes one property of the card; false when a value the import needs cannot be decoded
    // (an unknown charset, bytes invalid in theirs, control characters), which makes the card
    // unreadable. Properties it does not need are passed over unread, and so are values that
    // cannot be decoded where the import does without them: the formatted name, a second
    // phone number, a photo that is no valid base64.
    bool add(const ContentLine &line);
    // The entry of the card's properties taken so far; none when a related name's label
    // could not be decoded.
    std::optional<AddressBookEntry> finish();
    // Whether the card is a group's (KIND:group), not a person's.
    bool isGroup() const { return m_isGroup; }

private:
    // The value as text: quoted-printable decoded, in its charset, line breaks as "\n";
    // still escaped.
    std::optional<QString> text(const ContentLine &line);
    // Whether the entry needs the property whose value could not be decoded.
    bool needs(const ContentLine &line);
    bool addPhoto(const ContentLine &line);
    // X-ANDROID-CUSTOM: a row of Android's contact data ("mimetype;data1;data2;...").
    void addAndroidRow(const QList<QStringView> &components);
    // X-KITHBOOK-…: what Kithbook writes of a friend beyond vCard's properties.
    void addKithbookProperty(const ContentLine &line, const QString &value);

    TextDecoder &m_decoder;
    std::shared_ptr<const PhotoSource> m_source;
    VCardVersion m_version = VCardVersion::V30;
    AddressBookEntry m_entry;
    bool m_hasName = false;
    bool m_isGroup = false;
    // Related names whose label is the X-ABLabel of their group, by index into relatedNames.
    QList<std::pair<qsizetype, QByteArray>> m_labelledByGroup;
    QHash<QByteArray, QString> m_groupLabels;
    QSet<QByteArray> m_unreadableLabels;
};
