// Two notebooks ("two devices") syncing through one address book on Debian's Radicale:
// friends added, edited, moved between groups and deleted on either side reach the other;
// the same friend edited on both merges field by field, the other device's value of a field
// both changed kept beside the friend until the user takes it or keeps theirs; a card another application wrote
// keeps what Kithbook has no field for; the mass-delete guard holds. Each group's own card
// (name, colour, cover, place in the order) goes both ways beside its friends' CATEGORIES,
// and other applications' group cards are left alone.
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
#include "support/SyncedGroups.h"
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
                    DavLimits{.answer = std::chrono::seconds(10), .listing = std::chrono::seconds(10)}),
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

// The card at `href` as the server has it now.
FetchedCard onServer(CardDavClient &client, const QUrl &book, const QString &href)
{
    const Result<QList<FetchedCard>> cards = client.fetch(book, {href});
    if (!cards.ok())
        qFatal("not fetched: %s", qPrintable(cards.error()));
    return cards->value(0);
}

QString hrefOf(const QUrl &book, const QUuid &id)
{
    return CardDavClient::newCardHref(book, id.toString(QUuid::WithoutBraces));
}

const QByteArray kCover = QByteArray::fromHex("ffd8ffe0") + QByteArray(3000, 'c');
const QByteArray kOtherCover = QByteArray::fromHex("ffd8ffe1") + QByteArray(2000, 'o');

// The group as another device shows it: what its card carries.
struct GroupFields
{
    QUuid id;
    QString name;
    QString color;
    int order = 0;
    QByteArray cover;
    QByteArray thumbnail;
    QStringList members;

    explicit GroupFields(const GroupEntity &group)
        : id(group.id()), name(group.name()), color(group.groupColor()), order(group.order()),
          cover(group.groupImage()), thumbnail(group.groupThumbnailImage())
    {
        for (const ContactEntity *member : group.members())
            members.append(member->name());
        members.sort();
    }
    friend bool operator==(const GroupFields &, const GroupFields &) = default;
};

