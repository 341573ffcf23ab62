// The field-by-field three-way merge of a friend edited on two devices: what each side
// changed stays, the same field changed on both keeps this device's value and the other's
// beside it, and a first sync without a last synced card loses no value either.
#include "sync/CardMerge.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The common starting point of the tests. Nickname and group are left unset, and the birthday has
// a month and day but no year, so that rows can fill these in as a change.
FriendCard anna()
{
    FriendCard card;
    card.name = u"Anna Berg"_s;
    card.phone = u"+49 30 1234"_s;
    card.email = u"anna@example.org"_s;
    card.note = u"Met at the lake"_s;
    card.extras.styledNote = "{styles}";
    BirthdayComponents birthday;
    birthday.month = 4;
    birthday.day = 15;
    card.birthday = birthday;
    return card;
}

// Works on its own copy, so the caller's card stays as it was. An invalid value means "no change",
// while a valid but empty one, such as QVariant(QString()), is written and clears the field.
FriendCard with(FriendCard card, const QString &field, const QVariant &value)
{
    if (value.isValid())
        setFieldValue(card, field, value);
    return card;
}

} // namespace

// The merge is called with plain values and the tests share no state. The table goes through the
// cases for a single field, and the other two tests check that fields do not disturb each other
// and that no merged field is left out.
class TestCardMerge : public QObject
{
    Q_OBJECT

private slots:
    void fieldIsMergedAgainstTheLastSyncedCard_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("hasBase");
        // An invalid QVariant leaves the side as anna() has it.
        QTest::addColumn<QVariant>("local");
        QTest::addColumn<QVariant>("remote");
        QTest::addColumn<QVariant>("merged");
        QTest::addColumn<QVariant>("conflict"); // the server's value kept beside; invalid: none
        // True when the merged card differs from this device's, so the friend here has to be
        // updated. changesRemote says the same of the server's card, which then has to be written.
        QTest::addColumn<bool>("changesLocal");
        QTest::addColumn<bool>("changesRemote");

