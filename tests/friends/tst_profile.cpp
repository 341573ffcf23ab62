/*
 * Checks the friend's profile: the view model over one friend, the wrapper that looks a friend up
 * by identifier, and the helper functions for star signs and addresses. Many tests fill an entity
 * without saving it and read the profile's lists back as maps, since the profile reads the entity
 * directly. The tests about values kept from another device start from KeptFixture, which saves a
 * friend together with one conflict; useKeptValue() or keepOwnValue() then settles it. Deleting
 * and settling are also tried under a StoreLock to see that a failure loses nothing. A fixed clock
 * supplies the times that get written.
 */
#include "common/Clock.h"
#include "common/Uuid.h"
#include "friends/ContactProfileViewModel.h"
#include "friends/ContactProfileViewWrapperModel.h"
#include "friends/FriendText.h"
#include "friends/KeptValueText.h"
#include "friends/ZodiacSign.h"
#include "platform/addressbook/FriendCards.h"
#include "store/GroupEntity.h"
#include "support/KeptValuesFixture.h"
#include "support/ReminderFixture.h"
#include "support/StoreLock.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Fixed so that the times written by sharing and by making a group can be compared exactly.
const FixedClock kNow(QDateTime(QDate(2026, 5, 4), QTime(10, 30)));

// The `key` of each of the view model's entries (actions, cards, family lines), in order.
QStringList valuesOf(const QVariantList &entries, const QString &key)
{
    // An entry without the key adds an empty text, so the result has one item per entry and gaps
    // stay visible.
    QStringList values;
    for (const QVariant &entry : entries)
        values.append(entry.toMap().value(key).toString());
    return values;
}

QStringList actionLabels(const ContactProfileViewModel &profile)
{
    return valuesOf(profile.actions(), u"label"_s);
}

QVariantMap cardTitled(const ContactProfileViewModel &profile, const QString &title)
{
    // The first card with this title, or an empty map if there is none. Tests use the empty map to
    // tell a hidden card from one shown with an empty value.
    for (const QVariant &card : profile.cards())
        if (card.toMap().value(u"title"_s) == title)
            return card.toMap();
    return {};
}
} // namespace

// The friend's profile: star signs, the address, the actions and cards it offers, deleting
// the friend, and the profile opened by identifier.
class TestProfile : public QObject
{
    Q_OBJECT

private slots:
    void zodiacSigns_data();
    void zodiacSigns();
    void zodiacOfAStoredBirthdayUsesTheLocalDate();
    void everyDayOfALeapYearHasItsSign();
    void addresses_data();
    void addresses();
    void onlyANameShowsNothingElse();
    void actionRow_data();
    void actionRow();
    void whiteSpaceCountsAsPresent();
    void reminderCard_data();
    void reminderCard();
    void birthdayCardHasNoYear();
    void noteCountsWhenItHasText();
    void familyInTableOrder();
    void deleteWithdrawsRemindersAndSaves();
    void failedDeleteSaysWhyAndStaysPending();
    void shareWritesTheCardStampedWithTheClocksTime();
    void wrapperFindsTheFriendOrSaysItIsGone();
    void wrapperFollowsALaterTap();
    void keptValueNotes_data();
    void keptValueNotes();
    void everyMergedFieldHasAName();
    void useThisTakesTheValueAndSaves_data();
    void useThisTakesTheValueAndSaves();
    void useThisMakesTheGroupAtTheClocksTime();
    void keepMineDropsTheNoteOnly();
    void failedUseThisSaysWhyAndLosesNothing();
    void notesFollowWhatTheSyncKeeps();
};

namespace {
using keptValuesFixture::keeping;

// Anna, saved, with `conflict` kept beside her, and her profile.
struct KeptFixture
{
    // Saves Anna and the conflict in one step and then opens her profile. Anna's own phone is
    // "mine", so a test can tell her value from "theirs".
    explicit KeptFixture(const FieldConflict &conflict)
    {
        anna = store.context().insertContact();
        anna->setName(u"Anna"_s);
        anna->setPhone(u"mine"_s);
        // qFatal ends the program, so no test goes on with a fixture that is half set up.
        if (!store.context().save(keeping(anna, {conflict})).ok())
            qFatal("not saved");
        profile = std::make_unique<ContactProfileViewModel>(store.context(), anna, nullptr, kNow);
    }
    // Reads the conflicts from the store at its path instead of asking the profile, so tests can
    // compare what is stored with what the profile shows.
    QList<FieldConflict> kept() { return keptValuesFixture::keptAt(store.storePath(), anna->rowId()); }

