/*
 * Gives typed access to a group's record and keeps the list of its friends in memory. Column
 * values and pictures go through ManagedObject and are announced with changed, while the member
 * list is no column of the group and has its own membersChanged. The list is altered from the
 * friend's side, by ContactEntity::setGroup and attachToGroup.
 */
#pragma once

#include "store/ManagedObject.h"
#include "common/Uuid.h"

#include <span>

// Only declared, since ContactEntity.h includes this header and pointers need no more.
class ContactEntity;

// A named group of friends, with an optional colour and cover picture.
class GroupEntity : public ManagedObject
{
    Q_OBJECT
    Q_PROPERTY(QDateTime createdAt READ createdAt WRITE setCreatedAt NOTIFY changed)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString idText READ idText NOTIFY changed)
    Q_PROPERTY(QString groupName READ groupName WRITE setGroupName NOTIFY changed)
    Q_PROPERTY(int memberCount READ memberCount NOTIFY membersChanged)
    Q_PROPERTY(QByteArray groupImage READ groupImage NOTIFY changed)
    Q_PROPERTY(bool hasCover READ hasCover NOTIFY changed)
    Q_PROPERTY(int order READ order WRITE setOrder NOTIFY changed)
    Q_PROPERTY(QString groupColor READ groupColor WRITE setGroupColor NOTIFY changed)

public:
    // Column attributes in declaration order (`members`, `groupImage` and
    // `groupThumbnailImage` are kept apart).
    enum Attribute { CreatedAt, Name, Id, GroupName, Order, GroupColor };
    static std::span<const AttributeSpec> attributes();
    static const EntitySchema &entitySchema() { return groupSchema(); }

    GroupEntity(ObjectContext *context, qint64 rowId, quint64 sequence, StoredValues &&values = {});

    QDateTime createdAt() const { return timestamp(CreatedAt); }
    void setCreatedAt(const QDateTime &value) { setTimestamp(CreatedAt, value); }
    QString name() const { return text(Name); }
    void setName(const QString &value) { setValue(Name, value); }
    QUuid id() const { return uuid(Id); }
    void setId(const QUuid &value) { setValue(Id, value); }
    QString idText() const { return uuidTextOrEmpty(id()); }
    QString groupName() const { return text(GroupName); }
    void setGroupName(const QString &value) { setValue(GroupName, value); }
    // The live list, not a copy: calling setGroup on a friend while looping over it changes the
    // list underneath, so copy it first.
    const QList<ContactEntity *> &members() const { return m_members; }
    int memberCount() const { return int(m_members.size()); }
    QByteArray groupImage() const { return picture(Large); }
    // Fetches the picture itself to find out; only a null one counts as no cover.
    bool hasCover() const { return !groupImage().isNull(); }
    void setGroupImage(const QByteArray &value) { setPicture(Large, value); }
    QByteArray groupThumbnailImage() const { return picture(Thumbnail); }
    void setGroupThumbnailImage(const QByteArray &value) { setPicture(Thumbnail, value); }
    int order() const { return int(integer(Order)); }
    void setOrder(int value) { setValue(Order, qint64(value)); }
    QString groupColor() const { return text(GroupColor); }
    void setGroupColor(const QString &value) { setValue(GroupColor, value); }

signals:
    void membersChanged();

private:
    // Lets setGroup and attachToGroup alter the list, as they write the other end of the link.
    friend class ContactEntity;
    void addMember(ContactEntity *contact);
    void removeMember(ContactEntity *contact);

    QList<ContactEntity *> m_members;
};
