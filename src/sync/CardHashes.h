#pragma once

#include <QByteArray>
#include <QHash>
#include <functional>

class ContactEntity;

// The hash of each friend's card as last made, with the generations of the friend and of
// its group it was made from. A friend whose values, pictures and group are as they were
// then has the same card, so a sync among thousands of friends makes cards only for the
// few that changed since the last one. Lives as long as the program; used on the store's
// thread only.
class CardHashes
{
public:
    // The hash of `contact`'s card: the remembered one while neither the friend nor its
    // group changed since, else `make()`'s, remembered from now on.
    QByteArray of(const ContactEntity &contact, const std::function<QByteArray()> &make);

private:
    struct Entry
    {
        quint64 friendGeneration = 0;
        quint64 groupGeneration = 0;
        QByteArray hash;
    };
    QHash<qint64, Entry> m_byRow;
};