    TestStore store;
    ContactEntity *anna = nullptr;
    // Declared after the store and so destroyed before it: the profile refers to the store's
    // context.
    std::unique_ptr<ContactProfileViewModel> profile;
};
} // namespace

void TestProfile::zodiacSigns_data()
{
    // The rows sit on the days where one sign ends and the next begins, then go on to dates that
    // do not exist.
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<QString>("sign");

    QTest::newRow("19 Jan") << 1 << 19 << u"Capricorn"_s;
    QTest::newRow("20 Jan") << 1 << 20 << u"Aquarius"_s;
    QTest::newRow("18 Feb") << 2 << 18 << u"Aquarius"_s;
    // Without a year the leap day has to be accepted, while 30 February is a date in no year.
    QTest::newRow("29 Feb") << 2 << 29 << u"Pisces"_s;
    QTest::newRow("20 Mar") << 3 << 20 << u"Pisces"_s;
    QTest::newRow("21 Mar") << 3 << 21 << u"Aries"_s;
    QTest::newRow("22 Nov") << 11 << 22 << u"Sagittarius"_s;
    QTest::newRow("21 Dec") << 12 << 21 << u"Sagittarius"_s;
    QTest::newRow("22 Dec") << 12 << 22 << u"Capricorn"_s;
    QTest::newRow("31 Dec") << 12 << 31 << u"Capricorn"_s;
    QTest::newRow("30 Feb") << 2 << 30 << u"Unknown"_s;
    QTest::newRow("31 Apr") << 4 << 31 << u"Unknown"_s;
    QTest::newRow("month 13") << 13 << 1 << u"Unknown"_s;
    QTest::newRow("day 0") << 5 << 0 << u"Unknown"_s;
}

void TestProfile::zodiacSigns()
{
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(QString, sign);
    QCOMPARE(zodiacSign(month, day), sign);
}

void TestProfile::zodiacOfAStoredBirthdayUsesTheLocalDate()
{
    // 20 January 00:30 in Berlin is still 19 January in UTC.
    const QDateTime birthday(QDate(1990, 1, 20), QTime(0, 30));
    // Confirms that the local zone is ahead of UTC. In UTC itself both dates would be the 20th,
    // and the check below would pass whichever date was used.
    QCOMPARE(birthday.toUTC().date().day(), 19);
    QCOMPARE(zodiacSign(birthday), u"Aquarius"_s);
}

// Compares the function with a second, simpler way of finding the sign, over the 366 days of a
// leap year.
void TestProfile::everyDayOfALeapYearHasItsSign()
{
    // Each sign's first day; a day belongs to the last sign that began on or before it.
    struct FirstDay
    {
        int month, day;
        const char *sign;
    };
    // Has to stay in calendar order, because the loop below keeps the last match. For 20 February
    // both Aquarius and Pisces have begun, and Pisces, the later one, is kept.
    const FirstDay firstDays[] = {
        {1, 20, "Aquarius"}, {2, 19, "Pisces"},   {3, 21, "Aries"},        {4, 20, "Taurus"},
        {5, 21, "Gemini"},   {6, 21, "Cancer"},   {7, 23, "Leo"},          {8, 23, "Virgo"},
        {9, 23, "Libra"},    {10, 23, "Scorpio"}, {11, 22, "Sagittarius"}, {12, 22, "Capricorn"},
    };
    for (QDate date(2024, 1, 1); date.year() == 2024; date = date.addDays(1)) {
        // Capricorn spans the turn of the year: its entry for 22 December is no use in early
        // January, so it is also the starting value.
        QString expected = u"Capricorn"_s; // 1 to 19 January
        for (const FirstDay &first : firstDays)
            if (date >= QDate(2024, first.month, first.day))
                expected = QLatin1String(first.sign);
        const QString sign = zodiacSign(date.month(), date.day());
        QVERIFY2(sign == expected, qPrintable(date.toString(u"d MMMM: "_s) + sign + u", not "_s + expected));
    }
}

