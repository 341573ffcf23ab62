/*
 * Gives typed access to a friend's record, whose values ManagedObject keeps under the indexes of
 * the Attribute enum. Text getters and setters pass straight through to text() and setValue(),
 * while dates, pictures and the reminder interval take their own routes. The note is decoded on
 * demand into a cache, and the group is a pointer mirrored in the group's own member list. The
 * properties share one changed signal, so a change to one makes QML bindings on the others
 * evaluate again too.
 */
#pragma once

#include "common/AttributedText.h"
#include "store/ManagedObject.h"
#include "common/Uuid.h"

#include <optional>
#include <span>

#include "store/GroupEntity.h"

// One friend: name, family, contact details, birthday, photo, note and reminder interval.
// Every friend belongs to at most one group; setting `group` updates that group's
// `members` at once.
class ContactEntity : public ManagedObject
{
    Q_OBJECT
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY changed)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString nickname READ nickname WRITE setNickname NOTIFY changed)
    Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY changed)
    Q_PROPERTY(GroupEntity *group READ group WRITE setGroup NOTIFY changed)
    Q_PROPERTY(QString spouse READ spouse WRITE setSpouse NOTIFY changed)
    Q_PROPERTY(QString kids READ kids WRITE setKids NOTIFY changed)
    Q_PROPERTY(QString notesText READ notesText NOTIFY changed)
    Q_PROPERTY(qint64 order READ order WRITE setOrder NOTIFY changed)
    Q_PROPERTY(QDateTime birthday READ birthday WRITE setBirthday NOTIFY changed)
    Q_PROPERTY(QString occupation READ occupation WRITE setOccupation NOTIFY changed)
    Q_PROPERTY(QString hobbies READ hobbies WRITE setHobbies NOTIFY changed)
    Q_PROPERTY(QString contactPreference READ contactPreference WRITE setContactPreference NOTIFY changed)
    Q_PROPERTY(QString religion READ religion WRITE setReligion NOTIFY changed)
    Q_PROPERTY(QString giftIdeas READ giftIdeas WRITE setGiftIdeas NOTIFY changed)
    Q_PROPERTY(QString favDrink READ favDrink WRITE setFavDrink NOTIFY changed)
    Q_PROPERTY(QString favFood READ favFood WRITE setFavFood NOTIFY changed)
    Q_PROPERTY(QString boundaries READ boundaries WRITE setBoundaries NOTIFY changed)
    Q_PROPERTY(QString dietaryRestrictions READ dietaryRestrictions WRITE setDietaryRestrictions NOTIFY changed)
    Q_PROPERTY(QString venmo READ venmo WRITE setVenmo NOTIFY changed)
    Q_PROPERTY(QString addressLine1 READ addressLine1 WRITE setAddressLine1 NOTIFY changed)
    Q_PROPERTY(QString addressLine2 READ addressLine2 WRITE setAddressLine2 NOTIFY changed)
    Q_PROPERTY(QString city READ city WRITE setCity NOTIFY changed)
    Q_PROPERTY(QString state READ state WRITE setState NOTIFY changed)
    Q_PROPERTY(QString postalCode READ postalCode WRITE setPostalCode NOTIFY changed)
    Q_PROPERTY(QString country READ country WRITE setCountry NOTIFY changed)
    Q_PROPERTY(int reminderFrequency READ reminderFrequency WRITE setReminderFrequency NOTIFY changed)
    Q_PROPERTY(QString idText READ idText NOTIFY changed)
    Q_PROPERTY(QString pets READ pets WRITE setPets NOTIFY changed)
    Q_PROPERTY(QString parents READ parents WRITE setParents NOTIFY changed)

