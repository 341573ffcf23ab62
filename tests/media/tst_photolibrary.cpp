// The photo library's settings: the Pictures folder when there is one, and patterns for every
// picture file that can be decoded, or named as not decodable yet, in either case.
#include "media/PhotoLibrary.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class TestPhotoLibrary : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;

private slots:
    void initTestCase()
    {
        // A home of the test's own, so that no folder is made in the user's.
        QVERIFY(m_home.isValid());
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral(".config"))));
    }

    void opensOnThePicturesFolderOrElseHome()
    {
        const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        QCOMPARE(pictures, m_home.filePath(QStringLiteral("Pictures")));
        QCOMPARE(PhotoLibrary::folder(), QUrl::fromLocalFile(m_home.path()));
        QVERIFY(QDir().mkpath(pictures));
        QCOMPARE(PhotoLibrary::folder(), QUrl::fromLocalFile(pictures));
    }

    void showsPictureFilesInEitherCase()
    {
        const QStringList patterns = PhotoLibrary::picturePatterns();
        for (const char *pattern : {"*.jpg", "*.JPG", "*.jpeg", "*.JPEG", "*.png", "*.PNG", "*.webp", "*.tiff"})
            QVERIFY2(patterns.contains(QLatin1String(pattern)), pattern);
        // Photos that can't be opened yet are listed, so that picking one says why.
        for (const char *pattern : {"*.heic", "*.HEIC", "*.avif"})
            QVERIFY2(patterns.contains(QLatin1String(pattern)), pattern);
        QVERIFY(!patterns.contains(QStringLiteral("*.txt")));
        QCOMPARE(patterns.count(QStringLiteral("*.webp")), 1);
    }

    void tellsPictureNamesInAnyCase_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("picture");
        QTest::newRow("camera's capitals") << QStringLiteral("IMG_0001.JPG") << true;
        QTest::newRow("mixed case") << QStringLiteral("scan.Jpeg") << true;
        QTest::newRow("not decodable yet") << QStringLiteral("photo.heic") << true;
        QTest::newRow("two suffixes, the last counts") << QStringLiteral("photo.jpg.txt") << false;
        QTest::newRow("text") << QStringLiteral("notes.txt") << false;
        QTest::newRow("no suffix") << QStringLiteral("jpg") << false;
        QTest::newRow("a suffix alone") << QStringLiteral(".png") << false;
    }
    void tellsPictureNamesInAnyCase()
    {
        QFETCH(QString, name);
        QTEST(PhotoLibrary::isPictureName(name), "picture");
    }
};

QTEST_MAIN(TestPhotoLibrary)
#include "tst_photolibrary.moc"
