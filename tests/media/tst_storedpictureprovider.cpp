// Stored pictures shown through the asynchronous image provider: the addresses records give
// QML (none before the first save, a new one after every picture change), what the provider
// hands back for them (the stored picture, upright, reduced to cover the requested size), and
// the answers that make QML show a placeholder.
#include "media/StoredPictureProvider.h"
#include "media/StoredPictures.h"
#include "store/ContactEntity.h"
#include "store/GroupEntity.h"
#include "store/EntitySchema.h"
#include "store/StoredPictureAddress.h"
#include "store/StoredPictureReader.h"
#include "support/ProviderAnswer.h"
#include "support/TestPictures.h"
#include "support/TestStore.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

using namespace testpictures;

class TestStoredPictureProvider : public QObject
{
    Q_OBJECT

private slots:
    void addressesFollowTheStoredPicture()
    {
        TestStore store;
        GroupEntity *group = store.context().insertGroup();
        QVERIFY(group->pictureAddress().isEmpty()); // nothing stored yet
        group->setGroupImage(jpeg(quadrants(QSize(400, 200))));
        QVERIFY(store.context().save().ok());
        const QUrl first = group->pictureAddress();
        QCOMPARE(first.scheme(), QStringLiteral("image"));
        QVERIFY(first != group->thumbnailAddress());

        group->setName(QStringLiteral("Climbing"));
        QVERIFY(store.context().save().ok());
        QCOMPARE(group->pictureAddress(), first); // other changes keep the cached picture

        // The spy starts after the earlier saves, so it counts only the signals that belong to the
        // second picture.
        QSignalSpy changed(group, &ManagedObject::changed);
        group->setGroupImage(jpeg(quadrants(QSize(100, 100))));
        QCOMPARE(group->pictureAddress(), first); // the unsaved picture isn't stored yet
        QVERIFY(store.context().save().ok());
        // QML caches pictures by their address, so under an unchanged address it could go on
        // showing the old one.
        QVERIFY(group->pictureAddress() != first);
        QVERIFY(changed.count() >= 2); // the binding hears of the new address
    }

    void discardedChangesGetAFreshAddress()
    {
        TestStore store;
        GroupEntity *group = store.context().insertGroup();
        QVERIFY(store.context().save().ok());
        const QUrl stored = group->thumbnailAddress();
        group->setGroupThumbnailImage(jpeg(quadrants(QSize(40, 40))));
        QVERIFY(store.context().discardChanges(group).ok());
        // Nothing was saved between the two addresses, yet they must differ. An equal address
        // promises an equal picture, but a different address doesn't mean that the stored picture
        // has changed.
        QVERIFY(group->thumbnailAddress() != stored);
    }

    void providesTheStoredPictureCoveringTheRequestedSize()
    {
        TestStore store;
        GroupEntity *group = store.context().insertGroup();
        // Stored turned a quarter (EXIF 6): shown upright, 200 x 400.
        group->setGroupImage(withOrientation(jpeg(storedForOrientation(quadrants(QSize(200, 400)), 6)), 6));
        QVERIFY(store.context().save().ok());

        StoredPictureProvider provider(store.context().storePath());
        const ProviderAnswer answer = askProvider(provider, group->pictureAddress(), QSize(50, 50));
        QVERIFY2(answer.error.isEmpty(), qPrintable(answer.error));
        QVERIFY(answer.image.width() >= 50 && answer.image.height() >= 50);
        QVERIFY(answer.image.width() < 200); // reduced, not the whole picture
        QCOMPARE(answer.image.height(), answer.image.width() * 2);
        QVERIFY(qAbs(answer.image.pixelColor(2, 2).red() - kTopLeft.red()) < 40);
    }