void TestProfile::addresses_data()
{
    QTest::addColumn<QStringList>("parts"); // line 1, line 2, city, state, postal code, country
    QTest::addColumn<QString>("full");
    QTest::addColumn<QStringList>("lines");

    // The country is part of the full address but not of the lines, so this address has a text and
    // no lines.
    QTest::newRow("only country") << QStringList{{}, {}, {}, {}, {}, u"France"_s} << u"France"_s << QStringList();
    // The full address joins the parts with commas. The lines put state and postal code together,
    // joined by a full stop and a space: "IL. 62704".
    QTest::newRow("city, state, code") << QStringList{{}, {}, u"Springfield"_s, u"IL"_s, u"62704"_s, {}}
                                       << u"Springfield, IL, 62704"_s << QStringList{u"Springfield"_s, u"IL. 62704"_s};
    QTest::newRow("everything")
        << QStringList{u"1 Main St"_s, u"Apt 2"_s, u"Paris"_s, u"IDF"_s, u"75001"_s, u"France"_s}
        << u"1 Main St, Apt 2, Paris, IDF, 75001, France"_s
        << QStringList{u"1 Main St"_s, u"Apt 2"_s, u"Paris"_s, u"IDF. 75001"_s};
    // A part that is missing is skipped with its comma; one holding a single space is not. The
    // result is that space, then ", ", then "Oslo".
    QTest::newRow("white space is present")
        << QStringList{u" "_s, {}, u"Oslo"_s, {}, {}, {}} << u" , Oslo"_s << QStringList{u" "_s, u"Oslo"_s};
    QTest::newRow("none") << QStringList{{}, {}, {}, {}, {}, {}} << QString() << QStringList();
}

void TestProfile::addresses()
{
    QFETCH(QStringList, parts);
    QFETCH(QString, full);
    QFETCH(QStringList, lines);
    TestStore store;
    ContactEntity *contact = store.context().insertContact();
    // The order of the parts is the one named beside the column in the data function.
    contact->setAddressLine1(parts[0]);
    contact->setAddressLine2(parts[1]);
    contact->setCity(parts[2]);
    contact->setState(parts[3]);
    contact->setPostalCode(parts[4]);
    contact->setCountry(parts[5]);
    QCOMPARE(fullAddress(*contact), full);
    QCOMPARE(addressLines(*contact), lines);
    ContactProfileViewModel profile(store.context(), contact, nullptr, kNow);
    // The card depends on the full address and not on the lines: with a country alone it is shown
    // although there are no lines.
    QCOMPARE(profile.showsAddressCard(), !full.isEmpty());
}

void TestProfile::onlyANameShowsNothingElse()
{
    TestStore store;
    ContactEntity *contact = store.context().insertContact();
    contact->setName(u"Robert"_s);
    ContactProfileViewModel profile(store.context(), contact, nullptr, kNow);
    QCOMPARE(profile.name(), u"Robert"_s);
    QCOMPARE(profile.nickname(), QString());
    QVERIFY(!profile.hasPhoto());
    QVERIFY(profile.familyLineList().isEmpty());
    QVERIFY(profile.actions().isEmpty());
    QVERIFY(profile.cards().isEmpty());
    QVERIFY(!profile.showsAddressCard());
    QVERIFY(!profile.hasNote());

    // Set after the profile was made: the profile asks the friend again at each call and keeps no
    // copy. The quotation marks are added for display.
    contact->setNickname(u"Bob"_s);
    QCOMPARE(profile.nickname(), u"\"Bob\""_s);
}

