// What every image provider of pictures shares: the bytes its source reads are decoded on a
// worker, upright and reduced to cover the requested size, then shaped; what is not a picture
// becomes an error answer, which QML shows as its placeholder.
#include "media/PictureProvider.h"
#include "support/ProviderAnswer.h"
#include "support/TestPictures.h"

#include <QGuiApplication>
#include <QTest>
#include <map>

using namespace testpictures;

namespace {

// Pictures by name, each read as the given bytes or failing with the given words; a
// "framed/" address is drawn into the requested size in one colour.
class ProviderOfNamedPictures : public PictureProvider
{
public:
    std::map<QString, Result<QByteArray>> pictures;

protected:
    Source source(const QString &id) const override
    {
        const auto found = pictures.find(id.section(QLatin1Char('/'), -1));
        Source source;
        source.open = [read = found != pictures.end()
                           ? found->second
                           : Failure{QStringLiteral("unknown")}]() -> Result<std::unique_ptr<QIODevice>> {
            if (!read.ok())
                return read.failure();
            return bytes(read.value());
        };
        if (id.startsWith(QLatin1String("framed/")))
            source.shape = [](const QImage &, QSize size) {
                QImage framed(size, QImage::Format_RGB32);
                framed.fill(Qt::white);
                return framed;
            };
        return source;
    }
};

// How an Image names the picture `id` of this provider.
QUrl address(const QString &id)
{
    return QUrl(QStringLiteral("image://named/") + id);
}

} // namespace

class TestPictureProvider : public QObject
{
    Q_OBJECT

private slots:
    void answers_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QSize>("requested");
        QTest::addColumn<QSize>("expected"); // empty: an error answer
        QTest::addColumn<QString>("error");
        QTest::newRow("whole without a size") << "wide" << QSize() << QSize(400, 200) << "";
        QTest::newRow("reduced to cover the size") << "wide" << QSize(50, 50) << QSize(100, 50) << "";
        QTest::newRow("turned upright first") << "turned" << QSize(50, 50) << QSize(50, 100) << "";
        QTest::newRow("shaped into the size") << "framed/wide" << QSize(30, 20) << QSize(30, 20) << "";
        QTest::newRow("not shaped without a size") << "framed/wide" << QSize() << QSize(400, 200) << "";
        QTest::newRow("the reader's failure") << "gone" << QSize(50, 50) << QSize() << "The file is gone";
        QTest::newRow("no bytes") << "empty" << QSize(50, 50) << QSize() << "No picture";
        QTest::newRow("bytes that are no picture") << "damaged" << QSize(50, 50) << QSize() << "";
        QTest::newRow("damaged, not shaped") << "framed/damaged" << QSize(50, 50) << QSize() << "";
    }
    void answers()
    {
        QFETCH(QString, id);
        QFETCH(QSize, requested);
        QFETCH(QSize, expected);
        QFETCH(QString, error);
        ProviderOfNamedPictures provider;
        provider.pictures = {
            {QStringLiteral("wide"), jpeg(quadrants(QSize(400, 200)))},
            {QStringLiteral("turned"), withOrientation(jpeg(storedForOrientation(quadrants(QSize(200, 400)), 6)), 6)},
            {QStringLiteral("gone"), Failure{QStringLiteral("The file is gone")}},
            {QStringLiteral("empty"), QByteArray()},
            {QStringLiteral("damaged"), QByteArray("not a picture at all")},
        };
        const ProviderAnswer answer = askProvider(provider, address(id), requested);
        QVERIFY(answer.error != QLatin1String("no answer"));
        if (expected.isEmpty()) {
            QVERIFY(answer.image.isNull());
            QVERIFY(!answer.error.isEmpty());
            if (!error.isEmpty())
                QCOMPARE(answer.error, error);
            return;
        }
        QVERIFY2(answer.error.isEmpty(), qPrintable(answer.error));
        QCOMPARE(answer.image.size(), expected);
    }

    // A list scrolled away drops its requests while the workers still have them.
    void droppedRequestsAreSafe()
    {
        ProviderOfNamedPictures provider;
        provider.pictures = {{QStringLiteral("large"), jpeg(quadrants(QSize(1200, 1200)))}};
        for (int i = 0; i < 200; ++i)
            delete provider.requestImageResponse(QStringLiteral("large"), QSize(60, 60));
        QCOMPARE(askProvider(provider, address(QStringLiteral("large")), QSize(60, 60)).image.size(), QSize(60, 60));
    }
};

QTEST_MAIN(TestPictureProvider)
#include "tst_pictureprovider.moc"
