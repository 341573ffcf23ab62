// Two notebooks ("two devices") syncing through one address book on Debian's Radicale:
// friends added, edited, moved between groups and deleted on either side reach the other;
// the same friend edited on both merges field by field, the other device's value of a field
// both changed kept beside the friend until the user takes it or keeps theirs; a card another application wrote
// keeps what Kithbook has no field for; the mass-delete guard holds.
#include "common/Clock.h"
#include "friends/ContactProfileViewModel.h"
#include "platform/addressbook/FriendCards.h"
#include "store/ContactEntity.h"
#include "store/GroupEntity.h"
#include "store/ObjectContext.h"
#include "reminders/NotificationService.h"
#include "support/CenterFixture.h"
#include "support/KeptValuesFixture.h"
#include "support/RadicaleServer.h"
#include "support/SyncedFriends.h"
#include "support/TestStore.h"
#include "sync/SyncEngine.h"

#include <QTest>
#include <QTimer>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

// One device: its own store, notification centre and connection to the server.
struct Device
{
    Device(const QUrl &book, const QDateTime &now)
        : notifications(store.folder(), now), reminders(notifications.clock, notifications.center),
          transport({QString::fromLatin1(RadicaleServer::kUser), QString::fromLatin1(RadicaleServer::kPassword)}, {},
                    std::chrono::seconds(10)),
          client(transport), engine(store.context(), client, book, notifications.clock, reminders,
                                    [](const QByteArray &photo) { return photo.left(16); })
    {
    }

    ObjectContext &context() { return store.context(); }

    ContactEntity *add(const QString &name) { return syncedFriends::add(context(), name); }
    ContactEntity *named(const QString &name) { return syncedFriends::named(context(), name); }

    qsizetype friendCount() { return context().fetch(FetchRequest::all<ContactEntity>()).size(); }

    // The values kept beside `name` as the store has them.
    QList<FieldConflict> keptFor(const QString &name)
    {
        return keptValuesFixture::keptAt(store.storePath(), named(name)->rowId());
    }

    SyncEngine::Report sync(bool allowMassDeletion = false)
    {
        if (!context().save().ok())
            qFatal("not saved");
        Result<SyncEngine::Report> report = engine.run(allowMassDeletion);
        if (!report.ok())
            qFatal("sync failed: %s", qPrintable(report.error()));
        return *report;
    }

    TestStore store;
    CenterFixture notifications;
    NotificationService reminders;
    DavTransport transport;
    CardDavClient client;
    SyncEngine engine;
};

} // namespace

class TestSyncEngine : public QObject
{
    Q_OBJECT

private:
    RadicaleServer m_server;
    const QDateTime m_now{QDate(2026, 3, 1), QTime(12, 0)};
    QUrl m_book;
    std::unique_ptr<Device> m_a;
    std::unique_ptr<Device> m_b;

    // Anna's phone changed on both devices, A's change synced first: B keeps its "from B"
    // and "from A" beside it. B's report of that sync.
    SyncEngine::Report phoneEditedOnBoth()
    {
        m_a->add(u"Anna"_s)->setPhone(u"1"_s);
        m_a->sync();
        m_b->sync();
        m_a->named(u"Anna"_s)->setPhone(u"from A"_s);
        m_b->named(u"Anna"_s)->setPhone(u"from B"_s);
        m_a->sync();
        return m_b->sync();
    }

private slots:
    void initTestCase() { QVERIFY2(m_server.start(), qPrintable(m_server.error())); }

    // Each test has an address book of its own and two new devices on it.
    void init()
    {
        const Result<AddressBookInfo> book = m_server.makeAddressBook(u"Kithbook"_s);
        QVERIFY2(book.ok(), qPrintable(book.error()));
        m_book = book->url;
        m_a = std::make_unique<Device>(m_book, m_now);
        m_b = std::make_unique<Device>(m_book, m_now);
    }

