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

// The lines of a card another application keeps, each marked whether Kithbook writes it.
struct ExistingCard
{
    QList<ExistingLine> lines;
    VCardVersion version = VCardVersion::V40;
    QByteArray uidLine; // the card's own UID line, as written
};

// Reads `existing`, marking as replaced the UID (which stays as written) and each line
// `isReplaced` says Kithbook writes; `look` sees every line first.
template <class IsReplaced, class Look>
ExistingCard existingCard(const QByteArray &existing, IsReplaced isReplaced, Look look)
{
    QBuffer buffer;
    buffer.setData(existing);
    buffer.open(QIODevice::ReadOnly);
    ContentLineReader reader(buffer);
    ExistingCard card;
    ContentLine line;
    for (ContentLineReader::Result read; (read = reader.next(line)) != ContentLineReader::Result::End;) {
        if (read != ContentLineReader::Result::Line || line.isNamed("BEGIN") || line.isNamed("END"))
            continue;
        if (line.isNamed("VERSION") && !line.value.startsWith("4"))
            card.version = VCardVersion::V30;
        ExistingLine kept{line.group.toByteArray().toLower(), line.name.toByteArray().toUpper(),
                          existing.sliced(line.startOffset, line.endOffset - line.startOffset)};
        look(line, kept);
        if (line.isNamed("UID") && card.uidLine.isEmpty()) {
            card.uidLine = kept.text;
            kept.replaced = true;
        }
        if (!kept.replaced && isReplaced(line, kept))
            kept.replaced = true;
        card.lines.append(std::move(kept));
    }
    return card;
}

// `out`, a card Kithbook wrote, with what else `existing` held before its end (the lines
// not replaced and not left out by `leftOut`) and the existing card's UID.
template <class LeftOut>
QByteArray withKeptLines(QByteArray out, const ExistingCard &existing, LeftOut leftOut)
{
    if (existing.lines.isEmpty())
        return out;
    QByteArray tail;
    for (const ExistingLine &kept : existing.lines) {
        if (kept.replaced || leftOut(kept))
            continue;
        tail.append(kept.text).append("\r\n");
    }
    // The card keeps the identifier it has on the server, which names it there for good.
    const qsizetype uid = out.indexOf("\r\nUID:");
    if (!existing.uidLine.isEmpty() && uid >= 0)
        out.replace(uid + 2, out.indexOf("\r\n", uid + 2) - (uid + 2), existing.uidLine);
    else if (!existing.uidLine.isEmpty())
        tail.prepend(existing.uidLine + "\r\n");
    out.insert(out.lastIndexOf("END:VCARD"), tail);
    return out;
}

// Properties a group's card takes from the group alone.
constexpr const char *kGroupReplaced[] = {"VERSION", "PRODID", "KIND", "FN", "MEMBER", "REV"};

} // namespace

QByteArray updatedCard(const QByteArray &existing, const FriendCard &card)
{
    QSet<QByteArray> relationGroups; // groups whose X-ABLabel names a relation a friend keeps
    QSet<QByteArray> firstSeen;
    const ExistingCard read = existingCard(
        existing,
        [&](const ContentLine &line, const ExistingLine &kept) {
            if (isNamedAny(line, kReplaced) || kept.name.startsWith("X-KITHBOOK-")
                || (line.isNamed("RELATED") && isKithbookRelation(line)))
                return true;
            if (isNamedAny(line, kFirstReplaced) && !firstSeen.contains(kept.name)) {
                firstSeen.insert(kept.name);
                return true;
            }
            return false;
        },
        [&](const ContentLine &line, const ExistingLine &kept) {
            if (line.isNamed("X-ABLabel")) {
                for (const char *label : kRelationLabels) {
                    if (line.value == QByteArrayView(label))
                        relationGroups.insert(kept.group);
                }
            }
        });
    // The friend's own lines first, then what else the card held.
    return withKeptLines(VCardWriter::card(card, read.version), read, [&](const ExistingLine &kept) {
        return !kept.group.isEmpty() && relationGroups.contains(kept.group);
    });
}

QByteArray updatedGroupCard(const QByteArray &existing, const GroupCard &card)
{
    const ExistingCard read = existingCard(
        existing,
        [](const ContentLine &line, const ExistingLine &kept) {
            return isNamedAny(line, kGroupReplaced) || kept.name.startsWith("X-KITHBOOK-GROUP-");
        },
        [](const ContentLine &, const ExistingLine &) {});
    return withKeptLines(VCardWriter::card(card), read, [](const ExistingLine &) { return false; });
}
