// A friend's card hash is made again exactly when something its card shows changed: its
// own values, its photo, its group or the group's name. The sync sends a friend whose hash
// differs from the last synced one, so a hash kept too long would keep an edit from the
// server.
#include "store/ContactEntity.h"
#include "store/GroupEntity.h"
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
