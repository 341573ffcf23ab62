#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <functional>

class ContactEntity;
class GroupEntity;

// The hash of each friend's card as last made, with the generations of the friend and of
// its group it was made from. A friend whose values, pictures and group are as they were
// then has the same card, so a sync among thousands of friends makes cards only for the
// few that changed since the last one. The same for each group's own card, which also
// names its members. Lives as long as the program; used on the store's thread only.
class CardHashes
{
public:
    // The hash of `contact`'s card: the remembered one while neither the friend nor its
    // group changed since, else `make()`'s, remembered from now on.
    QByteArray of(const ContactEntity &contact, const std::function<QByteArray()> &make);
    // The hash of `group`'s card: the remembered one while neither the group nor its
    // members (which, and whether saved) changed since, else `make()`'s.
    QByteArray ofGroup(const GroupEntity &group, const std::function<QByteArray()> &make);

private:
    struct Entry
    {
        quint64 friendGeneration = 0;
        quint64 groupGeneration = 0;
        QByteArray hash;
    };
    // A member as its group's card was made from it (a deleted friend leaves its group).
    struct Member
    {
        quint64 generation = 0;
        bool saved = false;
        friend bool operator==(const Member &, const Member &) = default;
    };
    struct GroupEntry
    {
        quint64 generation = 0;
        QList<Member> members;
        QByteArray hash;
    };
    QHash<qint64, Entry> m_byRow;
    QHash<qint64, GroupEntry> m_groupsByRow;
};