void TestProfile::actionRow_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QStringList>("labels");

    // A number with digits offers three actions and an e-mail address a fourth, in this order.
    QTest::newRow("phone and e-mail")
        << u"+1 (555) 123-4567"_s << u"a@x.org"_s << QStringList{u"Message"_s, u"Call"_s, u"FaceTime"_s, u"Email"_s};
    QTest::newRow("e-mail only") << QString() << u"a@x.org"_s << QStringList{u"Email"_s};
    // Calling needs digits to dial. A message is offered for any phone text that is not empty.
    QTest::newRow("phone without digits can still be texted") << u"n/a"_s << QString() << QStringList{u"Message"_s};
    QTest::newRow("e-mail with a space is no address") << QString() << u"a @x.org"_s << QStringList();
}

void TestProfile::actionRow()
{
    QFETCH(QString, phone);
    QFETCH(QString, email);
    QFETCH(QStringList, labels);
    TestStore store;
    ContactEntity *contact = store.context().insertContact();
    contact->setPhone(phone);
    contact->setEmail(email);
    ContactProfileViewModel profile(store.context(), contact, nullptr, kNow);
    QCOMPARE(actionLabels(profile), labels);
    // The recipient is the phone exactly as typed; nothing is stripped from it for a message.
    if (!phone.isEmpty())
        QCOMPARE(profile.messageRecipients(), QStringList{phone}); // unchanged, brackets and all
}

// A single space is treated as a value the person entered, so it gets a card or a family line like
// any other text.
void TestProfile::whiteSpaceCountsAsPresent()
{
    TestStore store;
    ContactEntity *contact = store.context().insertContact();
    contact->setHobbies(u" "_s);
    contact->setSpouse(u" "_s);
    ContactProfileViewModel profile(store.context(), contact, nullptr, kNow);
    QCOMPARE(cardTitled(profile, u"Hobbies"_s).value(u"value"_s).toString(), u" "_s);
    QCOMPARE(profile.familyLineList().size(), 1);
}

void TestProfile::reminderCard_data()
{
    QTest::addColumn<int>("frequency");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("value");

    // 0 means no reminder and hides the card. Values outside the known cases, such as 9 or -1,
    // still show the card but have no wording, so its value is empty.
    QTest::newRow("0 hides it") << 0 << false << QString();
    QTest::newRow("3") << 3 << true << u"Every two weeks"_s;
    QTest::newRow("6") << 6 << true << u"Once a year"_s;
    QTest::newRow("9 shows it empty") << 9 << true << QString();
    QTest::newRow("-1 shows it empty") << -1 << true << QString();
}

void TestProfile::reminderCard()
{
    QFETCH(int, frequency);
    QFETCH(bool, shown);
    QFETCH(QString, value);
    TestStore store;
    ContactEntity *contact = store.context().insertContact();
    contact->setReminderFrequency(frequency);
    ContactProfileViewModel profile(store.context(), contact, nullptr, kNow);
    const QVariantMap card = cardTitled(profile, u"Reminder"_s);
    // Whether there is a card is checked apart from its value, because a hidden card and an
    // unknown frequency both give an empty text below.
    QCOMPARE(!card.isEmpty(), shown);
    QCOMPARE(card.value(u"value"_s).toString(), value);
}

void TestProfile::birthdayCardHasNoYear()
{
    TestStore store;
    ContactEntity *contact = store.context().insertContact();
    contact->setBirthday(QDateTime(QDate(1990, 3, 5), QTime(0, 0)));
    // These are set in another order than the cards are expected in, so the order has to come from
    // the profile.
    contact->setOccupation(u"Baker"_s);
    contact->setGiftIdeas(u"Tea"_s);
    contact->setDietaryRestrictions(u"Vegan"_s);
    contact->setHobbies(u"Chess"_s);
    contact->setReminderFrequency(1);
    ContactProfileViewModel profile(store.context(), contact, nullptr, kNow);
    // The inner parentheses keep the macro from taking the commas between the titles as separators
    // of its own arguments.
    QCOMPARE(valuesOf(profile.cards(), u"title"_s),
             (QStringList{u"Birthday"_s, u"Occupation"_s, u"Hobbies"_s, u"Gift Ideas"_s, u"Dietary"_s, u"Reminder"_s}));
    QCOMPARE(valuesOf(profile.cards(), u"kind"_s),
             (QStringList{u"birthday"_s, u"occupation"_s, u"hobbies"_s, u"giftIdeas"_s, u"dietary"_s, u"reminder"_s}));
    const QVariantMap birthday = cardTitled(profile, u"Birthday"_s);
    QCOMPARE(birthday.value(u"value"_s).toString(), u"Mar 5"_s);
    // 5 March lies between 19 February and 20 March, the days of Pisces. The other cards carry no
    // sign, as the check on the occupation shows.
    QCOMPARE(birthday.value(u"sign"_s).toString(), u"Pisces"_s);
    QVERIFY(cardTitled(profile, u"Occupation"_s).value(u"sign"_s).toString().isEmpty());
}

