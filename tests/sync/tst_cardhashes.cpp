// A friend's card hash is made again exactly when something its card shows changed: its
// own values, its photo, its group or the group's name. The sync sends a friend whose hash
// differs from the last synced one, so a hash kept too long would keep an edit from the
// server. The same for a group's own card, made again when the group or any member changes.
#include "store/ContactEntity.h"
#include "store/GroupEntity.h"
#include "store/ObjectContext.h"
#include "support/TestStore.h"
#include "sync/CardHashes.h"

#include <QTest>
#include <functional>

using namespace Qt::StringLiterals;

class TestCardHashes : public QObject
{
    Q_OBJECT

private slots:
    void hashIsMadeAgainWhenTheCardCouldDiffer_data()
    {
        QTest::addColumn<std::function<void(ContactEntity &, GroupEntity &)>>("change");
        QTest::addColumn<bool>("madeAgain");
        using Change = std::function<void(ContactEntity &, GroupEntity &)>;
        QTest::newRow("nothing") << Change([](ContactEntity &, GroupEntity &) {}) << false;
        QTest::newRow("the same value again")
            << Change([](ContactEntity &anna, GroupEntity &) { anna.setPhone(u"0170 1"_s); }) << false;
        QTest::newRow("a field")
            << Change([](ContactEntity &anna, GroupEntity &) { anna.setPhone(u"0170 2"_s); }) << true;
        QTest::newRow("the photo")
            << Change([](ContactEntity &anna, GroupEntity &) { anna.setProfileImageData("another photo"); }) << true;
        QTest::newRow("the group's name")
            << Change([](ContactEntity &, GroupEntity &family) { family.setName(u"Familie"_s); }) << true;
        QTest::newRow("out of the group")
            << Change([](ContactEntity &anna, GroupEntity &) { anna.setGroup(nullptr); }) << true;
    }

    void hashIsMadeAgainWhenTheCardCouldDiffer()
    {
        QFETCH(std::function<void(ContactEntity &, GroupEntity &)>, change);
        QFETCH(bool, madeAgain);
        TestStore store;
        GroupEntity *family = store.context().insertGroup();
        family->setName(u"Family"_s);
        ContactEntity *anna = store.context().insertContact();
        anna->setName(u"Anna Berg"_s);
        anna->setPhone(u"0170 1"_s);
        anna->setGroup(family);
        QVERIFY(store.context().save().ok());

        CardHashes hashes;
        int made = 0;
        const auto make = [&] { return QByteArray::number(++made); };
        QCOMPARE(hashes.of(*anna, make), "1");
        change(*anna, *family);
        QCOMPARE(hashes.of(*anna, make), madeAgain ? "2" : "1");
        // Saving changes nothing the card shows.
        QVERIFY(store.context().save().ok());
        QCOMPARE(made, madeAgain ? 2 : 1);
        QCOMPARE(hashes.of(*anna, make), madeAgain ? "2" : "1");
    }

    void groupHashIsMadeAgainWhenItsCardCouldDiffer_data()
    {
        QTest::addColumn<std::function<void(ObjectContext &, GroupEntity &, ContactEntity &)>>("change");
        QTest::addColumn<bool>("madeAgain");
        using Change = std::function<void(ObjectContext &, GroupEntity &, ContactEntity &)>;
        QTest::newRow("nothing") << Change([](ObjectContext &, GroupEntity &, ContactEntity &) {}) << false;
        QTest::newRow("the group's colour")
            << Change([](ObjectContext &, GroupEntity &family, ContactEntity &) { family.setGroupColor(u"#aa0000"_s); })
            << true;
        QTest::newRow("the cover")
            << Change([](ObjectContext &, GroupEntity &family, ContactEntity &) { family.setGroupImage("a cover"); })
            << true;
        QTest::newRow("a member's identifier")
            << Change([](ObjectContext &, GroupEntity &, ContactEntity &anna) { anna.setId(QUuid::createUuid()); })
            << true;
        QTest::newRow("a member leaves")
            << Change([](ObjectContext &, GroupEntity &, ContactEntity &anna) { anna.setGroup(nullptr); }) << true;
        QTest::newRow("a friend joins") << Change([](ObjectContext &context, GroupEntity &family, ContactEntity &) {
            ContactEntity *ben = context.fetchAs<ContactEntity>(FetchRequest::all<ContactEntity>()).value(1);
            ben->setGroup(&family);
        }) << true;
        QTest::newRow("a member deleted")
            << Change([](ObjectContext &context, GroupEntity &, ContactEntity &anna) { context.remove(&anna); })
            << true;
    }

    // A group's card names its saved members by their identifiers: a hash kept too long
    // would keep the group's card on the server as it was.
    void groupHashIsMadeAgainWhenItsCardCouldDiffer()
    {
        QFETCH(std::function<void(ObjectContext &, GroupEntity &, ContactEntity &)>, change);
        QFETCH(bool, madeAgain);
        TestStore store;
        GroupEntity *family = store.context().insertGroup();
        family->setName(u"Family"_s);
        ContactEntity *anna = store.context().insertContact();
        anna->setId(QUuid::createUuid());
        anna->setGroup(family);
        store.context().insertContact()->setId(QUuid::createUuid());
        QVERIFY(store.context().save().ok());

        CardHashes hashes;
        int made = 0;
        const auto make = [&] { return QByteArray::number(++made); };
        QCOMPARE(hashes.ofGroup(*family, make), "1");
        change(store.context(), *family, *anna);
        QCOMPARE(hashes.ofGroup(*family, make), madeAgain ? "2" : "1");
    }

    // A friend joins the group's card once saved, when it has a place in the store.
    void friendJoiningIsHashedAgainOnceSaved()
    {
        TestStore store;
        GroupEntity *family = store.context().insertGroup();
        family->setName(u"Family"_s);
        QVERIFY(store.context().save().ok());
        CardHashes hashes;
        int made = 0;
        const auto make = [&] { return QByteArray::number(++made); };
        hashes.ofGroup(*family, make);
        ContactEntity *anna = store.context().insertContact();
        anna->setId(QUuid::createUuid());
        anna->setGroup(family);
        hashes.ofGroup(*family, make);
        QCOMPARE(made, 2);
        QVERIFY(store.context().save().ok());
        hashes.ofGroup(*family, make);
        QCOMPARE(made, 3);
        hashes.ofGroup(*family, make);
        QCOMPARE(made, 3);
    }

    // A friend read again from the store may differ from the one hashed.
    void friendReadAgainIsHashedAgain()
    {
        TestStore store;
        ContactEntity *anna = store.context().insertContact();
        anna->setName(u"Anna Berg"_s);
        QVERIFY(store.context().save().ok());
        CardHashes hashes;
        int made = 0;
        const auto make = [&] { return QByteArray::number(++made); };
        hashes.of(*anna, make);
        store.reopen();
        ContactEntity *again = store.context().fetchAs<ContactEntity>(FetchRequest::all<ContactEntity>()).value(0);
        QVERIFY(again);
        hashes.of(*again, make);
        QCOMPARE(made, 2);
    }
};

QTEST_GUILESS_MAIN(TestCardHashes)
#include "tst_cardhashes.moc"
