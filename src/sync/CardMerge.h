#pragma once

#include "platform/addressbook/FriendCard.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

// One field both devices changed to different values: this device's value stays on the
// friend, the other device's is kept beside it, to be shown and taken on request.
struct FieldConflict
{
    // The friend's attribute name ("phone", "birthday", ...).
    QString field;
    QVariant theirs;

    friend bool operator==(const FieldConflict &, const FieldConflict &) = default;
};

struct MergedCard
{
    FriendCard card;
    QList<FieldConflict> conflicts;
    // Whether the merged card differs from this device's (the friend must be updated) and
    // from the server's (the card must be sent).
    bool changesLocal = false;
    bool changesRemote = false;
};

// Merges a friend field by field against the card as last synced (three-way): a field
// changed on one side only takes that side's value; changed on both to different values,
// this device's value wins and the server's becomes a conflict. Without a last synced card
// (a friend met on both sides at the first sync), a field empty on one side takes the
// other's, and two different values are a conflict.
MergedCard mergeCards(const std::optional<FriendCard> &base, const FriendCard &local, const FriendCard &remote);

// The friend's attribute names of the fields a merge compares, in the profile's order.
QStringList mergedFields();
// A field's value on `card`, and `card` with the field set to `value` (a conflict's theirs).
QVariant fieldValue(const FriendCard &card, const QString &field);
void setFieldValue(FriendCard &card, const QString &field, const QVariant &value);
