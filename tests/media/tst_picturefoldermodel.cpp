// One folder of the photo library as the picture grid lists it: which files are pictures,
// the order of folders and pictures, and going into a folder and back up. Nothing is decoded
// to list a folder, so a damaged picture is listed like any other.
#include "media/PhotoLibrary.h"
#include "media/PictureFolderModel.h"
#include "support/TestPictures.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QDateTime kNow(QDate(2026, 3, 14), QTime(12, 0));

// Makes `entries` in `folder`: "name/" is a folder; "name@minutes" a file last changed that
// many minutes before kNow, a picture, text or damaged picture as its name says.
void make(const QString &folder, const QStringList &entries)
{
    for (const QString &entry : entries) {
        if (entry.endsWith(QLatin1Char('/'))) {
            QVERIFY(QDir(folder).mkpath(entry));
            continue;
        }
        const QString name = entry.section(QLatin1Char('@'), 0, 0);
        QFile file(QDir(folder).filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (name.startsWith(QLatin1String("broken")) || name.endsWith(QLatin1String(".txt")))
            file.write("not a picture");
        else if (name.endsWith(QLatin1String(".heic"), Qt::CaseInsensitive))
            file.write(testpictures::isoMediaFile("heic", {"mif1", "heic"}));
        else
            file.write(testpictures::png(testpictures::quadrants(QSize(8, 8))));
        file.flush(); // before the time is set, or closing sets it again
        const int minutes = entry.section(QLatin1Char('@'), 1).toInt();
        QVERIFY(file.setFileTime(kNow.addSecs(-60 * minutes), QFileDevice::FileModificationTime));
    }
}

// Waits for the model's rows: it reads a folder on a worker thread.
bool listed(const PictureFolderModel &model)
{
    return QTest::qWaitFor([&model] { return !model.listing(); }, 5000);
}

QStringList names(const PictureFolderModel &model)
{
    QStringList listed;
    for (int row = 0; row < model.rowCount(); ++row)
        listed << model.data(model.index(row), PictureFolderModel::NameRole).toString();
    return listed;
}

} // namespace

class TestPictureFolderModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void listsFoldersThenPicturesNewestFirst_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<int>("pictures");

        QTest::newRow("folders by name in any case, then pictures newest first")
            << QStringList{"b.jpg@30", "a.png@10", "Zoo/", "alpha/", "c.JPG@20", "d.Jpeg@40"}
            << QStringList{"alpha", "Zoo", "a.png", "c.JPG", "b.jpg", "d.Jpeg"} << 4;
        QTest::newRow("pictures changed at the same time by name")
            << QStringList{"b.png@5", "a.png@5", "c.png@5"} << QStringList{"a.png", "b.png", "c.png"} << 3;
        // Listing doesn't decode: a damaged picture is found out when it is shown or picked.
        QTest::newRow("other files and hidden folders left out, damaged and undecodable pictures kept")
            << QStringList{"notes.txt@1", "photo.HEIC@2", "broken.jpg@3", ".thumbnails/", "readme@4"}
            << QStringList{"photo.HEIC", "broken.jpg"} << 2;
        QTest::newRow("only folders") << QStringList{"2025/", "2024/"} << QStringList{"2024", "2025"} << 0;
        QTest::newRow("empty") << QStringList{} << QStringList{} << 0;
    }

    void listsFoldersThenPicturesNewestFirst()
    {
        QFETCH(QStringList, entries);
        QTemporaryDir folder;
        make(folder.path(), entries);
        PictureFolderModel model;
        model.setFolder(QUrl::fromLocalFile(folder.path()));
        QVERIFY(listed(model));
        QTEST(names(model), "listed");
        QTEST(model.pictureCount(), "pictures");
    }

    void goesIntoAFolderAndBackUp()
    {
        QTemporaryDir folder;
        make(folder.path(), {"Holidays/", "home.png@1", "Holidays/sea.jpg@1", "Holidays/sand.png@2"});
        PictureFolderModel model;
        model.setFolder(QUrl::fromLocalFile(folder.path()));
        QVERIFY(listed(model));
        QVERIFY(model.canGoUp());

        // A picture's row is no way in.
        model.enter(model.rowNamed(QStringLiteral("home.png")));
        QCOMPARE(model.folder(), QUrl::fromLocalFile(folder.path()));

        model.enter(model.rowNamed(QStringLiteral("Holidays")));
        QVERIFY(listed(model));
        QCOMPARE(model.folder(), QUrl::fromLocalFile(folder.filePath(QStringLiteral("Holidays"))));
        QCOMPARE(model.folderName(), QStringLiteral("Holidays"));
        QCOMPARE(names(model), (QStringList{"sea.jpg", "sand.png"}));
        QCOMPARE(model.data(model.index(0), PictureFolderModel::FileRole).toUrl(),
                 QUrl::fromLocalFile(folder.filePath(QStringLiteral("Holidays/sea.jpg"))));

        model.goUp();
        QVERIFY(listed(model));
        QCOMPARE(model.folder(), QUrl::fromLocalFile(folder.path()));
        QCOMPARE(names(model), (QStringList{"Holidays", "home.png"}));
    }

    void theTopFolderHasNoWayUp()
    {
        PictureFolderModel model;
        model.setFolder(QUrl::fromLocalFile(QDir::rootPath()));
        QVERIFY(!model.canGoUp());
        QCOMPARE(model.folderName(), QDir::rootPath());
        model.goUp();
        QCOMPARE(model.folder(), QUrl::fromLocalFile(QDir::rootPath()));
    }

    void opensOnThePhotoLibrary() { QCOMPARE(PictureFolderModel().folder(), PhotoLibrary::folder()); }

    void showsWhatWasSavedSinceItListed()
    {
        QTemporaryDir folder;
        make(folder.path(), {"old.png@10"});
        PictureFolderModel model;
        model.setFolder(QUrl::fromLocalFile(folder.path()));
        QVERIFY(listed(model));
        make(folder.path(), {"new.png@1"});
        QCOMPARE(names(model), QStringList{"old.png"});
        model.refresh();
        QVERIFY(model.listing());
        QCOMPARE(names(model), QStringList{"old.png"}); // kept while the folder is read again
        QVERIFY(listed(model));
        QCOMPARE(names(model), (QStringList{"new.png", "old.png"}));
    }

    // Going on to another folder before the last one is read: the grid shows nothing of the
    // last one, neither at once nor when its read ends, whichever ends first.
    void aFolderLeftWhileItIsReadShowsNothing()
    {
        QTemporaryDir large;
        QStringList many;
        for (int i = 0; i < 3000; ++i)
            many << QStringLiteral("IMG_%1.png@%2").arg(i).arg(i % 50);
        make(large.path(), many);
        QTemporaryDir small;
        make(small.path(), {"only.png@1"});
        PictureFolderModel model;
        model.setFolder(QUrl::fromLocalFile(large.path()));
        QVERIFY(listed(model));
        model.refresh();
        model.setFolder(QUrl::fromLocalFile(small.path()));
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(listed(model));
        QCOMPARE(names(model), QStringList{"only.png"});
        QTest::qWait(300); // for the large folder's read, were it still to come
        QCOMPARE(names(model), QStringList{"only.png"});
    }
};

QTEST_GUILESS_MAIN(TestPictureFolderModel)
#include "tst_picturefoldermodel.moc"