        // Reads differently by column: for a side it means that the field is as in the starting
        // card, for the conflict that there is none.
        const QVariant none;
        const QVariant newPhone(u"+49 30 9999"_s);
        const QVariant otherPhone(u"+49 30 5555"_s);
        QTest::newRow("changed here only")
            << u"phone"_s << true << newPhone << none << newPhone << none << false << true;
        QTest::newRow("changed there only")
            << u"phone"_s << true << none << newPhone << newPhone << none << true << false;
        // Both sides already hold the merged value, so neither has to be written and nothing
        // conflicts.
        QTest::newRow("same change on both")
            << u"phone"_s << true << newPhone << newPhone << newPhone << none << false << false;
        // This device's number wins and the server's is kept as the conflict. Only the server
        // lacks the merged value, hence false and true.
        QTest::newRow("different changes on both")
            << u"phone"_s << true << newPhone << otherPhone << newPhone << otherPhone << false << true;
        // Clearing a field counts as a change like any other: the base has an address and the
        // server an empty one, so the empty value wins over the untouched one here.
        QTest::newRow("cleared there")
            << u"email"_s << true << none << QVariant(QString()) << QVariant(QString()) << none << true << false;
        // An empty value here still beats a new one there, but the server's address is kept beside
        // it and not lost.
        QTest::newRow("cleared here, changed there")
            << u"email"_s << true << QVariant(QString()) << QVariant(u"a@b.c"_s) << QVariant(QString())
            << QVariant(u"a@b.c"_s) << false << true;
        // The year 0000 stands for a birthday without a year, and 29 February has to survive in
        // that form.
        QTest::newRow("year-less birthday there") << u"birthday"_s << true << none << QVariant(u"0000-02-29"_s)
                                                  << QVariant(u"0000-02-29"_s) << none << true << false;
        // Day and month are those of anna(), so the added year alone has to count as a change.
        QTest::newRow("year added there") << u"birthday"_s << true << none << QVariant(u"1990-04-15"_s)
                                          << QVariant(u"1990-04-15"_s) << none << true << false;
        // Another client edits the plain note: its text comes with no styles of ours.
        QTest::newRow("note changed there")
            << u"notes"_s << true << none << QVariant(QVariantList{u"Met at the sea"_s, QByteArray()})
            << QVariant(QVariantList{u"Met at the sea"_s, QByteArray()}) << none << true << false;
        // The bytes are not valid UTF-8, so a detour through text would damage them. The "\xd8"
        // escape ends before the "j", which is no hex digit.
        QTest::newRow("photo changed there")
            << u"profileImageData"_s << true << none << QVariant(QByteArray("\xff\xd8jpeg"))
            << QVariant(QByteArray("\xff\xd8jpeg")) << none << true << false;
        QTest::newRow("moved to another group here")
            << u"group"_s << true << QVariant(u"Work"_s) << none << QVariant(u"Work"_s) << none << false << true;
        // Without a base an empty field is not taken for a deletion: the side that has a value
        // gives it to the other.
        QTest::newRow("first sync: empty here")
            << u"nickname"_s << false << none << QVariant(u"Annie"_s) << QVariant(u"Annie"_s) << none << true << false;
        QTest::newRow("first sync: empty there")
            << u"nickname"_s << false << QVariant(u"Annie"_s) << none << QVariant(u"Annie"_s) << none << false << true;
        // With no base nobody can tell which number is newer, so this is treated like a change on
        // both sides.
        QTest::newRow("first sync: both given")
            << u"phone"_s << false << newPhone << otherPhone << newPhone << otherPhone << false << true;
        QTest::newRow("keep-in-touch changed there")
            << u"reminderFrequency"_s << true << none << QVariant(3) << QVariant(3) << none << true << false;
    }
    void fieldIsMergedAgainstTheLastSyncedCard()
    {
        QFETCH(QString, field);
        QFETCH(bool, hasBase);
        QFETCH(QVariant, local);
        QFETCH(QVariant, remote);
        QFETCH(QVariant, merged);
        QFETCH(QVariant, conflict);
        QFETCH(bool, changesLocal);
        QFETCH(bool, changesRemote);

        // A first sync meets the field empty on the side that does not give it.
        const FriendCard start = hasBase ? anna() : with(anna(), field, QVariant(fieldValue(anna(), field).metaType()));
        const std::optional<FriendCard> base = hasBase ? std::optional(start) : std::nullopt;
        const MergedCard result = mergeCards(base, with(start, field, local), with(start, field, remote));
        QCOMPARE(fieldValue(result.card, field), merged);
        const QList<FieldConflict> conflicts =
            conflict.isValid() ? QList<FieldConflict>{{field, conflict}} : QList<FieldConflict>{};
        // The whole list is compared, so a conflict reported for a field the row did not touch
        // fails as well.
        QCOMPARE(result.conflicts, conflicts);
        QCOMPARE(result.changesLocal, changesLocal);
        QCOMPARE(result.changesRemote, changesRemote);
    }

    void changesToDifferentFieldsBothStay()
    {
        const FriendCard base = anna();
        FriendCard here = base;
        here.phone = u"+49 30 9999"_s;
        here.extras.giftIdeas = u"Books"_s;
        FriendCard there = base;
        there.email = u"anna@berg.example"_s;
        there.groupName = u"Family"_s;
        // The merged card equals neither side: the server lacks the phone and the gift ideas, this
        // device the email and the group. Both flags must be set.
        const MergedCard result = mergeCards(base, here, there);
        QVERIFY(result.conflicts.isEmpty());
        QCOMPARE(result.card.phone, u"+49 30 9999"_s);
        QCOMPARE(result.card.extras.giftIdeas, u"Books"_s);
        QCOMPARE(result.card.email, u"anna@berg.example"_s);
        QCOMPARE(result.card.groupName, u"Family"_s);
        QVERIFY(result.changesLocal);
        QVERIFY(result.changesRemote);
    }

    // Each field's change there reaches the friend here: a field read from one place and
    // written to another would lose the other device's change without a word.
    void everyFieldTakesTheOtherDevicesChange()
    {
        const FriendCard base = anna();
        // The fields come from the merge's own list, so one added there is tested without a change
        // here.
        for (const QString &field : mergedFields()) {
            const QVariant was = fieldValue(base, field);
            QVariant changed;
            // The new value has to fit the field's type and differ from the old one, or there
            // would be no change to carry over. A field of a further type, or a text with a format
            // of its own like the birthday, needs its own branch.
            if (was.typeId() == QMetaType::Int)
                changed = was.toInt() + 1;
            else if (was.typeId() == QMetaType::QByteArray)
                changed = QByteArray("changed");
            else if (was.typeId() == QMetaType::QVariantList)
                changed = QVariantList{u"changed"_s, QByteArray("s")};
            else if (field == u"birthday"_s)
                changed = u"1970-01-02"_s;
            else
                changed = u"changed"_s;
            // This device's card is the base itself, so the server's change is the only one and
            // has to win.
            const MergedCard result = mergeCards(base, base, with(base, field, changed));
            // The field's name is the message, since a loop has no data row to tell which field
            // failed.
            QVERIFY2(result.changesLocal, qPrintable(field));
            QCOMPARE(fieldValue(result.card, field), changed);
        }
    }
};

QTEST_GUILESS_MAIN(TestCardMerge)
#include "tst_cardmerge.moc"
