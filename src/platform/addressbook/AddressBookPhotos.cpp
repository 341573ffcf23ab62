/*
 * Keeps the published photo lists in one process-wide table behind a mutex, so that different
 * threads can publish, look up and withdraw. The key from publish() goes into address(), and
 * find() parses the same key and index back out of the id.
 */
#include "platform/addressbook/AddressBookPhotos.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace {

struct Published
{
    QMutex mutex;
    quint64 lastKey = 0;
    QHash<quint64, QList<PhotoReference>> books;
};

Published &published()
{
    static Published photos;
    return photos;
}

} // namespace

namespace addressBookPhotos {

quint64 publish(QList<PhotoReference> photos)
{
    Published &all = published();
    QMutexLocker locker(&all.mutex);
    // Keys count up from 1 and are not handed out again after withdraw(), so an old address cannot
    // show another book's photo.
    const quint64 key = ++all.lastKey;
    all.books.insert(key, std::move(photos));
    return key;
}

void withdraw(quint64 key)
{
    Published &all = published();
    QMutexLocker locker(&all.mutex);
    all.books.remove(key);
}

QUrl address(quint64 key, qsizetype index)
{
    return QUrl(QStringLiteral("image://addressbook/%1/%2").arg(key).arg(index));
}

PhotoReference find(const QString &id)
{
    const qsizetype slash = id.indexOf(QLatin1Char('/'));
    bool keyOk = false;
    bool indexOk = false;
    const quint64 key = id.left(slash).toULongLong(&keyOk);
    const qsizetype index = id.mid(slash + 1).toLongLong(&indexOk);
    // Without a slash, left(-1) and mid(0) both give the whole id, so "7" would pass as book 7,
    // entry 7.
    if (slash < 0 || !keyOk || !indexOk)
        return {};
    Published &all = published();
    QMutexLocker locker(&all.mutex);
    const auto book = all.books.constFind(key);
    if (book == all.books.cend() || index < 0 || index >= book->size())
        return {};
    // Returned by value while the lock is held, so the result outlasts a later withdraw().
    return book->at(index);
}

} // namespace addressBookPhotos
