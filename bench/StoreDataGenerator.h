#pragma once

#include <QByteArray>
#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <QUuid>

class ContactEntity;
class GroupEntity;
class ObjectContext;

// Fills a store with a notebook that looks like one a person keeps: groups with everyday
// names and friends with full profiles (some names with accents, emoji or right-to-left
// script), styled notes, a photo of about 15 KB and its thumbnail. The same seed always
// gives the same records, photos included.
class StoreDataGenerator
{
public:
    explicit StoreDataGenerator(quint32 seed = 1789);

    // Whether groups get a cover picture (none do unless asked); the other records stay the
    // same either way.
    void setGroupCovers(bool covers) { m_groupCovers = covers; }

    // A cover as the group editor stores it: 400 points on the longer side, JPEG quality 60.
    // The same seed gives the same picture.
    static QByteArray coverPicture(int seed);

    // Inserts `groupCount` groups and `friendCount` friends, each in a group picked at
    // random, into `context` without saving.
    void populate(ObjectContext &context, int groupCount, int friendCount);

    // Creates a store in `folder`, fills it as `populate` does and saves it in one go.
    // Returns an empty text on success, else what went wrong.
    QString writeStore(const QString &folder, int groupCount, int friendCount);

private:
    void fillGroup(GroupEntity &group, int index, int groupCount);
    void fillFriend(ContactEntity &contact, int index);
    QUuid uuid();

    QRandomGenerator m_random;
    bool m_groupCovers = false;
    QList<QByteArray> m_photos;     // JPEG, 200 x 200, about 15 KB each
    QList<QByteArray> m_thumbnails; // the same pictures at 50 x 50
};
