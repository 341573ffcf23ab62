// Which map settings are kept: the texts the map services can use, and what the field says
// about the others.
#include "settings/MapAddressCheck.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// The messages as the user reads them, spelled out so that a changed wording in MapAddressCheck
// fails the test. An empty string in the table stands for no problem.
const QString kNotAnAddress = QStringLiteral("Enter a web address starting with https://");
const QString kNoPlaceholders = QStringLiteral("The address needs {z}, {x} and {y} in it.");
const QString kOtherPlaceholder =
    QStringLiteral("Only {z}, {x} and {y} are filled in: write the rest of the address out.");

} // namespace

// problem() runs once for each row of problem_data(), with a new check each time.
// resultFollowsTextAndKind() keeps a single check and changes it, to see that the answer and its
// signal keep up.
class TestMapAddressCheck : public QObject
{
    Q_OBJECT

private slots:
    void problem_data()
    {
        QTest::addColumn<MapAddressCheck::Kind>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("problem");
        // The kind decides the rules: a service address needs http or https and a host, a tile
        // address needs the three placeholders as well, and a credit passes even when empty.
        const auto service = MapAddressCheck::ServiceAddress;
        const auto tiles = MapAddressCheck::TileAddress;
        const auto credit = MapAddressCheck::Credit;
        QTest::newRow("geocoder, https") << service << "https://nominatim.openstreetmap.org" << QString();
        QTest::newRow("geocoder, http with port and path") << service << "http://localhost:8080/geo/" << QString();
        QTest::newRow("geocoder, capital scheme") << service << "HTTPS://Example.org" << QString();
        // Blanks around the address do no harm because they are trimmed; a space inside still
        // makes it unusable, as a later row shows.
        QTest::newRow("geocoder, spaces around") << service << "  https://example.org \n" << QString();
        QTest::newRow("geocoder, empty") << service << "" << kNotAnAddress;
        QTest::newRow("geocoder, spaces only") << service << "   " << kNotAnAddress;
        QTest::newRow("geocoder, no scheme") << service << "example.org" << kNotAnAddress;
        QTest::newRow("geocoder, scheme only") << service << "https://" << kNotAnAddress;
        // The third slash leaves the host empty and makes /search the path.
        QTest::newRow("geocoder, no host") << service << "https:///search" << kNotAnAddress;
        QTest::newRow("geocoder, local file") << service << "file:///etc/passwd" << kNotAnAddress;
        QTest::newRow("geocoder, script") << service << "javascript:alert(1)" << kNotAnAddress;
        QTest::newRow("geocoder, other scheme") << service << "ftp://example.org" << kNotAnAddress;
        QTest::newRow("geocoder, space inside") << service << "https://exa mple.org" << kNotAnAddress;
        QTest::newRow("tiles, openstreetmap") << tiles << "https://tile.openstreetmap.org/{z}/{x}/{y}.png" << QString();
        QTest::newRow("tiles, placeholders in query")
            << tiles << "https://t.example.org/t?z={z}&x={x}&y={y}" << QString();
        // Placeholders may stand in the path, the query or the host.
        QTest::newRow("tiles, zoom in host") << tiles << "https://{z}.example.org/{x}/{y}" << QString();
        QTest::newRow("tiles, none") << tiles << "https://tiles.example.org/a.png" << kNoPlaceholders;
        QTest::newRow("tiles, y missing") << tiles << "https://tiles.example.org/{z}/{x}.png" << kNoPlaceholders;
        // Capitals make these different placeholders. {z}, {x} and {y} are absent too, so both
        // messages would fit, and the one about other placeholders wins.
        QTest::newRow("tiles, capital placeholders")
            << tiles << "https://tiles.example.org/{Z}/{X}/{Y}.png" << kOtherPlaceholder;
        QTest::newRow("tiles, server letter")
            << tiles << "https://{s}.tile.example.org/{z}/{x}/{y}.png" << kOtherPlaceholder;
        // All three placeholders are there, but the address itself is judged first, so the message
        // is about the missing scheme.
        QTest::newRow("tiles, not an address") << tiles << "tiles/{z}/{x}/{y}.png" << kNotAnAddress;
        QTest::newRow("tiles, local file") << tiles << "file:///tiles/{z}/{x}/{y}.png" << kNotAnAddress;
        QTest::newRow("credit, any text") << credit << "© OpenStreetMap contributors" << QString();
        QTest::newRow("credit, empty") << credit << "" << QString();
    }

    void problem()
    {
        QFETCH(MapAddressCheck::Kind, kind);
        QFETCH(QString, text);
        QFETCH(QString, problem);
        MapAddressCheck check;
        check.setKind(kind);
        check.setText(text);
        QCOMPARE(check.problem(), problem);
        // This holds for rows with a problem as well: usableText() is the trimmed text and is not
        // emptied, so code that keeps a setting has to look at problem() first.
        QCOMPARE(check.usableText(), text.trimmed());
    }

    // The field's message follows both what is typed and which setting it is.
    void resultFollowsTextAndKind()
    {
        MapAddressCheck check;
        QSignalSpy changes(&check, &MapAddressCheck::resultChanged);
        // Until a kind is set, a new check asks for no placeholders, so this address passes and
        // turns into a problem only when the kind becomes tiles.
        check.setText(QStringLiteral("https://tiles.example.org/a.png"));
        QCOMPARE(check.problem(), QString());
        check.setKind(MapAddressCheck::TileAddress);
        QCOMPARE(check.problem(), kNoPlaceholders);
        check.setText(QStringLiteral("https://tiles.example.org/{z}/{x}/{y}.png"));
        QCOMPARE(check.problem(), QString());
        // Two calls of setText() and one of setKind() give three signals in all, though the first
        // left problem() empty as it was.
        QCOMPARE(changes.size(), 3);
        // Setting the text it already has must send nothing, or a field bound both ways could go
        // on updating itself.
        check.setText(check.text());
        QCOMPARE(changes.size(), 3);
    }
};

QTEST_GUILESS_MAIN(TestMapAddressCheck)
#include "tst_mapaddresscheck.moc"