void TestProfile::noteCountsWhenItHasText()
{
    TestStore store;
    ContactEntity *contact = store.context().insertContact();
    ContactProfileViewModel profile(store.context(), contact, nullptr, kNow);
    // A note can be present and have no text, and that does not count as having one. A single
    // space does, as it does for the other fields.
    contact->setNotes(AttributedText());
    QVERIFY(!profile.hasNote());
    contact->setNotes(AttributedText(u" "_s));
    QVERIFY(profile.hasNote());
}

void TestProfile::familyInTableOrder()
{
    TestStore store;
    ContactEntity *contact = store.context().insertContact();
    // Filled in as pets, spouse, parents and expected as spouse, parents, pets: the order is the
    // table's, not that of the calls.
    contact->setPets(u"Rex"_s);
    contact->setSpouse(u"Sam"_s);
    contact->setParents(u"Jo & Al"_s);
    ContactProfileViewModel profile(store.context(), contact, nullptr, kNow);
    QCOMPARE(valuesOf(profile.familyLineList(), u"member"_s), (QStringList{u"spouse"_s, u"parents"_s, u"pets"_s}));
    QCOMPARE(valuesOf(profile.familyLineList(), u"text"_s), (QStringList{u"Sam"_s, u"Jo & Al"_s, u"Rex"_s}));
}

void TestProfile::deleteWithdrawsRemindersAndSaves()
{
    ReminderFixture fixture;
    ContactEntity *anna = fixture.saveFriendWithReminders(u"Anna"_s);
    ContactEntity *ben = fixture.saveFriendWithReminders(u"Ben"_s);
    QVERIFY(anna && ben);
    // Two friends with three reminders each.
    QCOMPARE(fixture.pendingFriendIds().size(), 6);

    // This profile gets a real reminder service, where many others in this file are given null
    // because they schedule and withdraw nothing.
    ContactProfileViewModel profile(fixture.store.context(), anna, &fixture.service, fixture.centre.clock);
    QVERIFY(profile.deleteFriend());
    QVERIFY(profile.isDeleted());
    // What remains is Ben's identifier three times, so deleting Anna withdrew her reminders and no
    // others.
    QCOMPARE(fixture.pendingFriendIds(), QStringList(3, ben->idText()));
    fixture.store.reopen();
    QCOMPARE(fixture.store.context().fetch(FetchRequest::all<ContactEntity>()).size(), 1);
}

void TestProfile::failedDeleteSaysWhyAndStaysPending()
{
    TestStore store;
    ContactEntity *anna = store.context().insertContact();
    anna->setName(u"Anna"_s);
    QVERIFY(store.context().save().ok());
    ContactProfileViewModel profile(store.context(), anna, nullptr, kNow);
    // Lives longer than the lock, so the line written during the failed deletion can still be read
    // after the block.
    LogCapture log;
    {
        StoreLock lock(store.controller());
        QVERIFY(!profile.deleteFriend());
    }
    QVERIFY(!profile.saveError().isEmpty());
    QCOMPARE(log.lines.size(), 1);
    QVERIFY(log.lines.first().startsWith(u"Unresolved error "_s));
    // The deletion is not rolled back. It waits in the context, and the next save that succeeds
    // carries it out, whoever calls it.
    QVERIFY(store.context().hasChanges());
    QVERIFY(store.context().save().ok()); // the deletion was kept and is written now
    store.reopen();
    QVERIFY(store.context().fetch(FetchRequest::all<ContactEntity>()).isEmpty());
}

