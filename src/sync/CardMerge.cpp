/*
 * Turns each field of a friend into a QVariant, so one loop can compare, copy and report fields of
 * different kinds. fields() holds a table of names with the way to reach each value; valueOf() and
 * assign() read and write through it. mergeCards() starts from the local card and walks that
 * table, either taking the server's value or keeping the local one, and notes which side must be
 * updated. fieldValue() and setFieldValue() look up a field in the same table by name, so a
 * conflict reported by a merge can be applied later.
 */
#include "sync/CardMerge.h"

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A field of a friend as the merge sees it. Text fields name their member (of the card or
// of its Kithbook extras); the others convert to and from a QVariant of their own.
struct Field
{
    // An entry is filled in by position and uses one way in only: `text`, `extra`, or `get`
    // together with `set`. valueOf() and assign() call the pair without a check when both member
    // pointers are null.
    const char *name;
    QString FriendCard::*text = nullptr;
    QVariant (*get)(const FriendCard &) = nullptr;
    void (*set)(FriendCard &, const QVariant &) = nullptr;
    QString KithbookExtras::*extra = nullptr;
};

// A birthday without a year is written with year 0: 17 May gives "0000-05-17", and setBirthday()
// reads that 0 back as no year. No birthday gives empty text, which isEmpty() counts as not given.
QVariant birthdayOf(const FriendCard &card)
{
    if (!card.birthday)
        return QString();
    return QString::asprintf("%04d-%02d-%02d", card.birthday->year.value_or(0), card.birthday->month,
                             card.birthday->day);
}

void setBirthday(FriendCard &card, const QVariant &value)
{
    const QStringList parts = value.toString().split(u'-');
    // Empty text splits into a single part, so setting it clears the birthday. This is how a
    // birthday removed on the server is removed here.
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
    // value() gives an empty default for a missing part, so a shorter list clears what it lacks
    // instead of reading past the end.
    const QVariantList parts = value.toList();
    card.note = parts.value(0).toString();
    card.extras.styledNote = parts.value(1).toByteArray();
}

// The order here is the order of mergedFields() and of a merge's conflicts. A field of the card
// that is not in the table takes no part in a merge and keeps its local value.
const Field kCardFields[] = {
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
    {"reminderFrequency", nullptr, [](const FriendCard &c) { return QVariant(c.extras.reminderFrequency); },
     [](FriendCard &c, const QVariant &v) { c.extras.reminderFrequency = v.toInt(); }},
};

// The card's own fields, then Kithbook's text fields, named as the friend's attributes.
const std::vector<Field> &fields()
{
    // Built at the first call and not changed afterwards, so the pointers fieldNamed() hands out
    // stay valid. Only the pointer to a property's editorKey is stored, so those characters must
    // live as long as this list.
    static const std::vector<Field> all = [] {
        std::vector<Field> list(std::begin(kCardFields), std::end(kCardFields));
        for (const KithbookTextProperty &property : kithbookTextProperties())
            list.push_back({property.editorKey, nullptr, nullptr, nullptr, property.field});
        return list;
    }();
    return all;
}

QVariant valueOf(const Field &field, const FriendCard &card)
{
    if (field.text)
        return card.*field.text;
    if (field.extra)
        return card.extras.*field.extra;
    return field.get(card);
}

void assign(const Field &field, FriendCard &card, const QVariant &value)
{
    if (field.text)
        card.*field.text = value.toString();
    else if (field.extra)
        card.extras.*field.extra = value.toString();
    else
        field.set(card, value);
}

// Compares names exactly, case included, and gives null for an unknown one; both callers check for
// that.
const Field *fieldNamed(const QString &name)
{
    for (const Field &field : fields()) {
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
    // Zero needs its own test: as text it would be "0", which is not empty.
    if (value.typeId() == QMetaType::Int)
        return value.toInt() == 0;
    return value.toString().isEmpty() && value.toByteArray().isEmpty();
}

} // namespace

MergedCard mergeCards(const std::optional<FriendCard> &base, const FriendCard &local, const FriendCard &remote)
{
    // Starting from the local card means that only the server's values have to be copied in.
    MergedCard merged{local, {}, false, false};
    for (const Field &field : fields()) {
        const QVariant mine = valueOf(field, local);
        const QVariant theirs = valueOf(field, remote);
        if (mine == theirs)
            continue;
        bool takeTheirs = false;
        // With a base, emptiness plays no part: if phone was "123" on both and the server now has
        // none, mine equals the base, so the empty value is taken and the removal carries over.
        // Without a base an empty field can't be told from a removed one, so the side that has a
        // value wins.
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
            // Reached for a one-sided local change and for a conflict alike, since in both the
            // local value stays and the server's differs. Different fields may set both flags in
            // one merge.
            merged.changesRemote = true;
        }
    }
    return merged;
}

QStringList mergedFields()
{
    QStringList names;
    for (const Field &field : fields())
        names.append(QString::fromLatin1(field.name));
    return names;
}

QVariant fieldValue(const FriendCard &card, const QString &field)
{
    const Field *found = fieldNamed(field);
    // An unknown name gives an invalid QVariant, while a known field that is empty gives an empty
    // value of its type.
    return found ? valueOf(*found, card) : QVariant();
}

// An unknown name leaves the card as it was.
void setFieldValue(FriendCard &card, const QString &field, const QVariant &value)
{
    if (const Field *found = fieldNamed(field))
        assign(*found, card, value);
}
