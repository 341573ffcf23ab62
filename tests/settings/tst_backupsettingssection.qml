import QtQuick
import QtQuick.Controls
import QtTest
import Kithbook

// The settings page's backups section alone, over the test's own store: a backup made now
// shows up, and choosing one arranges its restore for the next start.
Item {
    id: host
    width: 390
    height: 844

    Component {
        id: sectionComponent
        BackupSettingsSection {
            width: host.width
            service: testPersistence.backups
            quitsAfterRestore: false
        }
    }

    SignalSpy {
        id: finished
        target: testPersistence.backups
        signalName: "backupFinished"
    }

    Component {
        id: arrangedSpy
        SignalSpy { signalName: "restoreArranged" }
    }

    TestCase {
        name: "BackupSettingsSection"
        when: windowShown

        // On the narrowest phone the backup's date and the restore dialog's title are whole.
        function test_datesAndTheRestoreTitleAreWholeAt320() {
            host.width = 320
            const section = createTemporaryObject(sectionComponent, host)
            mouseClick(findChild(section, "backUpNow"))
            finished.wait(10000)
            const row = findChild(section, "backup0")
            const title = findChild(row, "backupTitle")
            waitForItemPolished(row)
            verify(!title.truncated)
            verify(title.mapToItem(row, 0, title.height).y <= row.height)

            mouseClick(row)
            const dialog = findChild(section, "confirmRestore")
            tryCompare(dialog, "opened", true)
            const heading = dialog.header
            verify(!heading.truncated)
            compare(heading.height, heading.implicitHeight)
            const box = heading.mapToItem(host, 0, 0, heading.width, heading.height)
            verify(box.x >= 0 && box.x + box.width <= 320, JSON.stringify(box))
            dialog.reject()
            tryCompare(dialog, "visible", false)
            host.width = 390
        }

        function test_backUpNowThenRestore() {
            const section = createTemporaryObject(sectionComponent, host)
            verify(section)
            const arranged = createTemporaryObject(arrangedSpy, host, {target: section})
            verify(findChild(section, "backupNote").text.startsWith("Kithbook keeps a copy"))

            mouseClick(findChild(section, "backUpNow"))
            finished.wait(10000)
            compare(testPersistence.backups.error, "")
            compare(findChild(section, "backup1"), null)
            const row = findChild(section, "backup0")
            verify(row)
            const today = new Date().toLocaleDateString(Qt.locale(), "dddd d MMMM yyyy")
            compare(row.Accessible.name, "Backup of " + today)

            mouseClick(row)
            const dialog = findChild(section, "confirmRestore")
            tryCompare(dialog, "opened", true)
            compare(dialog.title, "Restore the backup of " + today + "?")
            mouseClick(findChild(dialog.footer, "restoreAndQuit"))
            tryCompare(arranged, "count", 1)
            verify(testPersistence.backups.scheduledRestore.endsWith(".sqlite"))
            compare(findChild(section, "backupNote").text,
                    "The chosen backup replaces your notebook the next time Kithbook starts.")
        }
    }
}