char *toString(const GroupFields &group)
{
    return QTest::toString(
        u"%1 %2 %3 #%4 cover %5 thumbnail %6 [%7]"_s.arg(group.id.toString(), group.name, group.color)
            .arg(group.order)
            .arg(group.cover.size())
            .arg(group.thumbnail.size())
            .arg(group.members.join(u", ")));
}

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
        for (Device *device : {m_a.get(), m_b.get()})
            device->engine.setCoverThumbnails([](const QByteArray &cover) { return cover.left(8); });
    }

    // Both devices show `name` alike, and the friends' cards on the server name it.
    void groupIsTheSameOnBoth(const QString &name)
    {
        GroupEntity *here = syncedGroups::named(m_a->context(), name);
        GroupEntity *there = syncedGroups::named(m_b->context(), name);
        QVERIFY2(here && there, qPrintable(name));
        QCOMPARE(GroupFields(*there), GroupFields(*here));
        const FetchedCard card = onServer(m_a->client, m_book, hrefOf(m_book, here->id()));
        QVERIFY(card.data.contains("KIND:group"));
        for (const ContactEntity *member : here->members()) {
            QVERIFY(card.data.contains("MEMBER:urn:uuid:" + member->id().toByteArray(QUuid::WithoutBraces)));
            const FetchedCard friendCard = onServer(m_a->client, m_book, hrefOf(m_book, member->id()));
            QVERIFY2(friendCard.data.contains("CATEGORIES:" + name.toUtf8()), friendCard.data.constData());
        }
    }

    // Nothing changed: neither side sends or takes anything more.
    void bothAreInStep()
    {
        for (Device *device : {m_a.get(), m_b.get()}) {
            const SyncEngine::Report report = device->sync();
            QCOMPARE(report.sent + report.received, 0);
        }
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
        // Her card, and her group's own.
        QCOMPARE(m_a->sync().sent, 2);

        QCOMPARE(m_b->sync().received, 2);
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

    // Anna changed here and, by another application, on the server: her merged card goes
    // up, and the other application writes it once more between this sync's fetch and its
    // write (412). Fetched again, the card is merged against the copy last synced, as the
    // first time: every edit stays, none is taken for a conflict, and what the other
    // application wrote survives.
    void mergedCardRacingAnotherWriteMergesAgainstTheLastSyncedCopy()
    {
        m_a->add(u"Anna"_s)->setPhone(u"1"_s);
        m_a->add(u"Ben"_s);
        m_a->sync();
        // Another application writes Anna's card and Ben's; B's connection stands in for it.
        const auto writeOnServer = [&](const QString &name, const QByteArray &lines) {
            const QString href = hrefOf(m_book, m_a->named(name)->id());
            FetchedCard card = onServer(m_b->client, m_book, href);
            card.data.insert(card.data.indexOf("END:VCARD"), lines);
            const Result<WriteOutcome> put = m_b->client.put(m_book, href, card.data, card.etag);
            QVERIFY(put.ok() && !put->conflict);
        };
        writeOnServer(u"Anna"_s, "EMAIL:anna@example.org\r\nX-OTHER-APP-MOOD:cheerful\r\n");
        writeOnServer(u"Ben"_s, "NICKNAME:Benny\r\n");
        m_a->named(u"Anna"_s)->setPhone(u"2"_s);
        // Ben's card is applied in the step that merges Anna's, before hers goes up.
        bool written = false;
        connect(m_a->named(u"Ben"_s), &ManagedObject::changed, this, [&] {
            if (!std::exchange(written, true))
                writeOnServer(u"Anna"_s, "NICKNAME:Annie\r\n");
        });
        const SyncEngine::Report report = m_a->sync();
        QVERIFY(written);
        QVERIFY(report.conflicts.isEmpty());
        QVERIFY(m_a->keptFor(u"Anna"_s).isEmpty());

        ContactEntity *anna = m_a->named(u"Anna"_s);
        QCOMPARE(anna->phone(), u"2"_s);
        QCOMPARE(anna->email(), u"anna@example.org"_s);
        QCOMPARE(anna->nickname(), u"Annie"_s);
        const QByteArray card = onServer(m_a->client, m_book, hrefOf(m_book, anna->id())).data;
        for (const QByteArray &kept : {QByteArray("TEL:2"), QByteArray("EMAIL:anna@example.org"),
                                       QByteArray("NICKNAME:Annie"), QByteArray("X-OTHER-APP-MOOD:cheerful")})
            QVERIFY2(card.contains(kept), card.constData());
        QCOMPARE(m_a->sync().sent, 0);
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

    // A group made with its colour, cover and place on one device, with a friend in it and
    // one without.
    void groupMadeOnOneDeviceAppearsTheSameOnTheOther()
    {
        syncedGroups::add(m_a->context(), u"Family"_s, 0);
        GroupEntity *work = syncedGroups::add(m_a->context(), u"Work"_s, 1);
        work->setGroupColor(u"Blue"_s);
        work->setGroupImage(kCover);
        m_a->add(u"Anna"_s)->setGroup(work);
        m_a->add(u"Ben"_s);
        QCOMPARE(m_a->sync().sent, 4);

        const SyncEngine::Report report = m_b->sync();
        QCOMPARE(report.received, 4);
        QVERIFY(!report.groupsRearranged);
        QCOMPARE(syncedGroups::names(m_b->context()), (QStringList{u"Family"_s, u"Work"_s}));
        GroupEntity *copy = syncedGroups::named(m_b->context(), u"Work"_s);
        QCOMPARE(copy->groupThumbnailImage(), kCover.left(8));
        QCOMPARE(m_b->named(u"Anna"_s)->group(), copy);
        QVERIFY(!m_b->named(u"Ben"_s)->group());
        // The sender's own copy of the thumbnail is its editor's; the cover is the same.
        copy->setGroupThumbnailImage({});
        QVERIFY(m_b->context().save().ok());
        groupIsTheSameOnBoth(u"Work"_s);
        groupIsTheSameOnBoth(u"Family"_s);
        bothAreInStep();
        QCOMPARE(syncedGroups::all(m_b->context()).size(), 2);
    }

    // One device changes a group; after both synced, the other shows it the same.
    void groupChangedOnOneDeviceReachesTheOther_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("namesOnB");
        QTest::addColumn<bool>("rearranged");
        QTest::addColumn<QString>("annasGroup");
        QTest::newRow("renamed")
            << u"rename"_s << QStringList{u"Family"_s, u"Colleagues"_s} << false << u"Colleagues"_s;
        QTest::newRow("recoloured") << u"recolour"_s << QStringList{u"Family"_s, u"Work"_s} << false << u"Work"_s;
        QTest::newRow("new cover") << u"cover"_s << QStringList{u"Family"_s, u"Work"_s} << false << u"Work"_s;
        QTest::newRow("cover removed") << u"uncover"_s << QStringList{u"Family"_s, u"Work"_s} << false << u"Work"_s;
        QTest::newRow("reordered") << u"reorder"_s << QStringList{u"Work"_s, u"Family"_s} << true << u"Work"_s;
        QTest::newRow("deleted") << u"delete"_s << QStringList{u"Family"_s} << false << QString();
    }

    void groupChangedOnOneDeviceReachesTheOther()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, namesOnB);
        syncedGroups::add(m_a->context(), u"Family"_s, 0);
        GroupEntity *work = syncedGroups::add(m_a->context(), u"Work"_s, 1);
        work->setGroupColor(u"Blue"_s);
        work->setGroupImage(kCover);
        // Several friends, so that the server answers with some of their cards before the
        // group's, whatever order it keeps them in.
        for (const QString &name : {u"Anna"_s, u"Bo"_s, u"Cy"_s, u"Di"_s, u"Ed"_s})
            m_a->add(name)->setGroup(work);
        m_a->sync();
        m_b->sync();

        GroupEntity *family = syncedGroups::named(m_a->context(), u"Family"_s);
        if (change == u"rename") {
            work->setName(u"Colleagues"_s);
        } else if (change == u"recolour") {
            work->setGroupColor(u"Green"_s);
        } else if (change == u"cover") {
            work->setGroupImage(kOtherCover);
        } else if (change == u"uncover") {
            work->setGroupImage({});
        } else if (change == u"reorder") {
            work->setOrder(0);
            family->setOrder(1);
        } else {
            m_a->context().remove(work);
        }
        QVERIFY(m_a->sync().sent > 0);
        const SyncEngine::Report report = m_b->sync();
        QTEST(report.groupsRearranged, "rearranged");
        QCOMPARE(syncedGroups::names(m_b->context()), namesOnB);
        QCOMPARE(syncedGroups::names(m_a->context()), namesOnB);
        for (const QString &name : namesOnB) {
            syncedGroups::named(m_b->context(), name)->setGroupThumbnailImage({});
            QVERIFY(m_b->context().save().ok());
            groupIsTheSameOnBoth(name);
        }
        ContactEntity *anna = m_b->named(u"Anna"_s);
        QVERIFY(anna);
        QTEST(anna->group() ? anna->group()->name() : QString(), "annasGroup");
        if (change == u"delete") {
            QVERIFY(!m_a->named(u"Anna"_s)->group());
            QVERIFY(!onServer(m_a->client, m_book, hrefOf(m_book, work->id())).data.contains("KIND"));
        }
        bothAreInStep();
    }

    // Both devices change the same group: different fields both stay; the same field
    // takes the value of the device that synced last, on both.
    void groupChangedOnBothMergesFieldByField()
    {
        GroupEntity *work = syncedGroups::add(m_a->context(), u"Work"_s, 0);
        work->setGroupColor(u"Blue"_s);
        m_a->sync();
        m_b->sync();
        work->setName(u"Colleagues"_s);
        work->setGroupColor(u"Red"_s);
        GroupEntity *copy = syncedGroups::named(m_b->context(), u"Work"_s);
        copy->setGroupImage(kCover);
        copy->setGroupColor(u"Green"_s);
        m_a->sync();
        m_b->sync();
        m_a->sync();
        for (Device *device : {m_a.get(), m_b.get()}) {
            const QList<GroupEntity *> groups = syncedGroups::all(device->context());
            QCOMPARE(groups.size(), 1);
            QCOMPARE(groups[0]->name(), u"Colleagues"_s);
            QCOMPARE(groups[0]->groupColor(), u"Green"_s);
            QCOMPARE(groups[0]->groupImage(), kCover);
        }
        bothAreInStep();
    }

    // A friend's CATEGORIES made the group here, and this device sent its card, when another
    // card for a group of that name came (another device made it at the same time): the
    // group is joined, not doubled; every device keeps the card of the lower identifier and
    // this one removes its own. What the kept card has of another application's stays on it
    // when the group changes here.
    void groupCardJoinsTheGroupOfTheSameName()
    {
        const QByteArray friendCard = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:other-app-ann\r\nFN:Ann\r\nN:;Ann;;;\r\n"
                                      "CATEGORIES:Book club\r\nEND:VCARD\r\n";
        QVERIFY(m_a->client.put(m_book, CardDavClient::newCardHref(m_book, u"other-app-ann"_s), friendCard, {}).ok());
        m_a->sync();
        GroupEntity *club = syncedGroups::named(m_a->context(), u"Book club"_s);
        QVERIFY(club);
        QVERIFY(club->groupColor().isEmpty());
        const QString ownCard = hrefOf(m_book, club->id());
        QVERIFY(onServer(m_a->client, m_book, ownCard).data.contains("FN:Book club"));

        const QUuid id(u"{00000000-1d2e-4f3a-9b8c-7d6e5f4a3b2c}"_s);
        const QByteArray groupCard =
            "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:urn:uuid:00000000-1d2e-4f3a-9b8c-7d6e5f4a3b2c\r\n"
            "KIND:group\r\nFN:Book club\r\nX-KITHBOOK-GROUP-COLOR:Purple\r\n"
            "X-KITHBOOK-GROUP-ORDER:4\r\nX-OTHER-APP-ICON:book\r\nEND:VCARD\r\n";
        QVERIFY(m_b->client.put(m_book, hrefOf(m_book, id), groupCard, {}).ok());
        m_a->sync();
        QCOMPARE(syncedGroups::all(m_a->context()).size(), 1);
        QCOMPARE(club->id(), id);
        QCOMPARE(club->groupColor(), u"Purple"_s);
        QCOMPARE(club->order(), 4);
        QCOMPARE(m_a->named(u"Ann"_s)->group(), club);
        QVERIFY(onServer(m_a->client, m_book, ownCard).data.isEmpty());

        club->setName(u"Readers"_s);
        m_a->sync();
        const QByteArray card = onServer(m_a->client, m_book, hrefOf(m_book, id)).data;
        for (const QByteArray &kept : {QByteArray("X-OTHER-APP-ICON:book"), QByteArray("FN:Readers"),
                                       QByteArray("UID:urn:uuid:00000000-1d2e-4f3a-9b8c-7d6e5f4a3b2c")})
            QVERIFY2(card.contains(kept), card.constData());
        m_b->sync();
        QCOMPARE(syncedGroups::names(m_b->context()), QStringList{u"Readers"_s});
        QCOMPARE(m_b->named(u"Ann"_s)->group()->name(), u"Readers"_s);
        bothAreInStep();
    }

    // Both devices have the group by one card when a third device's card for a group of
    // that name comes: the device that syncs first takes it and removes the card the two
    // had; the other then takes it too and keeps the group and its friends.
    void cardGivenUpOnOneDeviceLeavesTheGroupOnTheOther()
    {
        GroupEntity *work = syncedGroups::add(m_a->context(), u"Work"_s);
        work->setGroupColor(u"Blue"_s);
        m_a->add(u"Anna"_s)->setGroup(work);
        m_a->sync();
        m_b->sync();
        const QString firstCard = hrefOf(m_book, work->id());

        const QUuid id(u"{00000000-0000-4000-8000-0000000000c1}"_s);
        const QByteArray third = "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:urn:uuid:00000000-0000-4000-8000-0000000000c1\r\n"
                                 "KIND:group\r\nFN:Work\r\nX-KITHBOOK-GROUP-ORDER:0\r\nEND:VCARD\r\n";
        QVERIFY(m_b->client.put(m_book, hrefOf(m_book, id), third, {}).ok());
        m_a->sync();
        QVERIFY(onServer(m_a->client, m_book, firstCard).data.isEmpty());
        m_b->sync();
        for (Device *device : {m_a.get(), m_b.get()}) {
            const QList<GroupEntity *> groups = syncedGroups::all(device->context());
            QCOMPARE(groups.size(), 1);
            QCOMPARE(groups[0]->id(), id);
            QCOMPARE(groups[0]->groupColor(), u"Blue"_s);
            QCOMPARE(device->named(u"Anna"_s)->group(), groups[0]);
        }
        bothAreInStep();
        groupIsTheSameOnBoth(u"Work"_s);
    }

    // Changes to groups count among those waiting to be sent, until a sync sends them.
    void groupChangesWaitUntilSent()
    {
        GroupEntity *work = syncedGroups::add(m_a->context(), u"Work"_s);
        syncedGroups::add(m_a->context(), u"Family"_s);
        QVERIFY(m_a->context().save().ok());
        QCOMPARE(*m_a->engine.waitingChanges(), 2);
        m_a->sync();
        QCOMPARE(*m_a->engine.waitingChanges(), 0);
        work->setGroupColor(u"Red"_s);
        QVERIFY(m_a->context().save().ok());
        QCOMPARE(*m_a->engine.waitingChanges(), 1);
        m_a->context().remove(work);
        QVERIFY(m_a->context().save().ok());
        QCOMPARE(*m_a->engine.waitingChanges(), 1);
        QCOMPARE(m_a->sync().sent, 1);
        QCOMPARE(*m_a->engine.waitingChanges(), 0);
    }

    // Other applications' group cards (vCard 4.0's KIND:group, Apple's of 3.0) become
    // neither friends nor groups, and stay on the server as they were.
    void groupCardsOfOtherApplicationsAreLeftAlone_data()
    {
        QTest::addColumn<QByteArray>("card");
        QTest::newRow("KIND:group") << QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nUID:other-group-1\r\nKIND:group\r\n"
                                                  "FN:Neighbours\r\nMEMBER:urn:uuid:11111111-1111-4111-8111-"
                                                  "111111111111\r\nEND:VCARD\r\n");
        QTest::newRow("Apple's") << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:other-group-1\r\nN:Neighbours\r\n"
                                               "FN:Neighbours\r\nX-ADDRESSBOOKSERVER-KIND:group\r\nEND:VCARD\r\n");
    }

    void groupCardsOfOtherApplicationsAreLeftAlone()
    {
        QFETCH(QByteArray, card);
        const QString href = CardDavClient::newCardHref(m_book, u"other-group-1"_s);
        QVERIFY(m_b->client.put(m_book, href, card, {}).ok());
        const QString etag = onServer(m_a->client, m_book, href).etag;
        m_a->add(u"Anna"_s)->setGroup(syncedGroups::add(m_a->context(), u"Neighbours"_s));
        m_a->sync();
        QCOMPARE(m_a->friendCount(), 1);
        QCOMPARE(syncedGroups::all(m_a->context()).size(), 1);
        QCOMPARE(onServer(m_a->client, m_book, href).etag, etag);
        m_b->sync();
        QCOMPARE(m_b->friendCount(), 1);
        QCOMPARE(syncedGroups::names(m_b->context()), QStringList{u"Neighbours"_s});
        QCOMPARE(onServer(m_a->client, m_book, href).etag, etag);
    }
};

QTEST_GUILESS_MAIN(TestSyncEngine)
#include "tst_syncengine.moc"