    void friendAddedOnOneDeviceAppearsOnTheOther()
    {
        ContactEntity *anna = m_a->add(u"Anna Berg"_s);
        anna->setPhone(u"+49 30 1234"_s);
        anna->setBirthday(dateFromComponents(BirthdayComponents::kYearlessYear, 2, 29, 0, 0));
        anna->setProfileImageData(QByteArray::fromHex("ffd8ffe0") + QByteArray(5000, 'p'));
        GroupEntity *family = m_a->context().insertGroup();
        family->setName(u"Family"_s);
        anna->setGroup(family);
        QCOMPARE(m_a->sync().sent, 1);

        QCOMPARE(m_b->sync().received, 1);
        ContactEntity *copy = m_b->named(u"Anna Berg"_s);
        QVERIFY(copy);
        QCOMPARE(copy->id(), anna->id());
        const FriendCard there = friendCards::friendCard(*copy, {});
        const FriendCard here = friendCards::friendCard(*anna, {});
        for (const QString &field : mergedFields())
            QVERIFY2(fieldValue(there, field) == fieldValue(here, field), qPrintable(field));
        QVERIFY(!there.birthday->year);

        // Nothing changed: neither side sends or takes anything, and nothing doubles.
        QCOMPARE(m_a->sync().sent + m_a->sync().received, 0);
        QCOMPARE(m_b->sync().sent + m_b->sync().received, 0);
        QCOMPARE(m_b->friendCount(), 1);
    }

    // Cards are merged several to a step and saved together: each keeps its own outcome.
    void cardsMergedTogetherEachKeepTheirOutcome()
    {
        constexpr int kFriends = 40;
        for (int i = 0; i < kFriends; ++i)
            m_a->add(u"Friend %1"_s.arg(i))->setPhone(QString::number(i));
        m_a->sync();
        QCOMPARE(m_b->sync().received, kFriends);
        for (int i = 0; i < kFriends; ++i)
            m_a->named(u"Friend %1"_s.arg(i))->setPhone(u"new %1"_s.arg(i));
        // Changed on both: the merge goes up from the middle of the others.
        m_a->named(u"Friend 7"_s)->setEmail(u"seven@example.org"_s);
        m_b->named(u"Friend 7"_s)->setNickname(u"Seven"_s);
        m_a->sync();

        const int before = m_b->transport.requestCount();
        const SyncEngine::Report report = m_b->sync();
        QCOMPARE(report.received, kFriends);
        QCOMPARE(report.sent, 1);
        // The listing, one multiget and the merged card: none written again over a stale version.
        QCOMPARE(m_b->transport.requestCount() - before, 3);
        QVERIFY(report.conflicts.isEmpty());
        m_a->sync();
        for (Device *device : {m_a.get(), m_b.get()}) {
            for (int i = 0; i < kFriends; ++i)
                QCOMPARE(device->named(u"Friend %1"_s.arg(i))->phone(), u"new %1"_s.arg(i));
            QCOMPARE(device->named(u"Friend 7"_s)->email(), u"seven@example.org"_s);
            QCOMPARE(device->named(u"Friend 7"_s)->nickname(), u"Seven"_s);
        }
        // Every record was kept: nothing is fetched or sent again, and nothing doubles.
        for (Device *device : {m_a.get(), m_b.get()}) {
            const SyncEngine::Report again = device->sync();
            QCOMPARE(again.sent + again.received, 0);
            QCOMPARE(device->friendCount(), kFriends);
        }
    }

    void editsOfDifferentFieldsOnBothDevicesBothStay()
    {
        m_a->add(u"Anna"_s)->setPhone(u"1"_s);
        m_a->sync();
        m_b->sync();
        m_a->named(u"Anna"_s)->setPhone(u"2"_s);
        m_b->named(u"Anna"_s)->setEmail(u"anna@example.org"_s);
        GroupEntity *work = m_b->context().insertGroup();
        work->setName(u"Work"_s);
        m_b->named(u"Anna"_s)->setGroup(work);
        m_a->sync();
        QVERIFY(m_b->sync().conflicts.isEmpty());
        m_a->sync();
        for (Device *device : {m_a.get(), m_b.get()}) {
            ContactEntity *anna = device->named(u"Anna"_s);
            QCOMPARE(anna->phone(), u"2"_s);
            QCOMPARE(anna->email(), u"anna@example.org"_s);
            QVERIFY(anna->group());
            QCOMPARE(anna->group()->name(), u"Work"_s);
        }
    }