// The friend is not saved first: the card is written from the entity as it stands. Its REV line
// has to be the clock's time in UTC, so 10:30 at two hours ahead becomes 083000Z, and the line
// breaks around it make sure the whole line matches.
void TestProfile::shareWritesTheCardStampedWithTheClocksTime()
{
    TestStore store;
    ContactEntity *anna = store.context().insertContact();
    anna->setName(u"Anna"_s);
    ContactProfileViewModel profile(store.context(), anna, nullptr, kNow);
    QTemporaryDir folder;
    const QString path = folder.filePath(u"Anna.vcf"_s);
    QVERIFY(profile.shareTo(QUrl::fromLocalFile(path)));
    QVERIFY(!profile.shareFailed());
    QFile card(path);
    QVERIFY(card.open(QIODevice::ReadOnly));
    // 10:30 in Berlin's summer.
    QVERIFY2(card.readAll().contains("\r\nREV:20260504T083000Z\r\n"), qPrintable(path));

    // A web address is no place to write a file. The call returns false and shareFailed() turns
    // true, having been false after the first share.
    QVERIFY(!profile.shareTo(QUrl(u"https://example.org/Anna.vcf"_s)));
    QVERIFY(profile.shareFailed());
}

void TestProfile::wrapperFindsTheFriendOrSaysItIsGone()
{
    TestStore store;
    const QUuid id = QUuid::createUuid();
    ContactEntity *first = store.context().insertContact();
    // Two friends share one identifier on purpose: the store does not prevent it, so the wrapper
    // must settle on one of them.
    first->setId(id);
    ContactEntity *second = store.context().insertContact();
    second->setId(id);
    QVERIFY(store.context().save().ok());

    // Passed in lower case to show that the spelling of the identifier does not matter.
    ContactProfileViewWrapperModel found(store.context(), uuidText(id).toLower());
    QCOMPARE(found.contact(), first); // the first the store returns
    QVERIFY(!found.isMissing());

    ContactProfileViewWrapperModel gone(store.context(), uuidText(QUuid::createUuid()));
    QCOMPARE(gone.contact(), nullptr);
    QVERIFY(gone.isMissing());

    // Added later (a sync, an undo): the next appearance finds it.
    ContactEntity *late = store.context().insertContact();
    // Gets the very identifier the wrapper failed to find. This friend is not saved, so the lookup
    // also sees friends that are still pending in the context.
    late->setId(QUuid(gone.contactId()));
    // The wrapper does not notice the new friend by itself; it looks again when it is asked to.
    gone.loadContact();
    QCOMPARE(gone.contact(), late);
}

void TestProfile::wrapperFollowsALaterTap()
{
    TestStore store;
    ContactEntity *anna = store.context().insertContact();
    anna->setId(QUuid::createUuid());
    ContactEntity *ben = store.context().insertContact();
    ben->setId(QUuid::createUuid());
    ContactProfileViewWrapperModel wrapper(store.context(), anna->idText());
    QCOMPARE(wrapper.contact(), anna);
    // Changing the identifier looks the friend up at once, with no call to loadContact().
    wrapper.setContactId(ben->idText());
    QCOMPARE(wrapper.contact(), ben);
    // A text that is no identifier must not leave Ben showing: the wrapper reports the friend as
    // missing.
    wrapper.setContactId(u"not an id"_s);
    QVERIFY(wrapper.isMissing());
}

