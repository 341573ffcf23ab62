// Decoding away from the main thread: results and problems arrive on the main thread, and a
// newer load or a cancel drops what an older one would still deliver.
#include "media/PictureLoader.h"
#include "support/TestPictures.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace testpictures;

// Each test drives a fresh loader and waits on its signals with QSignalSpy. wait() counts only
// signals emitted while it runs, so results and problems must come through the event loop: one
// emitted inside loadFile() or loadImage() itself would time out.
class TestPictureLoader : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests and removed with the test object, so each file needs a name of its own.
    QTemporaryDir m_folder;

    // Gives an empty URL if the file can't be written in full. The bytes are flushed when the
    // QFile is destroyed on return, before the caller can load the file.
    QUrl write(const QString &name, const QByteArray &bytes)
    {
        QFile file(m_folder.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
        return QUrl::fromLocalFile(file.fileName());
    }

private slots:
    // Runs before the data function too, which already writes files into the folder.
    void initTestCase() { QVERIFY(m_folder.isValid()); }

    // The pixels are stored turned and tagged with orientation 6, so both the size and the corner
    // colour come out wrong unless the tag is applied.
    void loadsAFileUprightAndReducedForCropping()
    {
        const QUrl file = write(QStringLiteral("photo.jpg"),
                                withOrientation(jpeg(storedForOrientation(quadrants({2000, 3000}), 6)), 6));
        PictureLoader loader;
        QSignalSpy loaded(&loader, &PictureLoader::loaded);
        QSignalSpy busy(&loader, &PictureLoader::busyChanged);
        loader.loadFile(file);
        QVERIFY(loader.busy());
        QVERIFY(loaded.wait(10000));
        QVERIFY(!loader.busy());
        // One change when the load starts, one when it ends.
        QCOMPARE(busy.count(), 2);
        const QImage image = loaded.constFirst().constFirst().value<QImage>();
        // The longer side is brought down to 2048 and the other follows: 2000 * 2048 / 3000 =
        // 1365.
        QCOMPARE(image.size(), QSize(1365, 2048));
        // Well inside the top left quadrant, which spans about 682 by 1024 after scaling.
        QCOMPARE(image.pixelColor(300, 300).name(), kTopLeft.name());
    }

    void smallPictureStaysAsItIs()
    {
        PictureLoader loader;
        QSignalSpy loaded(&loader, &PictureLoader::loaded);
        loader.loadFile(write(QStringLiteral("small.png"), png(quadrants({300, 200}))));
        QVERIFY(loaded.wait(10000));
        // PNG is lossless and both sides are under 2048, so the pixels can be compared exactly.
        QCOMPARE(loaded.constFirst().constFirst().value<QImage>(), quadrants({300, 200}));
    }

    void problemsArriveAsText_data()
    {
        QTest::addColumn<QUrl>("file");
        // Qt Test turns the string literals streamed into this column into QStrings.
        QTest::addColumn<QString>("problem");
        QTest::newRow("missing file")
            << QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("gone.jpg"))) << "This file can't be read.";
        QTest::newRow("not a local file")
            << QUrl(QStringLiteral("https://example.org/a.jpg")) << "This file can't be read.";
        QTest::newRow("empty address") << QUrl() << "This file can't be read.";
        QTest::newRow("a folder") << QUrl::fromLocalFile(m_folder.path()) << "This file can't be read.";
        // The contents decide, not the .jpg ending.
        QTest::newRow("text") << write(QStringLiteral("letter.jpg"), "Dear Anna") << "This file is not a picture.";
        const QByteArray photo = jpeg(quadrants({3000, 2000}));
        // The first third still begins as a JPEG, so it is reported as damaged rather than as not
        // a picture.
        QTest::newRow("photo cut short") << write(QStringLiteral("partial.jpg"), photo.left(photo.size() / 3))
                                         << "This picture is damaged and can't be opened.";
        QTest::newRow("HEIC photo") << write(QStringLiteral("IMG_0001.HEIC"), isoMediaFile("heic", {"mif1", "heic"}))
                                    << "This is a HEIC picture, which Kithbook can't open yet.";
    }

    void problemsArriveAsText()
    {
        QFETCH(QUrl, file);
        QFETCH(QString, problem);
        PictureLoader loader;
        QSignalSpy failed(&loader, &PictureLoader::failed);
        QSignalSpy loaded(&loader, &PictureLoader::loaded);
        loader.loadFile(file);
        QVERIFY(failed.wait(10000));
        QCOMPARE(failed.constFirst().constFirst().toString(), problem);
        QCOMPARE(loaded.count(), 0);
        QVERIFY(!loader.busy());
    }

    // An image handed over directly gets the same limit as a file: 4000 by 3000 becomes 2048 by
    // 1536. A null image is reported as a problem, and the loader can be used again after a
    // success.
    void takenPictureIsReducedForCropping()
    {
        PictureLoader loader;
        QSignalSpy loaded(&loader, &PictureLoader::loaded);
        loader.loadImage(quadrants({4000, 3000}));
        QVERIFY(loaded.wait(10000));
        QCOMPARE(loaded.constFirst().constFirst().value<QImage>().size(), QSize(2048, 1536));

        QSignalSpy failed(&loader, &PictureLoader::failed);
        loader.loadImage(QImage());
        QVERIFY(failed.wait(10000));
        QCOMPARE(failed.constFirst().constFirst().toString(), QStringLiteral("No picture was taken."));
    }

    void onlyTheLatestLoadDelivers()
    {
        const QUrl first = write(QStringLiteral("first.jpg"), jpeg(quadrants({3000, 2000})));
        const QUrl second = write(QStringLiteral("second.png"), png(quadrants({40, 30})));
        PictureLoader loader;
        QSignalSpy loaded(&loader, &PictureLoader::loaded);
        loader.loadFile(first);
        // No event loop runs between the two calls, so the first result can't have been delivered
        // before the second load replaces it.
        loader.loadFile(second);
        QVERIFY(loaded.wait(10000));
        QTest::qWait(500); // the first decoding has finished by now too
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(loaded.constFirst().constFirst().value<QImage>().size(), QSize(40, 30));
    }

    void cancelDropsTheResult()
    {
        PictureLoader loader;
        QSignalSpy loaded(&loader, &PictureLoader::loaded);
        QSignalSpy busy(&loader, &PictureLoader::busyChanged);
        loader.loadFile(write(QStringLiteral("cancelled.jpg"), jpeg(quadrants({3000, 2000}))));
        // Cancelling ends busy at once, without waiting for the decoding: both changes are counted
        // before any event is processed.
        loader.cancel();
        QVERIFY(!loader.busy());
        QCOMPARE(busy.count(), 2);
        // Keeps the event loop running so that a late result would reach the spy.
        QTest::qWait(500);
        QCOMPARE(loaded.count(), 0);
        loader.cancel(); // nothing to cancel: no change
        QCOMPARE(busy.count(), 2);
    }
};

QTEST_MAIN(TestPictureLoader)
#include "tst_pictureloader.moc"