public:
    // Column attributes in declaration order (the two pictures and `group` are kept apart).
    enum Attribute {
        // Values count up from 0 and match positions in the table attributes() returns, so a new
        // entry goes at the same place in both. Email is 1 here, and entry 1 of the table is
        // "email".
        ContactCardData,
        Email,
        Name,
        Nickname,
        Phone,
        Spouse,
        Kids,
        // The one attribute of kind Archive, hence the one not read together with its record.
        Notes,
        Order,
        Birthday,
        Occupation,
        Hobbies,
        ContactPreference,
        Religion,
        GiftIdeas,
        FavDrink,
        FavFood,
        Boundaries,
        DietaryRestrictions,
        Venmo,
        AddressLine1,
        AddressLine2,
        City,
        State,
        PostalCode,
        Country,
        ReminderFrequency,
        Id,
        Pets,
        Parents
    };
    static std::span<const AttributeSpec> attributes();
    // Lets templates such as FetchRequest::all find the schema from the record type alone;
    // GroupEntity has the same function.
    static const EntitySchema &entitySchema() { return contactSchema(); }

    ContactEntity(ObjectContext *context, qint64 rowId, quint64 sequence, StoredValues &&values = {});

    QByteArray contactCardData() const { return bytes(ContactCardData); }
    QString email() const { return text(Email); }
    void setEmail(const QString &value) { setValue(Email, value); }
    QString name() const { return text(Name); }
    void setName(const QString &value) { setValue(Name, value); }
    QString nickname() const { return text(Nickname); }
    void setNickname(const QString &value) { setValue(Nickname, value); }
    QString phone() const { return text(Phone); }
    void setPhone(const QString &value) { setValue(Phone, value); }
    // The photo and its thumbnail are separate slots, each with its own setter, so a caller with a
    // new photo passes the thumbnail separately.
    QByteArray profileImageData() const { return picture(Large); }
    // The photo, read without being kept in memory (see pictureOnce).
    QByteArray profileImageDataOnce() const { return pictureOnce(Large); }
    void setProfileImageData(const QByteArray &value) { setPicture(Large, value); }
    QByteArray thumbnailImageData() const { return picture(Thumbnail); }
    void setThumbnailImageData(const QByteArray &value) { setPicture(Thumbnail, value); }
    GroupEntity *group() const { return m_group; }
    void setGroup(GroupEntity *group);
    QString spouse() const { return text(Spouse); }
    void setSpouse(const QString &value) { setValue(Spouse, value); }
    QString kids() const { return text(Kids); }
    void setKids(const QString &value) { setValue(Kids, value); }
    // Empty when there is no note or when the stored one can't be decoded. notesArchive() tells
    // the two apart, as its bytes are null only when there is no note.
    std::optional<AttributedText> notes() const;
    // An empty optional stores a null byte array, which counts as absent; a note is encoded at
    // once.
    void setNotes(const std::optional<AttributedText> &value);
    QString notesText() const;
    // The note as stored (what notes() decodes), for writing it out again without re-encoding.
    QByteArray notesArchive() const { return bytes(Notes); }
    // An integer is never absent, so a friend whose order was never set reads 0.
    qint64 order() const { return integer(Order); }
    void setOrder(qint64 value) { setValue(Order, value); }
    // Kept as milliseconds since the epoch and made a QDateTime on access, which is why both
    // directions go through the timestamp helpers and not through setValue directly.
    QDateTime birthday() const { return timestamp(Birthday); }
    void setBirthday(const QDateTime &value) { setTimestamp(Birthday, value); }
    QString occupation() const { return text(Occupation); }
    void setOccupation(const QString &value) { setValue(Occupation, value); }
    QString hobbies() const { return text(Hobbies); }
    void setHobbies(const QString &value) { setValue(Hobbies, value); }
    QString contactPreference() const { return text(ContactPreference); }
    void setContactPreference(const QString &value) { setValue(ContactPreference, value); }
    QString religion() const { return text(Religion); }
    void setReligion(const QString &value) { setValue(Religion, value); }
    QString giftIdeas() const { return text(GiftIdeas); }
    void setGiftIdeas(const QString &value) { setValue(GiftIdeas, value); }
    QString favDrink() const { return text(FavDrink); }
    void setFavDrink(const QString &value) { setValue(FavDrink, value); }
    QString favFood() const { return text(FavFood); }
    void setFavFood(const QString &value) { setValue(FavFood, value); }
    QString boundaries() const { return text(Boundaries); }
    void setBoundaries(const QString &value) { setValue(Boundaries, value); }
    QString dietaryRestrictions() const { return text(DietaryRestrictions); }
    void setDietaryRestrictions(const QString &value) { setValue(DietaryRestrictions, value); }
    QString venmo() const { return text(Venmo); }
    void setVenmo(const QString &value) { setValue(Venmo, value); }
    QString addressLine1() const { return text(AddressLine1); }
    void setAddressLine1(const QString &value) { setValue(AddressLine1, value); }
    QString addressLine2() const { return text(AddressLine2); }
    void setAddressLine2(const QString &value) { setValue(AddressLine2, value); }
    QString city() const { return text(City); }
    void setCity(const QString &value) { setValue(City, value); }
    QString state() const { return text(State); }
    void setState(const QString &value) { setValue(State, value); }
    QString postalCode() const { return text(PostalCode); }
    void setPostalCode(const QString &value) { setValue(PostalCode, value); }
    QString country() const { return text(Country); }
    void setCountry(const QString &value) { setValue(Country, value); }
    qint16 reminderFrequency() const { return qint16(integer(ReminderFrequency)); }
    // The value is cut to 16 bits before it is widened for storage, matching what the getter
    // returns: 30 is stored as 30, 40000 as -25536. The outer cast gives setValue the qint64 that
    // an Integer attribute holds.
    void setReminderFrequency(int value) { setValue(ReminderFrequency, qint64(qint16(value))); }
    QUuid id() const { return uuid(Id); }
    void setId(const QUuid &value) { setValue(Id, value); }
    QString idText() const { return uuidTextOrEmpty(id()); }
    QString pets() const { return text(Pets); }
    void setPets(const QString &value) { setValue(Pets, value); }
    QString parents() const { return text(Parents); }
    void setParents(const QString &value) { setValue(Parents, value); }

private:
    // attachToGroup is private, so besides this class only the context can link friends while
    // loading.
    friend class ObjectContext;
    // Used while loading: links the friend to its group without recording a change.
    void attachToGroup(GroupEntity *group);

    // Must agree with the group's m_members: whenever this points to a group, that group lists
    // this friend. Change it through setGroup or attachToGroup, which write both ends.
    GroupEntity *m_group = nullptr;
    // Clears the decoded note, which would otherwise outlive the bytes it was made from.
    void storedValuesReplaced() override;

    // True once notes() has tried to decode or setNotes() has supplied a value. It is separate
    // from m_notes because an empty m_notes is also a valid result: no note, or one that couldn't
    // be read.
    mutable bool m_notesDecoded = false;
    // Meaningful only while m_notesDecoded is true. Mutable because the const notes() fills it.
    mutable std::optional<AttributedText> m_notes;
};
