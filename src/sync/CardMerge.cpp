#include "sync/CardMerge.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A field of a friend as the merge sees it. Text fields name their member; the others
// convert to and from a QVariant of their own.
struct Field
{
    const char *name;
    QString FriendCard::*text = nullptr;
    QVariant (*get)(const FriendCard &) = nullptr;
    void (*set)(FriendCard &, const QVariant &) = nullptr;
};

QVariant birthdayOf(const FriendCard &card)
{
    if (!card.birthday)
        return QString();
    return QString::asprintf("%04d-%02d-%02d", card.birthday->year.value_or(0), card.birthday->month, card.birthday->day);
}

void setBirthday(FriendCard &card, const QVariant &value)
{
    const QStringList parts = value.toString().split(u'-');
    if (parts.size() != 3) {
        card.birthday.reset();
        return;
    }
    BirthdayComponents birthday;
    if (const int year = parts[0].toInt())
        birthday.year = year;
    birthday.month = parts[1].toInt();
    birthday.day = parts[2].toInt();
    card.birthday = birthday;
}

// The note's text and its styles change together.
QVariant noteOf(const FriendCard &card)
{
    return QVariantList{card.note, card.extras.styledNote};
}

void setNote(FriendCard &card, const QVariant &value)
{
    const QVariantList parts = value.toList();
    card.note = parts.value(0).toString();
    card.extras.styledNote = parts.value(1).toByteArray();
}

const Field kFields[] = {
    {"name", &FriendCard::name},
    {"nickname", &FriendCard::nickname},
    {"phone", &FriendCard::phone},
    {"email", &FriendCard::email},
    {"birthday", nullptr, birthdayOf, setBirthday},
    {"occupation", &FriendCard::occupation},
    {"addressLine1", &FriendCard::addressLine1},
    {"addressLine2", &FriendCard::addressLine2},
    {"city", &FriendCard::city},
    {"state", &FriendCard::state},
    {"postalCode", &FriendCard::postalCode},
    {"country", &FriendCard::country},
    {"spouse", &FriendCard::spouse},
    {"kids", &FriendCard::kids},
    {"parents", &FriendCard::parents},
    {"group", &FriendCard::groupName},
    {"notes", nullptr, noteOf, setNote},
    {"profileImageData", nullptr, [](const FriendCard &c) { return QVariant(c.photo); },
     [](FriendCard &c, const QVariant &v) { c.photo = v.toByteArray(); }},
    {"hobbies", nullptr, [](const FriendCard &c) { return QVariant(c.extras.hobbies); },
     [](FriendCard &c, const QVariant &v) { c.extras.hobbies = v.toString(); }},
    {"giftIdeas", nullptr, [](const FriendCard &c) { return QVariant(c.extras.giftIdeas); },
     [](FriendCard &c, const QVariant &v) { c.extras.giftIdeas = v.toString(); }},
    {"dietaryRestrictions", nullptr, [](const FriendCard &c) { return QVariant(c.extras.dietaryRestrictions); },
     [](FriendCard &c, const QVariant &v) { c.extras.dietaryRestrictions = v.toString(); }},
    {"favFood", nullptr, [](const FriendCard &c) { return QVariant(c.extras.favFood); },
     [](FriendCard &c, const QVariant &v) { c.extras.favFood = v.toString(); }},
    {"favDrink", nullptr, [](const FriendCard &c) { return QVariant(c.extras.favDrink); },
     [](FriendCard &c, const QVariant &v) { c.extras.favDrink = v.toString(); }},
    {"religion", nullptr, [](const FriendCard &c) { return QVariant(c.extras.religion); },
     [](FriendCard &c, const QVariant &v) { c.extras.religion = v.toString(); }},
    {"boundaries", nullptr, [](const FriendCard &c) { return QVariant(c.extras.boundaries); },
     [](FriendCard &c, const QVariant &v) { c.extras.boundaries = v.toString(); }},
    {"pets", nullptr, [](const FriendCard &c) { return QVariant(c.extras.pets); },
     [](FriendCard &c, const QVariant &v) { c.extras.pets = v.toString(); }},
    {"venmo", nullptr, [](const FriendCard &c) { return QVariant(c.extras.venmo); },
     [](FriendCard &c, const QVariant &v) { c.extras.venmo = v.toString(); }},
    {"contactPreference", nullptr, [](const FriendCard &c) { return QVariant(c.extras.contactPreference); },
     [](FriendCard &c, const QVariant &v) { c.extras.contactPreference = v.toString(); }},
    {"reminderFrequency", nullptr, [](const FriendCard &c) { return QVariant(c.extras.reminderFrequency); },
     [](FriendCard &c, const QVariant &v) { c.extras.reminderFrequency = v.toInt(); }},
};

QVariant valueOf(const Field &field, const FriendCard &card)
{
    return field.text ? QVariant(card.*field.text) : field.get(card);
}

void assign(const Field &field, FriendCard &card, const QVariant &value)
{
    if (field.text)
        card.*field.text = value.toString();
    else
        field.set(card, value);
}

const Field *fieldNamed(const QString &name)
{
    for (const Field &field : kFields) {
        if (name == QLatin1String(field.name))
            return &field;
    }
    return nullptr;
}

// Empty text, an empty list of note parts and a zero interval all mean "not given".
bool isEmpty(const QVariant &value)
{
    if (value.typeId() == QMetaType::QVariantList) {
        const QVariantList parts = value.toList();
        return std::all_of(parts.begin(), parts.end(), [](const QVariant &part) { return isEmpty(part); });
    }
    if (value.typeId() == QMetaType::Int)
        return value.toInt() == 0;
    return value.toString().isEmpty() && value.toByteArray().isEmpty();
}

} // namespace

MergedCard mergeCards(const std::optional<FriendCard> &base, const FriendCard &local, const FriendCard &remote)
{
    MergedCard merged{local, {}, false, false};
    for (const Field &field : kFields) {
        const QVariant mine = valueOf(field, local);
        const QVariant theirs = valueOf(field, remote);
        if (mine == theirs)
            continue;
        bool takeTheirs = false;
        if (base) {
            const QVariant was = valueOf(field, *base);
            if (mine == was) {
                takeTheirs = true;
            } else if (theirs != was) {
                merged.conflicts.append({QString::fromLatin1(field.name), theirs});
            }
        } else if (isEmpty(mine)) {
            takeTheirs = true;
        } else if (!isEmpty(theirs)) {
            merged.conflicts.append({QString::fromLatin1(field.name), theirs});
        }
        if (takeTheirs) {
            assign(field, merged.card, theirs);
            merged.changesLocal = true;
        } else {
            merged.changesRemote = true;
        }
    }
    return merged;
}

QStringList mergedFields()
{
    QStringList names;
    for (const Field &field : kFields)
        names.append(QString::fromLatin1(field.name));
    return names;
}

QVariant fieldValue(const FriendCard &card, const QString &field)
{
    const Field *found = fieldNamed(field);
    return found ? valueOf(*found, card) : QVariant();
}

void setFieldValue(FriendCard &card, const QString &field, const QVariant &value)
{
    if (const Field *found = fieldNamed(field))
        assign(*found, card, value);
}
