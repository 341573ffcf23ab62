// The application icon: where the program finds its drawing (installed with it, in the data
// folders, or in the source tree), the address its notifications carry, the drawings at the
// theme's fixed sizes, and the .desktop file's name for it.
#include "common/AppIcon.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {
const QString kThemeFile = u"share/icons/hicolor/scalable/apps/kithbook.svg"_s;
const QString kSource = QStringLiteral(KITHBOOK_ICON_SOURCE);

// `prefix`/share/icons/... with a copy of the drawing; its path.
QString installInto(const QString &prefix)
{
    const QString target = QDir(prefix).filePath(kThemeFile);
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile::copy(kSource, target);
    return target;
}
} // namespace

class TestAppIcon : public QObject
{
    Q_OBJECT

private slots:
    void findsTheDrawing_data()
    {
        QTest::addColumn<bool>("besideTheProgram");
        QTest::addColumn<bool>("inTheDataFolders");
        QTest::addColumn<QString>("expected"); // "beside", "data" or "source"
        QTest::newRow("installed with the program") << true << false << u"beside"_s;
        QTest::newRow("installed with the program and in the data folders") << true << true << u"beside"_s;
        QTest::newRow("in the data folders") << false << true << u"data"_s;
        QTest::newRow("run from the build tree") << false << false << u"source"_s;
    }

    void findsTheDrawing()
    {
        QFETCH(bool, besideTheProgram);
        QFETCH(bool, inTheDataFolders);
        QFETCH(QString, expected);

        QTemporaryDir prefix;
        QTemporaryDir data;
        QVERIFY(QDir(prefix.path()).mkpath(u"bin"_s));
        const QString beside = besideTheProgram ? installInto(prefix.path()) : QString();
        const QString inData = inTheDataFolders ? installInto(data.path()) : QString();
        qputenv("XDG_DATA_DIRS", QFile::encodeName(data.filePath(u"share"_s)));

        const QString found = appIconFile(prefix.filePath(u"bin"_s));
        const QString wanted = expected == u"beside"_s ? beside : expected == u"data"_s ? inData : kSource;
        QCOMPARE(QFileInfo(found).canonicalFilePath(), QFileInfo(wanted).canonicalFilePath());
        QVERIFY(QSvgRenderer(found).isValid());
    }

    // The address resolves whatever the server's own lookup: a file that is the drawing.
    void notificationsCarryTheDrawingsAddress()
    {
        const QString icon = notificationAppIcon();
        const QUrl address(icon);
        QCOMPARE(address.scheme(), u"file"_s);
        QVERIFY2(QFile::exists(address.toLocalFile()), qPrintable(icon));
        QSvgRenderer drawing(address.toLocalFile());
        QVERIFY(drawing.isValid());
        QCOMPARE(drawing.defaultSize(), QSize(128, 128));
    }

    void drawingsHaveTheirSizes_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("48") << 48;
        QTest::newRow("128") << 128;
    }

    void drawingsHaveTheirSizes()
    {
        QFETCH(int, size);
        const QImage drawn(QStringLiteral(KITHBOOK_RENDERS_FOLDER "/%1x%1/apps/kithbook.png").arg(size));
        QCOMPARE(drawn.size(), QSize(size, size));
        // A rounded badge in the app's blue: clear corners, blue inside the edge, the white
        // notebook in the lower middle.
        QCOMPARE(qAlpha(drawn.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(drawn.pixel(size - 1, size - 1)), 0);
        const QColor badge = drawn.pixelColor(size / 2, size * 14 / 128);
        QVERIFY2(badge.blue() > 200 && badge.red() < 120 && badge.alpha() == 255, qPrintable(badge.name()));
        const QColor page = drawn.pixelColor(size * 40 / 128, size * 86 / 128);
        QVERIFY2(page.red() > 230 && page.green() > 230 && page.blue() > 230, qPrintable(page.name()));
    }

    void desktopFileNamesTheThemeIcon()
    {
        QFile desktop(QStringLiteral(KITHBOOK_DESKTOP_FILE));
        QVERIFY(desktop.open(QIODevice::ReadOnly | QIODevice::Text));
        const QStringList lines = QString::fromUtf8(desktop.readAll()).split(u'\n');
        QVERIFY(lines.contains(u"Icon=kithbook"_s));
        QCOMPARE(QFileInfo(kSource).completeBaseName(), u"kithbook"_s);
    }
};

QTEST_GUILESS_MAIN(TestAppIcon)
#include "tst_appicon.moc"