void TestProfile::keptValueNotes_data()
{
    // The value's type depends on the field: text for most, a list for the note, bytes for the
    // photo and a number for the reminder.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("theirs");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("useName");

    QTest::newRow("text") << u"phone"_s << QVariant(u"+49 30 1234"_s) << u"Phone"_s
                          << u"Changed on another device: +49 30 1234"_s << u"Use phone from another device"_s;
    // An empty value means the other device cleared the field, so the note says "Removed" and
    // shows no value.
    QTest::newRow("emptied") << u"giftIdeas"_s << QVariant(QString()) << u"Gift Ideas"_s
                             << u"Removed on another device"_s << u"Use gift ideas from another device"_s;
    // Birthdays are kept as ISO date text, year first, and shown in the profile's own style.
    QTest::newRow("birthday") << u"birthday"_s << QVariant(u"1990-04-15"_s) << u"Birthday"_s
                              << u"Changed on another device: Apr 15, 1990"_s << u"Use birthday from another device"_s;
    // The year 0000 marks a birthday whose year is not known, so the note leaves the year out.
    QTest::newRow("birthday without year")
        << u"birthday"_s << QVariant(u"0000-02-29"_s) << u"Birthday"_s << u"Changed on another device: Feb 29"_s
        << u"Use birthday from another device"_s;
    // The first item of the list is the note's plain text, and that is what the person gets to
    // read.
    QTest::newRow("note") << u"notes"_s << QVariant(QVariantList{u"Call back"_s, QByteArray("{}")}) << u"Notes"_s
                          << u"Changed on another device: Call back"_s << u"Use notes from another device"_s;
    // A photo cannot be quoted in a sentence, so fixed words take the place of the value.
    QTest::newRow("photo") << u"profileImageData"_s << QVariant(QByteArray("\xff\xd8", 2)) << u"Photo"_s
                           << u"Changed on another device: another photo"_s << u"Use photo from another device"_s;
    QTest::newRow("reminder") << u"reminderFrequency"_s << QVariant(4) << u"Reminder"_s
                              << u"Changed on another device: Monthly"_s << u"Use reminder from another device"_s;
    // For the reminder 0 plays the part of the empty text: it reads as "Removed", where 4 reads as
    // "Changed".
    QTest::newRow("reminder off") << u"reminderFrequency"_s << QVariant(0) << u"Reminder"_s
                                  << u"Removed on another device"_s << u"Use reminder from another device"_s;
}

void TestProfile::keptValueNotes()
{
    QFETCH(QString, field);
    QFETCH(QVariant, theirs);
    KeptFixture fixture({field, theirs});
    const QVariantList notes = fixture.profile->keptValueNotes();
    QCOMPARE(notes.size(), 1);
    const QVariantMap note = notes[0].toMap();
    QCOMPARE(note.value(u"field"_s).toString(), field);
    // QTEST compares with the column of that name in the current row, which is why these three are
    // not fetched above.
    QTEST(note.value(u"title"_s).toString(), "title");
    QTEST(note.value(u"note"_s).toString(), "note");
    QTEST(note.value(u"useName"_s).toString(), "useName");
    QVERIFY(note.value(u"keepName"_s).toString().startsWith(u"Keep my "_s));
}

// A field the merge learns later is not shown by its attribute's name.
void TestProfile::everyMergedFieldHasAName()
{
    // Getting the attribute's own name back is taken as having no title. The loop goes over the
    // merge's own list, so a field added there without a title fails here by name.
    for (const QString &field : mergedFields())
        QVERIFY2(keptValueText::title(field) != field, qPrintable(field));
}

void TestProfile::useThisTakesTheValueAndSaves_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("theirs");

    QTest::newRow("text") << u"phone"_s << QVariant(u"theirs"_s);
    QTest::newRow("emptied") << u"phone"_s << QVariant(QString());
    QTest::newRow("birthday") << u"birthday"_s << QVariant(u"1990-04-15"_s);
    // The group travels as its name, since a group is an object of this store and means nothing on
    // another device.
    QTest::newRow("group by its name") << u"group"_s << QVariant(u"Work"_s);
    QTest::newRow("reminder") << u"reminderFrequency"_s << QVariant(2);
}

void TestProfile::useThisTakesTheValueAndSaves()
{
    QFETCH(QString, field);
    QFETCH(QVariant, theirs);
    KeptFixture fixture({field, theirs});
    // Watches from after the fixture's own save, so the count below is that of useKeptValue()
    // alone.
    QSignalSpy saved(&fixture.store.context(), &ObjectContext::didSave);
    QVERIFY(fixture.profile->useKeptValue(field));
    // Exactly one save, which means the new value and the removal of the conflict are written
    // together.
    QCOMPARE(saved.size(), 1); // and so the sync is asked to send it
    QVERIFY(!fixture.store.context().hasChanges());
    QVERIFY(fixture.profile->keptValueNotes().isEmpty());

    fixture.store.reopen();
    // Fetched again by kind, because the fixture's pointer belongs to the session before the
    // reopening.
    ContactEntity *anna = fixture.store.context().fetchAs<ContactEntity>(FetchRequest::all<ContactEntity>()).value(0);
    // Reading the field from the friend's card gives it in the same form as the conflict, so one
    // comparison serves text, date, group and number.
    QCOMPARE(fieldValue(friendCards::friendCard(*anna, {}), field), theirs);
    QVERIFY(keptValuesFixture::keptAt(fixture.store.storePath(), anna->rowId()).isEmpty());
}

