#include "platform/addressbook/CardUpdate.h"

#include "platform/addressbook/ContentLineReader.h"
#include "platform/addressbook/KithbookProperties.h"
#include "platform/addressbook/VCardWriter.h"

#include <QBuffer>
#include <algorithm>
#include <QSet>

namespace {

// Properties that only the friend's fields give: the existing ones all go.
constexpr const char *kReplaced[] = {"VERSION", "PRODID", "FN",   "N",     "NICKNAME",   "BDAY",
                                     "TITLE",   "ORG",    "NOTE", "PHOTO", "CATEGORIES", "REV"};
// Properties of which a friend keeps the first (as the import reads them): the others stay.
constexpr const char *kFirstReplaced[] = {"TEL", "EMAIL", "ADR"};
// The relations a friend has fields for, as RELATED's types and as Apple's labels.
constexpr const char *kRelationTypes[] = {"spouse", "child", "parent"};
constexpr const char *kRelationLabels[] = {"_$!<Spouse>!$_", "_$!<Child>!$_", "_$!<Parent>!$_"};

template <size_t N>
bool isNamedAny(const ContentLine &line, const char *const (&names)[N])
{
    return std::any_of(std::begin(names), std::end(names), [&](const char *name) { return line.isNamed(name); });
}

bool isKithbookRelation(const ContentLine &line)
{
    for (const QByteArrayView type : line.types()) {
        for (const char *known : kRelationTypes) {
            if (type.compare(known, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

struct ExistingLine
{
    QByteArray group;
    QByteArray name;
    QByteArray text; // as written, folding and all
    bool replaced = false;
};

} // namespace

QByteArray updatedCard(const QByteArray &existing, const FriendCard &card)
{
    QBuffer buffer;
    buffer.setData(existing);
    buffer.open(QIODevice::ReadOnly);
    ContentLineReader reader(buffer);
    QList<ExistingLine> lines;
    QSet<QByteArray> relationGroups; // groups whose X-ABLabel names a relation a friend keeps
    QSet<QByteArray> firstSeen;
    VCardVersion version = VCardVersion::V40;
    QByteArray uidLine; // the card's own UID line, as written
    ContentLine line;
    for (ContentLineReader::Result read; (read = reader.next(line)) != ContentLineReader::Result::End;) {
        if (read != ContentLineReader::Result::Line || line.isNamed("BEGIN") || line.isNamed("END"))
            continue;
        if (line.isNamed("VERSION") && !line.value.startsWith("4"))
            version = VCardVersion::V30;
        ExistingLine kept{line.group.toByteArray().toLower(), line.name.toByteArray().toUpper(),
                          existing.sliced(line.startOffset, line.endOffset - line.startOffset)};
        if (line.isNamed("UID") && uidLine.isEmpty()) {
            uidLine = kept.text;
            kept.replaced = true;
        }
        if (line.isNamed("X-ABLabel")) {
            for (const char *label : kRelationLabels) {
                if (line.value == QByteArrayView(label))
                    relationGroups.insert(kept.group);
            }
        }
        if (kept.replaced || isNamedAny(line, kReplaced) || kept.name.startsWith("X-KITHBOOK-")
            || (line.isNamed("RELATED") && isKithbookRelation(line))) {
            kept.replaced = true;
        } else if (isNamedAny(line, kFirstReplaced) && !firstSeen.contains(kept.name)) {
            firstSeen.insert(kept.name);
            kept.replaced = true;
        }
        lines.append(std::move(kept));
    }

    QByteArray out = VCardWriter::card(card, version);
    if (lines.isEmpty())
        return out;
    // The friend's own lines first, then what else the card held, before its end.
    QByteArray tail;
    for (const ExistingLine &kept : std::as_const(lines)) {
        if (kept.replaced || (!kept.group.isEmpty() && relationGroups.contains(kept.group)))
            continue;
        tail.append(kept.text).append("\r\n");
    }
    // The card keeps the identifier it has on the server, which names it there for good.
    const qsizetype uid = out.indexOf("\r\nUID:");
    if (!uidLine.isEmpty() && uid >= 0)
        out.replace(uid + 2, out.indexOf("\r\n", uid + 2) - (uid + 2), uidLine);
    else if (!uidLine.isEmpty())
        tail.prepend(uidLine + "\r\n");
    out.insert(out.lastIndexOf("END:VCARD"), tail);
    return out;
}
