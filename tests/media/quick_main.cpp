// Qt Quick tests of the picture sheet and the cropping view. Each test file gets
// `testPictures`, which writes picture files of the test's own making into a temporary
// folder and reads the pictures the sheet hands back.
#include "TestPictures.h"

#include <QDir>
#include <QFile>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QUrl>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>
#include <memory>

Q_IMPORT_QML_PLUGIN(KithbookPlugin)

class TestPictureFiles : public QObject
{
    Q_OBJECT

public:
    explicit TestPictureFiles(QString folder)
        : m_folder(std::move(folder))
    {
    }

    // A JPEG of the four quadrants, width x height as shown, stored turned as a camera
    // would for the EXIF orientation `orientation`.
    Q_INVOKABLE QUrl writeJpeg(const QString &name, int width, int height, int orientation) const
    {
        const QImage stored = testpictures::storedForOrientation(testpictures::quadrants({width, height}), orientation);
        return write(name, testpictures::withOrientation(testpictures::jpeg(stored), orientation));
    }
    Q_INVOKABLE QImage quadrants(int width, int height) const { return testpictures::quadrants({width, height}); }
    Q_INVOKABLE QUrl writeText(const QString &name, const QString &text) const { return write(name, text.toUtf8()); }
    Q_INVOKABLE QUrl writePngDeclaring(const QString &name, int width, int height) const
    {
        return write(name, testpictures::pngDeclaring({width, height}));
    }

    // Pictures handed back to QML are QImages inside a variant.
    Q_INVOKABLE bool isPicture(const QVariant &value) const { return value.canConvert<QImage>() && !value.value<QImage>().isNull(); }
    Q_INVOKABLE QSize sizeOf(const QVariant &image) const { return image.value<QImage>().size(); }
    Q_INVOKABLE int alphaAt(const QVariant &image, int x, int y) const { return qAlpha(image.value<QImage>().pixel(x, y)); }
    // Which quadrant's colour the pixel has: "top left", ..., or "" for none.
    Q_INVOKABLE QString quadrantAt(const QVariant &image, int x, int y) const
    {
        const QColor colour = image.value<QImage>().pixelColor(x, y);
        const std::pair<QColor, const char *> quadrants[] = {{testpictures::kTopLeft, "top left"},
                                                             {testpictures::kTopRight, "top right"},
                                                             {testpictures::kBottomLeft, "bottom left"},
                                                             {testpictures::kBottomRight, "bottom right"}};
        for (const auto &[expected, name] : quadrants)
            if (qAbs(colour.red() - expected.red()) + qAbs(colour.green() - expected.green()) +
                    qAbs(colour.blue() - expected.blue()) < 60)
                return QLatin1String(name);
        return {};
    }

private:
    QUrl write(const QString &name, const QByteArray &bytes) const
    {
        const QString path = QDir(m_folder).filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
        return QUrl::fromLocalFile(path);
    }

    QString m_folder;
};

class Setup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable() { QQuickStyle::setStyle(QStringLiteral("Material")); }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_folder = std::make_unique<QTemporaryDir>();
        m_files = std::make_unique<TestPictureFiles>(m_folder->path());
        engine->rootContext()->setContextProperty(QStringLiteral("testPictures"), m_files.get());
    }

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<TestPictureFiles> m_files;
};

QUICK_TEST_MAIN_WITH_SETUP(kithbook_media_quick, Setup)

#include "quick_main.moc"