    // A card's cover: stretched into exactly the requested size, corners cut away.
    void framedAddressesDrawIntoTheRequestedSize()
    {
        TestStore store;
        GroupEntity *group = store.context().insertGroup();
        group->setGroupImage(jpeg(quadrants(QSize(300, 100))));
        QVERIFY(store.context().save().ok());
        StoredPictureProvider provider(store.context().storePath());
        const QUrl framed = StoredPictures().framedAddress(group->pictureAddress(), StoredPictures::Stretch, 6);
        const QImage image = askProvider(provider, framed, QSize(80, 80)).image;
        QCOMPARE(image.size(), QSize(80, 80));
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(image.pixel(40, 40)), 255);
        QVERIFY(StoredPictures().framedAddress(QUrl(), StoredPictures::Fill, 6).isEmpty());
    }

    void unsizedRequestsGetTheWholePicture()
    {
        TestStore store;
        ContactEntity *friendRecord = store.context().insertContact();
        friendRecord->setThumbnailImageData(png(quadrants(QSize(120, 80))));
        QVERIFY(store.context().save().ok());
        StoredPictureProvider provider(store.context().storePath());
        QCOMPARE(askProvider(provider, friendRecord->thumbnailAddress(), QSize()).image.size(), QSize(120, 80));
    }

    // Each answer QML turns into its placeholder.
    void placeholderAnswers_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("no picture stored") << "";
        QTest::newRow("no such record") << "GroupEntity/999/large?v=1";
        QTest::newRow("unknown record type") << "Pet/1/large?v=1";
        QTest::newRow("unknown picture") << "GroupEntity/1/medium?v=1";
        QTest::newRow("row not a number") << "GroupEntity/1%20OR%201/large";
        QTest::newRow("path tricks") << "GroupEntity/../1/large";
        QTest::newRow("not a picture") << "damaged";
    }
    void placeholderAnswers()
    {
        QFETCH(QString, id);
        TestStore store;
        GroupEntity *bare = store.context().insertGroup();
        GroupEntity *damaged = store.context().insertGroup();
        damaged->setGroupImage(QByteArray("not a picture at all"));
        QVERIFY(store.context().save().ok());

        QUrl address = QUrl(QStringLiteral("image://stored/") + id);
        if (id.isEmpty())
            address = bare->pictureAddress();
        else if (id == QLatin1String("damaged"))
            address = damaged->pictureAddress();
        StoredPictureProvider provider(store.context().storePath());
        const ProviderAnswer answer = askProvider(provider, address, QSize(40, 40));
        QVERIFY(answer.image.isNull());
        QVERIFY(!answer.error.isEmpty());
        QVERIFY(answer.error != QLatin1String("no answer"));
    }

    // A worker keeps its connection to the store between pictures; a store made afresh at the
    // same place (a test's, a restored one) is read, not the file that was there before.
    void aStoreMadeAgainAtTheSamePlaceIsReadAfresh()
    {
        TestStore store;
        const auto storeFriendWithThumbnail = [&store](QSize size) {
            ContactEntity *friendRecord = store.context().insertContact();
            friendRecord->setThumbnailImageData(png(quadrants(size)));
            QVERIFY(store.context().save().ok());
        };
        // The contact saved first in each store has row 1, so this one address fits both the old
        // store and the new one. Only the size of the picture tells which file was read.
        const StoredPictureAddress first{&contactSchema(), 1, true};
        storeFriendWithThumbnail(QSize(120, 80));
        QCOMPARE(QImage::fromData(storedPictureReader::read(store.storePath(), first).value()).size(), QSize(120, 80));

        // The store is closed before its file goes, and the -wal and -shm files that SQLite keeps
        // beside it go too; left behind, they would belong to a database that no longer exists.
        store.close();
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(store.storePath() + suffix);
        store.reopen();
        storeFriendWithThumbnail(QSize(30, 60));
        QCOMPARE(QImage::fromData(storedPictureReader::read(store.storePath(), first).value()).size(), QSize(30, 60));

        store.close();
        QFile::remove(store.storePath());
        // With the file gone the read has to fail. A connection kept open could still answer from
        // the deleted file on systems that allow this.
        QVERIFY(!storedPictureReader::read(store.storePath(), first).ok());
    }

    // A list scrolled away drops its requests before the workers get to them.
    void responsesDroppedEarlyAreSafe()
    {
        TestStore store;
        GroupEntity *group = store.context().insertGroup();
        group->setGroupImage(jpeg(quadrants(QSize(800, 800))));
        QVERIFY(store.context().save().ok());
        StoredPictureProvider provider(store.context().storePath());
        const QString id = group->pictureAddress().toString(QUrl::RemoveScheme | QUrl::RemoveAuthority).mid(1);
        for (int i = 0; i < 200; ++i)
            delete provider.requestImageResponse(id, QSize(60, 60));
        QCOMPARE(askProvider(provider, group->pictureAddress(), QSize(60, 60)).error, QString());
    }
};

QTEST_MAIN(TestStoredPictureProvider)
#include "tst_storedpictureprovider.moc"
