// The photos the contact picker's rows show: each row's address names exactly its entry's
// photo, only while the address book holds its entries, and the image provider answers it
// with the picture cut to a circle of the size asked for, off the GUI thread.
#include "VCardFiles.h"
#include "friends/AddressBook.h"
#include "friends/AddressBookFilterModel.h"
#include "friends/AddressBookPhotoProvider.h"
#include "platform/addressbook/AddressBookPhotos.h"
#include "support/ProviderAnswer.h"
#include "support/TestPictures.h"

#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

QByteArray photoLine(const QByteArray &picture)
{
    return folded("PHOTO;ENCODING=b;TYPE=JPEG:" + picture.toBase64()) + "\n";
}

// What the engine asks the provider for when an Image shows `address`.
QString idOf(const QUrl &address)
{
    return address.path().mid(1);
}

// The provider's answer for `address` at `size`: the picture, or the error text.
std::pair<QImage, QString> requestPhoto(AddressBookPhotoProvider &provider, const QUrl &address, QSize size)
{
    const ProviderAnswer answer = askProvider(provider, address, size);
    return {answer.error.isEmpty() ? answer.image : QImage(), answer.error};
}

} // namespace

class TestAddressBookPhotos : public QObject
{
    Q_OBJECT

private slots:
    void rowsAddressTheirOwnPhotos()
    {
        VCardFiles files;
        const QByteArray carlsPhoto = testpictures::jpeg(testpictures::quadrants({40, 40}));
        AddressBook book;
        book.setSource(
            files.write(crlf(card("FN:Carl\n" + photoLine(carlsPhoto)) + card("FN:Anna\n")
                             + card("FN:Bea\n" + photoLine(testpictures::png(testpictures::scene({30, 20})))))));
        QTRY_VERIFY(!book.isLoading());
        AddressBookFilterModel list;
        list.setAddressBook(&book);
        const auto addressOf = [&](int row) {
            return list.data(list.index(row), AddressBookFilterModel::PhotoAddressRole).toUrl();
        };
        QCOMPARE(addressOf(0), QUrl()); // Anna has none
        for (int row : {1, 2}) {
            const QUrl address = addressOf(row);
            QCOMPARE(address.scheme(), u"image"_s);
            QCOMPARE(address.host(), u"addressbook"_s);
            const PhotoReference photo = addressBookPhotos::find(idOf(address));
            QCOMPARE(photo, list.entryAt(row).photo);
        }
        // Narrowed by a search, a row still addresses its own entry's photo.
        list.setSearchText(u"car"_s);
        QCOMPARE(list.rowCount(), 1);
        QCOMPARE(addressBookPhotos::find(idOf(addressOf(0))).data(), carlsPhoto);
    }

    void addressesEndWithTheirEntries()
    {
        VCardFiles files;
        auto book = std::make_unique<AddressBook>();
        const QString path =
            files.write(crlf(card("FN:Carl\n" + photoLine(testpictures::jpeg(testpictures::scene({20, 20}))))));
        book->setSource(path);
        QTRY_VERIFY(!book->isLoading());
        const QString first = idOf(book->photoAddress(0));
        QVERIFY(!addressBookPhotos::find(first).isNull());
        // Read again, the entries are new and so are their addresses.
        book->reload();
        QTRY_VERIFY(!book->isLoading());
        QVERIFY(addressBookPhotos::find(first).isNull());
        const QString second = idOf(book->photoAddress(0));
        QVERIFY(second != first);
        QVERIFY(!addressBookPhotos::find(second).isNull());
        book.reset();
        QVERIFY(addressBookPhotos::find(second).isNull());
        for (const QString &id : {u""_s, u"/"_s, u"x/0"_s, u"1/x"_s, u"999999/0"_s, u"1/-1"_s})
            QVERIFY2(addressBookPhotos::find(id).isNull(), qPrintable(id));
    }

    void providerCutsThePhotoToACircle()
    {
        VCardFiles files;
        AddressBook book;
        book.setSource(
            files.write(crlf(card("FN:Anna\n" + photoLine(testpictures::jpeg(testpictures::quadrants({400, 200}))))
                             + card("FN:Bob\n" + photoLine("not a picture")))));
        QTRY_VERIFY(!book.isLoading());
        AddressBookPhotoProvider provider;
        const auto [anna, annaError] = requestPhoto(provider, book.photoAddress(0), QSize(80, 80));
        QCOMPARE(annaError, QString());
        QCOMPARE(anna.size(), QSize(80, 80));
        QCOMPARE(qAlpha(anna.pixel(1, 1)), 0);     // outside the circle
        QCOMPARE(qAlpha(anna.pixel(40, 40)), 255); // inside it
        const auto [bob, bobError] = requestPhoto(provider, book.photoAddress(1), QSize(80, 80));
        QVERIFY(bob.isNull());
        QVERIFY(!bobError.isEmpty());
    }
};

QTEST_MAIN(TestAddressBookPhotos)
#include "tst_addressbookphotos.moc"