    void sameFieldEditedOnBothKeepsThisDevicesValueAndTheOtherBeside()
    {
        const SyncEngine::Report report = phoneEditedOnBoth();
        QCOMPARE(report.conflicts.size(), 1);
        QCOMPARE(report.conflicts[0].first, m_b->named(u"Anna"_s)->id());
        QCOMPARE(report.conflicts[0].second, (FieldConflict{u"phone"_s, QVariant(u"from A"_s)}));
        QCOMPARE(m_b->named(u"Anna"_s)->phone(), u"from B"_s);
        const QList<FieldConflict> keptPhone{{u"phone"_s, QVariant(u"from A"_s)}};
        QCOMPARE(m_b->keptFor(u"Anna"_s), keptPhone);
        m_a->sync();
        QCOMPARE(m_a->named(u"Anna"_s)->phone(), u"from B"_s);
        QVERIFY(m_a->keptFor(u"Anna"_s).isEmpty());
        // Syncs with nothing new leave it; so does a new launch.
        m_b->sync();
        QCOMPARE(m_b->keptFor(u"Anna"_s), keptPhone);
        m_b->store.reopen();
        QCOMPARE(m_b->keptFor(u"Anna"_s), keptPhone);
    }

    // After the phone was changed on both ("from A" kept beside B's "from B"), each device
    // sets it again, or not: the kept value follows the other device's latest, and goes once
    // both sides agree.
    void keptValueFollowsTheOtherDevice_data()
    {
        QTest::addColumn<QString>("onA");
        QTest::addColumn<QString>("onB");
        QTest::addColumn<QString>("phoneOnB");
        QTest::addColumn<QString>("kept");

        QTest::newRow("both again: the newer value is kept") << u"A2"_s << u"B2"_s << u"B2"_s << u"A2"_s;
        QTest::newRow("both to the same value") << u"same"_s << u"same"_s << u"same"_s << QString();
        QTest::newRow("the other device again") << u"A2"_s << QString() << u"A2"_s << QString();
        QTest::newRow("this device again") << QString() << u"B2"_s << u"B2"_s << u"from A"_s;
    }

    void keptValueFollowsTheOtherDevice()
    {
        QFETCH(QString, onA);
        QFETCH(QString, onB);
        QFETCH(QString, phoneOnB);
        QFETCH(QString, kept);
        QCOMPARE(phoneEditedOnBoth().conflicts.size(), 1);
        m_a->sync();

        // A took B's value with the last sync; a new value there is A's own edit.
        if (!onA.isNull())
            m_a->named(u"Anna"_s)->setPhone(onA);
        if (!onB.isNull())
            m_b->named(u"Anna"_s)->setPhone(onB);
        m_a->sync();
        m_b->sync();
        QCOMPARE(m_b->named(u"Anna"_s)->phone(), phoneOnB);
        const QList<FieldConflict> expected =
            kept.isNull() ? QList<FieldConflict>() : QList<FieldConflict>{{u"phone"_s, QVariant(kept)}};
        QCOMPARE(m_b->keptFor(u"Anna"_s), expected);
    }

    // "Use This" on the profile of the device that kept the value sends it to the other;
    // "Keep Mine" leaves both as they are and the note goes.
    void keptValueTakenOnTheProfileReachesTheOtherDevice()
    {
        m_a->add(u"Anna"_s)->setPhone(u"1"_s);
        m_a->add(u"Ben"_s)->setEmail(u"ben@example.org"_s);
        m_a->sync();
        m_b->sync();
        m_a->named(u"Anna"_s)->setPhone(u"from A"_s);
        m_a->named(u"Ben"_s)->setEmail(u"ben@a.example"_s);
        m_b->named(u"Anna"_s)->setPhone(u"from B"_s);
        m_b->named(u"Ben"_s)->setEmail(u"ben@b.example"_s);
        m_a->sync();
        QCOMPARE(m_b->sync().conflicts.size(), 2);

        ContactProfileViewModel anna(m_b->context(), m_b->named(u"Anna"_s), &m_b->reminders, m_b->notifications.clock);
        QCOMPARE(anna.keptValueNotes().size(), 1);
        QVERIFY(anna.useKeptValue(u"phone"_s));
        ContactProfileViewModel ben(m_b->context(), m_b->named(u"Ben"_s), &m_b->reminders, m_b->notifications.clock);
        QVERIFY(ben.keepOwnValue(u"email"_s));
        QCOMPARE(m_b->named(u"Anna"_s)->phone(), u"from A"_s);
        QCOMPARE(m_b->named(u"Ben"_s)->email(), u"ben@b.example"_s);
        QVERIFY(anna.keptValueNotes().isEmpty());
        QVERIFY(ben.keptValueNotes().isEmpty());

        QCOMPARE(m_b->sync().sent, 1);
        m_a->sync();
        QCOMPARE(m_a->named(u"Anna"_s)->phone(), u"from A"_s);
        QCOMPARE(m_a->named(u"Ben"_s)->email(), u"ben@b.example"_s);
        for (Device *device : {m_a.get(), m_b.get()}) {
            for (const QString &name : {u"Anna"_s, u"Ben"_s})
                QVERIFY(device->keptFor(name).isEmpty());
        }
    }

