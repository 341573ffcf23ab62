// The picture grid's thumbnails: a picture file named by its address comes back upright and
// reduced to cover the asked size; what isn't a picture file to read (a damaged one, another
// kind of file, a folder, a pipe) comes back at once as no picture and no error, which the
// grid shows as a plain cell and Image doesn't warn of.
#include "media/PictureFileProvider.h"
#include "support/ProviderAnswer.h"
#include "support/TestPictures.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace testpictures;

namespace {

ProviderAnswer ask(PictureFileProvider &provider, const QString &path, QSize size)
{
    return askProvider(provider, PictureFileProvider::address(path), size);
}

bool write(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

} // namespace

class TestPictureFileProvider : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_folder;

private slots:
    void initTestCase() { QVERIFY(m_folder.isValid()); }

    // Stored turned a quarter (EXIF 6), as a phone held upright stores it: shown upright.
    void givesThePictureUprightCoveringTheAskedSize_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain name") << QStringLiteral("IMG_0001.JPG");
        // Characters an address would otherwise read as its own.
        QTest::newRow("name with address characters") << QStringLiteral("a#b?c%20 d é.jpg");
    }
    void givesThePictureUprightCoveringTheAskedSize()
    {
        QFETCH(QString, name);
        const QString path = m_folder.filePath(name);
        QVERIFY(write(path, withOrientation(jpeg(storedForOrientation(quadrants(QSize(200, 400)), 6)), 6)));
        PictureFileProvider provider;
        const ProviderAnswer answer = ask(provider, path, QSize(50, 50));
        QVERIFY(answer.came);
        QVERIFY2(answer.error.isEmpty(), qPrintable(answer.error));
        QVERIFY(answer.image.width() >= 50 && answer.image.height() >= 50);
        QVERIFY(answer.image.width() < 200); // reduced, not the whole picture
        QCOMPARE(answer.image.height(), answer.image.width() * 2);
        QVERIFY(qAbs(answer.image.pixelColor(2, 2).red() - kTopLeft.red()) < 40);
    }

    void answersNoPictureForWhatItWillNotShow_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("damaged picture") << QStringLiteral("damaged.jpg");
        QTest::newRow("empty picture file") << QStringLiteral("empty.png");
        QTest::newRow("missing file") << QStringLiteral("gone.jpg");
        // Its contents would decode: it is refused for its kind, not for what it holds.
        QTest::newRow("another kind of file") << QStringLiteral("notes.txt");
        QTest::newRow("folder named as a picture") << QStringLiteral("album.jpg");
        // Opening a pipe waits for a writer: a worker would wait for ever.
        QTest::newRow("pipe named as a picture") << QStringLiteral("pipe.jpg");
    }
    void answersNoPictureForWhatItWillNotShow()
    {
        QFETCH(QString, name);
        const QString path = m_folder.filePath(name);
        QVERIFY(write(m_folder.filePath(QStringLiteral("damaged.jpg")), "not a picture"));
        QVERIFY(write(m_folder.filePath(QStringLiteral("empty.png")), {}));
        QVERIFY(write(m_folder.filePath(QStringLiteral("notes.txt")), png(quadrants(QSize(8, 8)))));
        QVERIFY(QDir(m_folder.path()).mkpath(QStringLiteral("album.jpg")));
        const QByteArray pipe = QFile::encodeName(m_folder.filePath(QStringLiteral("pipe.jpg")));
        QVERIFY(QFile::exists(QFile::decodeName(pipe)) || ::mkfifo(pipe.constData(), 0600) == 0);

        PictureFileProvider provider;
        const ProviderAnswer answer = ask(provider, path, QSize(50, 50));
        QVERIFY2(answer.came, "no answer");
        QVERIFY(answer.image.isNull());
        QCOMPARE(answer.error, QString());
    }
};

QTEST_MAIN(TestPictureFileProvider)
#include "tst_picturefileprovider.moc"
