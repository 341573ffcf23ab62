// The contact picker's list: entries by display name, narrowed by the search text.
#include "VCardFiles.h"
#include "friends/AddressBook.h"
#include "friends/AddressBookFilterModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

// Checks the filter model against one address book that initTestCase loads once for the other
// tests, which depend on it. They give it to a filter model of their own, so a search text left by
// one test cannot reach the next. What the list shows is read back through shown(), which asks the
// model row by row for display names, as a view would. followsTheAddressBook loads a book of its
// own, because it replaces the entries while the model is attached.
class TestAddressBookFilter : public QObject
{
    Q_OBJECT

private:
    // Declared before m_book, so the book is destroyed first.
    VCardFiles m_files;
    AddressBook m_book;

    static QStringList shown(const AddressBookFilterModel &model)
    {
        QStringList names;
        for (int row = 0; row < model.rowCount(); ++row)
            names.append(model.data(model.index(row), AddressBookFilterModel::DisplayNameRole).toString());
        return names;
    }

private slots:
    void initTestCase()
    {
        // The expected orders below hold for this locale, whatever the machine's own is, so it is
        // set before the book loads.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        QVERIFY(m_files.isValid());
        m_book.setSource(m_files.write(crlf(card("FN:Joanne Smith\n") + card("N:Lee;Anna;;;\n")
                                            + card("FN:HANNAH\nPHOTO;ENCODING=b:AAAA\n") + card("FN:Bob\n")
                                            + card("FN:Zoë Anand\n"))));
        // Loading can outlast setSource, so the test runs the event loop until it ends.
        QTRY_VERIFY(!m_book.isLoading());
        QCOMPARE(m_book.count(), 5);
    }

    void listsEveryEntryByDisplayName()
    {
        AddressBookFilterModel model;
        QAbstractItemModelTester tester(&model);
        model.setAddressBook(&m_book);
        // Sorted, not in file order: Joanne Smith is the first card but the fourth row. Anna Lee's
        // card has no FN, so her display name comes from N, given name first.
        QCOMPARE(shown(model), (QStringList{"Anna Lee", "Bob", "HANNAH", "Joanne Smith", u"Zoë Anand"_qs}));
        QCOMPARE(model.data(model.index(2), AddressBookFilterModel::HasPhotoRole), QVariant(true));
        QCOMPARE(model.data(model.index(1), AddressBookFilterModel::HasPhotoRole), QVariant(false));
    }

    void searchNarrowsIgnoringCase_data()
    {
        QTest::addColumn<QStringList>("keystrokes");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("one letter")
            << QStringList{"a"} << QStringList{"Anna Lee", "HANNAH", "Joanne Smith", u"Zoë Anand"_qs};
        // Zoë Anand matches "an" but not "ann", so the last keystroke drops that row.
        QTest::newRow("typing on narrows")
            << QStringList{"a", "an", "ann"} << QStringList{"Anna Lee", "HANNAH", "Joanne Smith"};
        QTest::newRow("deleting widens again")
            << QStringList{"an", "ann", "an"} << QStringList{"Anna Lee", "HANNAH", "Joanne Smith", u"Zoë Anand"_qs};
        // The space in the middle counts: the match runs from the end of "Joanne" into "Smith", so
        // the name is searched as one string.
        QTest::newRow("inside and across words") << QStringList{"e s"} << QStringList{"Joanne Smith"};
        QTest::newRow("spaces around are ignored") << QStringList{"  bob "} << QStringList{"Bob"};
        QTest::newRow("no match") << QStringList{"xyz"} << QStringList{};
        QTest::newRow("cleared")
            << QStringList{"xyz", ""} << QStringList{"Anna Lee", "Bob", "HANNAH", "Joanne Smith", u"Zoë Anand"_qs};
        QTest::newRow("accented letters") << QStringList{u"ZOË"_qs} << QStringList{u"Zoë Anand"_qs};
    }

    void searchNarrowsIgnoringCase()
    {
        QFETCH(QStringList, keystrokes);
        QFETCH(QStringList, expected);

        AddressBookFilterModel model;
        QAbstractItemModelTester tester(&model);
        model.setAddressBook(&m_book);
        // One model takes all the keystrokes, so each list grows out of the one before, and the
        // tester watches the row changes in between.
        for (const QString &text : keystrokes)
            model.setSearchText(text);
        QCOMPARE(shown(model), expected);
        QCOMPARE(model.property("count").toInt(), expected.size());
    }

    void aRowGivesExactlyItsEntry()
    {
        AddressBookFilterModel model;
        model.setAddressBook(&m_book);
        model.setSearchText(QStringLiteral("lee"));
        QCOMPARE(model.rowCount(), 1);
        const AddressBookEntry &entry = model.entryAt(0);
        QCOMPARE(entry.givenName, u"Anna"_qs);
        QCOMPARE(entry.familyName, u"Lee"_qs);
        // The row is a place in the narrowed list, while EntryIndexRole gives the place in the
        // book's own entries.
        const int index = model.data(model.index(0), AddressBookFilterModel::EntryIndexRole).toInt();
        QCOMPARE(m_book.entries().at(index).givenName, u"Anna"_qs);
    }

    void followsTheAddressBook()
    {
        AddressBook book;
        AddressBookFilterModel model;
        QAbstractItemModelTester tester(&model);
        // Listens before the book is attached, so a needless signal for the empty book or the
        // search text would break the count of one below.
        QSignalSpy count(&model, &AddressBookFilterModel::countChanged);
        model.setAddressBook(&book);
        model.setSearchText(QStringLiteral("o"));
        book.setSource(m_files.write(crlf(card("FN:Otto\n") + card("FN:Ida\n"))));
        QTRY_COMPARE(shown(model), QStringList{"Otto"});
        QCOMPARE(count.count(), 1);
        // No file was written under this name, so the load fails and the list must empty, which is
        // the second change of count.
        book.setSource(m_files.folder() + QStringLiteral("/gone.vcf"));
        QTRY_VERIFY(!book.isLoading());
        QCOMPARE(shown(model), QStringList{});
        QCOMPARE(count.count(), 2);
    }
};

QTEST_GUILESS_MAIN(TestAddressBookFilter)
#include "tst_addressbookfilter.moc"
