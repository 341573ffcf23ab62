// What the settings page says about the backups: the rows, newest first, with their day and
// size; the note under them; the question before a restore and what a restore that can't be
// arranged says. Backups are made for fixed days; the rows read the day the file is named for.
#include "settings/BackupSettingsViewModel.h"
#include "store/BackupService.h"
#include "store/StoreBackups.h"
#include "support/TestStore.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// The tests put backups in a TestStore, or leave it without any, and look at them through a
// BackupSettingsViewModel built on that store's BackupService. What a restore arranges is read
// from the service itself and not from the page's texts, so wording and effect are checked
// separately. The size table needs no store, as sizeText() is static.
class TestBackupSettings : public QObject
{
    Q_OBJECT

private:
    // Daily backups of 5 and 7 March 2026 and the store as it was before a restore on 6 March.
    static QString arrangeBackups(TestStore &store)
    {
        const StoreBackups backups(store.storePath());
        // The result is empty as soon as one step fails, so callers check it before they rely on
        // the rows.
        for (const QDate day : {QDate(2026, 3, 5), QDate(2026, 3, 7)})
            if (!backups.backUp(day).ok())
                return {};
        // 6 March lies between the two daily backups, so a list that kept the two kinds in
        // separate groups would fail the order check. QFile::copy neither makes folders nor
        // replaces a file, and either case gives the empty result.
        const QString beforeRestore = QDir(backups.folder()).filePath(u"Kithbook_2-2026-03-06-101500.sqlite"_s);
        return QFile::copy(store.storePath(), beforeRestore) ? beforeRestore : QString();
    }

    // One field of each row as text, in the rows' order. A row without that field gives an empty
    // string, so a misspelt name shows as a wrong value and not as a shorter list.
    static QStringList column(const QVariantList &rows, const QString &name)
    {
        QStringList values;
        for (const QVariant &row : rows)
            values.append(row.toMap().value(name).toString());
        return values;
    }

private slots:
    void rowsAreNewestFirstWithTheirDays()
    {
        TestStore store;
        QVERIFY(!arrangeBackups(store).isEmpty());
        BackupSettingsViewModel section(*store.controller().backups());
        const QVariantList rows = section.rows();
        QCOMPARE(column(rows, u"title"_s),
                 (QStringList{u"Saturday 7 March 2026"_s, u"Before restoring on Friday 6 March 2026"_s,
                              u"Thursday 5 March 2026"_s}));
        QCOMPARE(column(rows, u"accessibleName"_s),
                 (QStringList{u"Backup of Saturday 7 March 2026"_s, u"Before restoring on Friday 6 March 2026"_s,
                              u"Backup of Thursday 5 March 2026"_s}));
        // The exact size depends on the store file, so only the unit and a figure above zero are
        // checked here; the rounding has its own table below.
        for (const QString &size : column(rows, u"sizeText"_s))
            QVERIFY2(size.endsWith(u" KB"_s) && size != u"0 KB"_s, qPrintable(size));
        QCOMPARE(
            section.note(),
            u"Kithbook keeps a copy of your notebook from each of the last seven days, beside it in the backups folder."_s);
        QVERIFY(!section.noteIsError());
    }

    void sizes_data()
    {
        // The unit changes at 1048576 bytes. Below that whole kilobytes are shown, at least 1:
        // 1536 bytes are 1.5 KB and read 2 KB, and 1048575 bytes read 1024 KB without turning into
        // 1.0 MB. From there one decimal is shown: 3670016 / 1048576 = 3.5. Sizes past 1024 MB
        // still read in megabytes.
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing yet still a kilobyte") << qint64(0) << u"1 KB"_s;
        QTest::newRow("a few bytes") << qint64(300) << u"1 KB"_s;
        QTest::newRow("half a kilobyte rounds up") << qint64(1536) << u"2 KB"_s;
        QTest::newRow("just under a megabyte") << qint64(1048575) << u"1024 KB"_s;
        QTest::newRow("one megabyte") << qint64(1048576) << u"1.0 MB"_s;
        QTest::newRow("tenths") << qint64(3670016) << u"3.5 MB"_s;
        QTest::newRow("large") << qint64(1288490188) << u"1228.8 MB"_s;
    }

    void sizes()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(BackupSettingsViewModel::sizeText(bytes), text);
    }

    void restoreAsksThenArrangesIt()
    {
        TestStore store;
        const QString beforeRestore = arrangeBackups(store);
        QVERIFY(!beforeRestore.isEmpty());
        BackupSettingsViewModel section(*store.controller().backups());
        QSignalSpy noteChanged(&section, &BackupSettingsViewModel::noteChanged);

        // This question is replaced by the next one, and restore() below must follow the latest.
        section.askToRestore(beforeRestore);
        QCOMPARE(section.restoreQuestion(),
                 u"Restore your notebook as it was before restoring on Friday 6 March 2026?"_s);

        // Rows are newest first, so the last one is 5 March. Its path is what askToRestore() takes
        // to tell backups apart.
        const QString daily = section.rows().last().toMap().value(u"path"_s).toString();
        section.askToRestore(daily);
        QCOMPARE(section.restoreQuestion(), u"Restore the backup of Thursday 5 March 2026?"_s);
        QVERIFY(!section.restoreFailed());
        QVERIFY(section.restoreText().startsWith(u"Your notebook goes back to how it was then."_s));

        QVERIFY(section.restore());
        QCOMPARE(store.controller().backups()->scheduledRestore(), daily);
        QVERIFY(noteChanged.count() > 0);
        QCOMPARE(section.note(), u"The chosen backup replaces your notebook the next time Kithbook starts."_s);
    }

    void aBackupGoneSinceTheListWasShownIsNotRestored()
    {
        TestStore store;
        QVERIFY(!arrangeBackups(store).isEmpty());
        BackupSettingsViewModel section(*store.controller().backups());
        // The path is taken while the file still exists, as a page left open would hold it.
        const QString daily = section.rows().first().toMap().value(u"path"_s).toString();
        QVERIFY(QFile::remove(daily));

        // The missing file is noticed when the question is asked; restore() must then refuse and
        // leave nothing scheduled.
        section.askToRestore(daily);
        QVERIFY(section.restoreFailed());
        QCOMPARE(section.restoreText(), u"This backup is no longer there."_s);
        QVERIFY(!section.restore());
        QCOMPARE(store.controller().backups()->scheduledRestore(), QString());
    }

    void backingUpNowShowsItIsBusy()
    {
        TestStore store;
        BackupSettingsViewModel section(*store.controller().backups());
        QCOMPARE(section.rows().size(), 0);
        QVERIFY(section.canBackUp());
        QCOMPARE(section.backUpText(), u"Back Up Now"_s);
        // The wait further down counts only a signal sent while it runs, so the busy state is
        // checked before the event loop gets a turn.
        QSignalSpy finished(store.controller().backups(), &BackupService::backupFinished);

        section.backUpNow();
        QVERIFY(!section.canBackUp());
        QCOMPARE(section.backUpText(), u"Backing Up…"_s);
        QVERIFY(finished.wait(10000));
        QVERIFY(section.canBackUp());
        QCOMPARE(section.backUpText(), u"Back Up Now"_s);
        QCOMPARE(section.rows().size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestBackupSettings)
#include "tst_backupsettings.moc"
