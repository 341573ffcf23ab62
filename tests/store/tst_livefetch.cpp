/*
 * Edits contacts through an ObjectContext and checks that a LiveFetchModel on the same context
 * reports the edits as inserted, moved and removed rows. ViewMirror applies those reports to a
 * list of its own, which two of the tests compare with the expected names. After editing, the
 * tests let the event loop run before they compare. The last test does this with random edits and
 * adds a fresh fetch as a third list.
 */
#include "store/ContactEntity.h"
#include "store/GroupEntity.h"
#include "store/LiveFetchModel.h"
#include "support/TestStore.h"

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

namespace {
QStringList namesOf(const LiveFetchModel &model)
{
    QStringList names;
    for (ManagedObject *record : model.records())
        names.append(static_cast<ContactEntity *>(record)->name());
    return names;
}

// Follows the model's change reports and applies them to its own list of records, the
// way a list view would, so that wrong reports show up as a wrong list.
class ViewMirror : public QObject
{
public:
    // The starting copy and the connections are made together, before the event loop can run
    // again, so no report falls between them.
    explicit ViewMirror(LiveFetchModel &model) : m_model(model), rows(model.records())
    {
        // Rows go in from first to last, so each index fits the list as it stands: with first 1
        // and last 2, row 1 is in place before row 2 is inserted. The model must already hold the
        // new rows when it emits rowsInserted.
        connect(&model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
            for (int row = first; row <= last; ++row)
                rows.insert(row,
                            m_model.data(m_model.index(row), RecordListModel::RecordRole).value<ManagedObject *>());
        });
        connect(&model, &QAbstractItemModel::rowsRemoved, this,
                [this](const QModelIndex &, int first, int last) { rows.remove(first, last - first + 1); });
        connect(&model, &QAbstractItemModel::rowsMoved, this,
                [this](const QModelIndex &, int from, int, const QModelIndex &, int to) {
                    // Qt counts the target before the row is taken out, while QList::move wants
                    // the final index. Moving row 0 behind the last of five rows reports 5 and
                    // needs 4; moving row 3 up to 1 stays 1. A move is taken to be of a single
                    // row.
                    rows.move(from, from < to ? to - 1 : to);
                });
        connect(&model, &QAbstractItemModel::modelReset, this, [this] {
            // Counted because a reset copies the model's list and so would hide earlier wrong
            // reports; the tests that use a mirror require zero.
            ++resets;
            rows = m_model.records();
        });
    }
    QStringList names() const
    {
        QStringList names;
        for (ManagedObject *record : rows)
            names.append(static_cast<ContactEntity *>(record)->name());
        return names;
    }

    LiveFetchModel &m_model;
    QList<ManagedObject *> rows;
    int resets = 0;
};
} // namespace

class TestLiveFetch : public QObject
{
    Q_OBJECT

private slots:
    void followsInsertsRenamesAndDeletionsRowByRow();
    void followsOnlyItsGroup();
    void staysCorrectThroughRandomEdits();
};

void TestLiveFetch::followsInsertsRenamesAndDeletionsRowByRow()
{
    TestStore store;
    ObjectContext &context = store.context();
    for (const char *name : {"Anna", "Ben", "Cleo", "Dan"})
        context.insertContact()->setName(QString::fromLatin1(name));
    LiveFetchModel model(&context, FetchRequest::all<ContactEntity>(ContactEntity::Name));
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    ViewMirror view(model);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QCOMPARE(namesOf(model), (QStringList{"Anna", "Ben", "Cleo", "Dan"}));

    // The contact is inserted unnamed and named in the same turn. A single insert at row 1,
    // between Anna and Ben, shows that it was placed by its name.
    context.insertContact()->setName(QStringLiteral("Bea"));
    QTRY_COMPARE(inserted.count(), 1);
    QCOMPARE(inserted[0][1].toInt(), 1);
    QCOMPARE(view.names(), (QStringList{"Anna", "Bea", "Ben", "Cleo", "Dan"}));

    // Renaming the first friend to sort last is one move, not a cascade.
    static_cast<ContactEntity *>(model.recordAt(0))->setName(QStringLiteral("Zoe"));
    QTRY_COMPARE(moved.count(), 1);
    QCOMPARE(view.names(), (QStringList{"Bea", "Ben", "Cleo", "Dan", "Zoe"}));

    context.remove(model.recordAt(2));
    QTRY_COMPARE(removed.count(), 1);
    QCOMPARE(view.names(), (QStringList{"Bea", "Ben", "Dan", "Zoe"}));
    QCOMPARE(view.resets, 0);
    QCOMPARE(model.count(), 4);
}

void TestLiveFetch::followsOnlyItsGroup()
{
    TestStore store;
    ObjectContext &context = store.context();
    GroupEntity *family = context.insertGroup();
    GroupEntity *work = context.insertGroup();
    ContactEntity *anna = context.insertContact();
    anna->setName(QStringLiteral("Anna"));
    anna->setGroup(family);
    LiveFetchModel members(&context, FetchRequest::friendsInGroup(family, ContactEntity::Name));
    QSignalSpy countChanged(&members, &LiveFetchModel::countChanged);
    QCOMPARE(members.count(), 1);

    anna->setGroup(work);
    QTRY_COMPARE(members.count(), 0);
    ContactEntity *ben = context.insertContact();
    ben->setName(QStringLiteral("Ben"));
    ben->setGroup(family);
    QTRY_COMPARE(members.count(), 1);
    QCOMPARE(members.recordAt(0), ben);
    // Anna leaving takes the count from 1 to 0 and Ben joining from 0 to 1. Ben's insertion before
    // he has a group must add no third signal.
    QCOMPARE(countChanged.count(), 2);
}

void TestLiveFetch::staysCorrectThroughRandomEdits()
{
    TestStore store;
    ObjectContext &context = store.context();
    // The fixed seed gives the same sequence of edits on every run, so a failure can be repeated.
    QRandomGenerator random(20261213);
    const auto randomName = [&random] {
        return QString(QChar(u'A' + random.bounded(26))) + QString::number(random.bounded(1000));
    };
    for (int i = 0; i < 200; ++i)
        context.insertContact()->setName(randomName());
    LiveFetchModel model(&context, FetchRequest::all<ContactEntity>(ContactEntity::Name));
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    ViewMirror view(model);

    for (int round = 0; round < 60; ++round) {
        // A few edits per turn of the event loop, as a screen makes them.
        for (int edit = 0; edit < 1 + random.bounded(4); ++edit) {
            // The loop draws its limit anew before each edit, which gives one to four edits a
            // round. An empty model has no row to rename or remove, so it turns every kind into an
            // insert.
            const int kind = random.bounded(3);
            if (kind == 0 || model.count() == 0)
                context.insertContact()->setName(randomName());
            else if (kind == 1)
                static_cast<ContactEntity *>(model.recordAt(random.bounded(model.count())))->setName(randomName());
            else
                context.remove(model.recordAt(random.bounded(model.count())));
        }
        // Lets pending reports reach the mirror before the three lists are compared.
        QTest::qWait(0);
        QCoreApplication::processEvents();
        const QStringList expected =
            namesOf(model); // the model's own list must equal a fresh fetch and the mirrored view
        QStringList fetched;
        for (ManagedObject *record : context.fetch(model.request()))
            fetched.append(static_cast<ContactEntity *>(record)->name());
        QCOMPARE(expected, fetched);
        QCOMPARE(view.names(), fetched);
    }
    QCOMPARE(view.resets, 0);
}

QTEST_GUILESS_MAIN(TestLiveFetch)
#include "tst_livefetch.moc"
