/*
 * Builds a FriendCard from a stored contact and saves it as a file of one card. writeCard()
 * collects the fields through friendCard(), which converts the birthday with birthdayComponents(),
 * and sends them through VCardWriter into a QSaveFile. fileName() stands apart: writeCard() takes
 * a complete path and does not call it.
 */
#include "platform/addressbook/FriendCards.h"

#include "platform/addressbook/VCardWriter.h"
#include "store/ContactEntity.h"
#include "store/GroupEntity.h"

#include <QCoreApplication>
#include <QSaveFile>

namespace friendCards {

std::optional<BirthdayComponents> birthdayComponents(const QDateTime &birthday)
{
    if (!birthday.isValid())
        return std::nullopt;
    // The conversion must come before date(): local midnight of 5 May at UTC+2 is 22:00 on 4 May
    // in UTC, and would otherwise give the day before.
    const QDate date = birthday.toLocalTime().date();
    BirthdayComponents components{std::nullopt, date.month(), date.day()};
    if (date.year() != BirthdayComponents::kYearlessYear)
        components.year = date.year();
    return components;
}

FriendCard friendCard(const ContactEntity &contact, const QDateTime &revision)
{
    FriendCard card;
    card.id = contact.id();
    card.name = contact.name();
    card.nickname = contact.nickname();
    card.phone = contact.phone();
    card.email = contact.email();
    card.occupation = contact.occupation();
    card.addressLine1 = contact.addressLine1();
    card.addressLine2 = contact.addressLine2();
    card.city = contact.city();
    card.state = contact.state();
    card.postalCode = contact.postalCode();
    card.country = contact.country();
    card.spouse = contact.spouse();
    card.kids = contact.kids();
    card.parents = contact.parents();
    card.birthday = birthdayComponents(contact.birthday());
    // The styled archive goes along only with a note that has text, since a reader compares the
    // two and drops styles whose text differs.
    if (const std::optional<AttributedText> notes = contact.notes(); notes && !notes->text().isEmpty()) {
        card.note = notes->text();
        card.extras.styledNote = contact.notesArchive();
    }
    card.photo = contact.profileImageDataOnce();
    if (const GroupEntity *group = contact.group())
        card.groupName = group->name();
    card.revision = revision;
    card.extras.hobbies = contact.hobbies();
    card.extras.giftIdeas = contact.giftIdeas();
    card.extras.dietaryRestrictions = contact.dietaryRestrictions();
    card.extras.favFood = contact.favFood();
    card.extras.favDrink = contact.favDrink();
    card.extras.religion = contact.religion();
    card.extras.boundaries = contact.boundaries();
    card.extras.pets = contact.pets();
    card.extras.venmo = contact.venmo();
    card.extras.contactPreference = contact.contactPreference();
    card.extras.reminderFrequency = contact.reminderFrequency();
    return card;
}

QString fileName(const ContactEntity &contact)
{
    QString name = contact.name().trimmed();
    // Each refused character becomes one underscore, so "A/B: C" gives "A_B_ C.vcf". Different
    // names can therefore end up with the same file name.
    for (QChar &c : name) {
        if (c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<' || c == u'>'
            || c == u'|' || c.category() == QChar::Other_Control)
            c = u'_';
    }
    // A leading dot would hide the file on Unix systems; ".x" becomes "Friend.x.vcf", with the
    // first word translated.
    if (name.isEmpty() || name.startsWith(u'.'))
        name.prepend(QCoreApplication::translate("FriendCards", "Friend"));
    return name + QStringLiteral(".vcf");
}

Result<> writeCard(const ContactEntity &contact, const QString &path, const QDateTime &revision)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Failure{file.errorString()};
    VCardWriter writer(file);
    // The order matters: the writer is flushed into the file before commit() puts it in place. If
    // a step fails, the later ones are skipped and QSaveFile discards its temporary file, leaving
    // what was at the path untouched.
    if (!writer.write(friendCard(contact, revision)) || !writer.flush() || !file.commit())
        return Failure{file.errorString()};
    return {};
}

} // namespace friendCards