    void friendFromTheOtherDeviceHasRemindersUntilDeletedThere()
    {
        QVERIFY(m_b->notifications.allow());
        ContactEntity *anna = m_a->add(u"Anna"_s);
        anna->setBirthday(dateFromComponents(1990, 4, 15, 0, 0));
        m_a->sync();
        m_b->sync();
        ContactEntity *copy = m_b->named(u"Anna"_s);
        QVERIFY(copy);
        const QString birthday = NotificationService::birthdayIdentifier(*copy);
        QVERIFY(m_b->notifications.pendingWithIdentifier(birthday));

        m_a->context().remove(anna);
        m_a->sync();
        m_b->sync();
        QVERIFY(!m_b->named(u"Anna"_s));
        QVERIFY(!m_b->notifications.pendingWithIdentifier(birthday));
    }

    void deletionsGoBothWays()
    {
        m_a->add(u"Anna"_s);
        m_a->add(u"Ben"_s);
        m_a->add(u"Cleo"_s);
        m_a->sync();
        m_b->sync();
        QCOMPARE(m_b->friendCount(), 3);

        m_a->context().remove(m_a->named(u"Anna"_s));
        m_b->context().remove(m_b->named(u"Ben"_s));
        m_a->sync();
        m_b->sync();
        m_a->sync();
        for (Device *device : {m_a.get(), m_b.get()}) {
            QCOMPARE(device->friendCount(), 1);
            QVERIFY(device->named(u"Cleo"_s));
        }
    }

    void cardOfAnotherApplicationKeepsWhatKithbookHasNoFieldFor()
    {
        const QByteArray theirs = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:other-app-1\r\nN:Berg;Ann;;;\r\nFN:Ann Berg\r\n"
                                  "TEL;TYPE=CELL:+49 170 1111\r\nTEL;TYPE=WORK:+49 30 2222\r\n"
                                  "X-OTHER-APP-MOOD:cheerful\r\nURL:https://ann.example\r\nEND:VCARD\r\n";
        const QString href = CardDavClient::newCardHref(m_book, u"other-app-1"_s);
        const Result<WriteOutcome> put = m_a->client.put(m_book, href, theirs, {});
        QVERIFY(put.ok() && !put->conflict);

        m_a->sync();
        ContactEntity *ann = m_a->named(u"Ann Berg"_s);
        QVERIFY(ann);
        QCOMPARE(ann->phone(), u"+49 170 1111"_s);
        ann->setPhone(u"+49 170 9999"_s);
        ann->setHobbies(u"Chess"_s);
        QCOMPARE(m_a->sync().sent, 1);

        const Result<QList<FetchedCard>> cards = m_a->client.fetch(m_book, {href});
        QVERIFY(cards.ok());
        const QByteArray card = cards->value(0).data;
        for (const QByteArray &kept : {QByteArray("UID:other-app-1"), QByteArray("TEL;TYPE=WORK:+49 30 2222"),
                                       QByteArray("X-OTHER-APP-MOOD:cheerful"), QByteArray("URL:https://ann.example"),
                                       QByteArray("TEL:+49 170 9999"), QByteArray("X-KITHBOOK-HOBBIES:Chess")})
            QVERIFY2(card.contains(kept), kept.constData());
        QVERIFY(!card.contains("+49 170 1111"));
    }

