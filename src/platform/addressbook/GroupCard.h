#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

struct ContentLine;

// A group as its own card carries it: a vCard 4.0 of KIND:group (RFC 6350) with the name
// as FN and the members as MEMBER, which address books that show such groups read, and
// what only Kithbook keeps of a group as X-KITHBOOK-GROUP-… properties. Which group a
// friend is in is read from the friend's CATEGORIES, never from MEMBER.
struct GroupCard
{
    QUuid id;
    QString name;
    // The colour's name ("Blue"); empty for none.
    QString color;
    int order = 0;
    // The stored cover (JPEG), written as base64.
    QByteArray cover;
    // The members' identifiers, in their order (sorted as Kithbook writes them).
    QList<QUuid> members;

    friend bool operator==(const GroupCard &, const GroupCard &) = default;
};

inline constexpr char kGroupColorProperty[] = "X-KITHBOOK-GROUP-COLOR";
inline constexpr char kGroupOrderProperty[] = "X-KITHBOOK-GROUP-ORDER";
inline constexpr char kGroupCoverProperty[] = "X-KITHBOOK-GROUP-COVER";

// A group's card as read.
struct ReadGroupCard
{
    GroupCard card;
    // Whether it carries Kithbook's X-KITHBOOK-GROUP-… properties: without them it is the
    // group of another application.
    bool isKithbooks = false;
};

// Whether the card in `text` is a group's rather than a person's: KIND:group, or Apple's
// X-ADDRESSBOOKSERVER-KIND:group of vCard 3.0.
bool isGroupCardText(const QByteArray &text);
// Whether `line` says so.
bool isGroupKind(const ContentLine &line);

// The group a card holds; none when it is no group's card. MEMBER (and Apple's
// X-ADDRESSBOOKSERVER-MEMBER) values that are no "urn:uuid:…" are left out.
std::optional<ReadGroupCard> groupCardFromText(const QByteArray &text);