void TestProfile::useThisMakesTheGroupAtTheClocksTime()
{
    KeptFixture fixture({u"group"_s, QVariant(u"Work"_s)});
    // The store has no group called "Work" yet, so taking the value has to make one.
    QVERIFY(fixture.profile->useKeptValue(u"group"_s));
    QVERIFY(fixture.anna->group());
    QCOMPARE(fixture.anna->group()->name(), u"Work"_s);
    // The creation time comes from the clock handed to the profile; the system's time would not
    // match.
    QCOMPARE(fixture.anna->group()->createdAt(), kNow.now());
}

void TestProfile::keepMineDropsTheNoteOnly()
{
    KeptFixture fixture({u"phone"_s, QVariant(u"theirs"_s)});
    QSignalSpy changed(fixture.profile.get(), &ContactProfileViewModel::keptValuesChanged);
    // Keeping one's own value needs no change to the friend: the conflict goes from the profile
    // and from the store, while the phone stays "mine" and nothing is left to save.
    QVERIFY(fixture.profile->keepOwnValue(u"phone"_s));
    QCOMPARE(changed.size(), 1);
    QVERIFY(fixture.profile->keptValueNotes().isEmpty());
    QVERIFY(fixture.kept().isEmpty());
    QCOMPARE(fixture.anna->phone(), u"mine"_s);
    QVERIFY(!fixture.store.context().hasChanges());
}

void TestProfile::failedUseThisSaysWhyAndLosesNothing()
{
    KeptFixture fixture({u"phone"_s, QVariant(u"theirs"_s)});
    LogCapture log;
    {
        // Held for the one call only. The checks after the block can read the store again, and the
        // second try can succeed.
        StoreLock lock(fixture.store.controller());
        QVERIFY(!fixture.profile->useKeptValue(u"phone"_s));
    }
    QVERIFY(!fixture.profile->saveError().isEmpty());
    // The conflict is still stored after the failure, so the other device's value is not lost even
    // if the app closes now.
    QCOMPARE(fixture.kept(), (QList<FieldConflict>{{u"phone"_s, QVariant(u"theirs"_s)}}));
    QCOMPARE(fixture.profile->keptValueNotes().size(), 1);
    QCOMPARE(fixture.anna->phone(), u"theirs"_s); // pending, as a failed save leaves it
    // The second try finds the phone already set to "theirs" and still has to save it and clear
    // the conflict.
    QVERIFY(fixture.profile->useKeptValue(u"phone"_s));
    QVERIFY(fixture.kept().isEmpty());
    QVERIFY(!fixture.store.context().hasChanges());
}

void TestProfile::notesFollowWhatTheSyncKeeps()
{
    KeptFixture fixture({u"phone"_s, QVariant(u"theirs"_s)});
    TestStore &store = fixture.store;
    // The sync's saves name the friend alone and do not change her here.
    QVERIFY(store.context().save({fixture.anna}, keeping(fixture.anna, {{u"email"_s, QVariant(u"a@b"_s)}})).ok());
    // The profile was opened before this save and Anna's attributes did not change, so it has to
    // learn of the new conflict in another way. The note about the phone is gone too: what is kept
    // with a save replaces what was kept before.
    const QVariantList notes = fixture.profile->keptValueNotes();
    QCOMPARE(notes.size(), 1);
    QCOMPARE(notes[0].toMap().value(u"field"_s).toString(), u"email"_s);
}

QTEST_GUILESS_MAIN(TestProfile)
#include "tst_profile.moc"