    // Another device writes Anna's card after this sync listed the address book and before
    // it sends its own edit of her: the sync's write is refused (412), and it fetches the
    // card, merges and sends again, losing neither edit. The other device writes while this
    // sync applies Ben's card from the server, which comes between listing and sending.
    void cardChangedOnTheServerWhileSendingKeepsBothEdits()
    {
        m_a->add(u"Anna"_s)->setPhone(u"1"_s);
        m_a->add(u"Ben"_s);
        m_a->sync();
        m_b->sync();
        m_b->named(u"Ben"_s)->setHobbies(u"Chess"_s);
        m_b->sync();
        m_a->named(u"Anna"_s)->setPhone(u"2"_s);

        const QString annaHref =
            CardDavClient::newCardHref(m_book, m_a->named(u"Anna"_s)->id().toString(QUuid::WithoutBraces));
        bool written = false;
        connect(m_a->named(u"Ben"_s), &ManagedObject::changed, this, [&] {
            if (written)
                return;
            written = true;
            const Result<QList<FetchedCard>> cards = m_b->client.fetch(m_book, {annaHref});
            QVERIFY(cards.ok() && cards->size() == 1);
            QByteArray card = cards->value(0).data;
            card.insert(card.indexOf("END:VCARD"), "EMAIL:anna@elsewhere.example\r\n");
            const Result<WriteOutcome> put = m_b->client.put(m_book, annaHref, card, cards->value(0).etag);
            QVERIFY(put.ok() && !put->conflict);
        });
        m_a->sync();
        QVERIFY(written);

        ContactEntity *anna = m_a->named(u"Anna"_s);
        QCOMPARE(anna->phone(), u"2"_s);
        QCOMPARE(anna->email(), u"anna@elsewhere.example"_s);
        QCOMPARE(m_a->named(u"Ben"_s)->hobbies(), u"Chess"_s);
        // Both edits are on the server: the other device has them after its next sync.
        m_b->sync();
        QCOMPARE(m_b->named(u"Anna"_s)->phone(), u"2"_s);
        QCOMPARE(m_b->named(u"Anna"_s)->email(), u"anna@elsewhere.example"_s);
    }

    // The server goes away after the sync's fifth request, in the middle of sending cards
    // (one of them perhaps stored there with its answer lost), and comes back.
    void serverGoneInTheMiddleLosesNothingAndDoublesNothing()
    {
        for (int i = 0; i < 20; ++i)
            m_a->add(u"Friend %1"_s.arg(i))->setPhone(QString::number(i));
        QVERIFY(m_a->context().save().ok());
        QTimer watch;
        watch.setInterval(0);
        connect(&watch, &QTimer::timeout, this, [&] {
            if (m_a->transport.requestCount() >= 5 && m_server.isRunning())
                m_server.kill();
        });
        watch.start();
        const Result<SyncEngine::Report> cut = m_a->engine.run();
        watch.stop();
        QVERIFY(!cut.ok());
        QCOMPARE(m_a->transport.problem(), DavTransport::Problem::Offline);

        QVERIFY2(m_server.start(), qPrintable(m_server.error()));
        m_a->sync();
        m_b->sync();
        for (Device *device : {m_a.get(), m_b.get()}) {
            QCOMPARE(device->friendCount(), 20);
            for (int i = 0; i < 20; ++i)
                QCOMPARE(device->named(u"Friend %1"_s.arg(i))->phone(), QString::number(i));
        }
        QCOMPARE(m_a->sync().sent, 0);
        const Result<CollectionChanges> cards = m_a->client.changesSince(m_book, {});
        QVERIFY(cards.ok());
        QCOMPARE(cards->changed.size(), 20);
    }

    void deletingMostFriendsWaitsForTheUsersWord()
    {
        for (int i = 0; i < SyncEngine::kMassDeleteMinimum + 2; ++i)
            m_a->add(u"Friend %1"_s.arg(i));
        m_a->add(u"Kept"_s);
        m_a->sync();
        m_b->sync();
        for (int i = 0; i < SyncEngine::kMassDeleteMinimum + 2; ++i)
            m_b->context().remove(m_b->named(u"Friend %1"_s.arg(i)));
        // Held back on the device that deleted them, before anything left it.
        QCOMPARE(m_b->sync().heldBackDeletions, SyncEngine::kMassDeleteMinimum + 2);
        QCOMPARE(m_a->sync().received, 0);
        QCOMPARE(m_a->friendCount(), SyncEngine::kMassDeleteMinimum + 3);

        m_b->sync(true);
        QCOMPARE(m_a->sync().heldBackDeletions, SyncEngine::kMassDeleteMinimum + 2);
        QCOMPARE(m_a->friendCount(), SyncEngine::kMassDeleteMinimum + 3);
        m_a->sync(true);
        QCOMPARE(m_a->friendCount(), 1);
    }
};

QTEST_GUILESS_MAIN(TestSyncEngine)
#include "tst_syncengine.moc"
