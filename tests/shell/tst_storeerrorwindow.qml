import QtQuick
import QtTest
import Kithbook

TestCase {
    name: "StoreErrorWindow"
    when: windowShown

    Component {
        id: windowComponent
        StoreErrorWindow {
            problem: "The store file is damaged."
            storePath: "/tmp/somewhere/Kithbook_2.sqlite"
        }
    }

    Component {
        id: withBackupComponent
        StoreErrorWindow {
            problem: "The store file is damaged."
            storePath: "/tmp/somewhere/Kithbook_2.sqlite"
            backups: testPersistence.backups
        }
    }

    Component {
        id: diskFullComponent
        StoreErrorWindow {
            problem: "There is not enough free space on this device."
            storePath: "/tmp/somewhere/Kithbook_2.sqlite"
            backups: testPersistence.backups
            restoreMayHelp: false
        }
    }

    SignalSpy {
        id: backupFinished
        target: testPersistence.backups
        signalName: "backupFinished"
    }

    // With a backup there, the window offers the latest and arranges its restore.
    function test_offersTheLatestBackup() {
        const none = createTemporaryObject(windowComponent, null)
        verify(!findChild(none.contentItem, "restoreButton").visible)
        none.close()

        testPersistence.backups.backUpNow()
        backupFinished.wait(10000)
        const window = createTemporaryObject(withBackupComponent, null)
        tryCompare(window, "visible", true)
        const restore = findChild(window.contentItem, "restoreButton")
        verify(restore.visible)
        verify(restore.text.startsWith("Restore the Backup of "))
        mouseClick(restore)
        compare(window.restoreProblem, "")
        verify(testPersistence.backups.scheduledRestore !== "")
        verify(!restore.visible)
        verify(findChild(window.contentItem, "restoreNote").text.startsWith("The backup replaces your notebook"))
    }

    // A full disk is not got past by a backup, which would need the same room.
    function test_noBackupOfferedWhenTheDiskIsFull() {
        testPersistence.backups.backUpNow()
        backupFinished.wait(10000)
        const window = createTemporaryObject(diskFullComponent, null)
        tryCompare(window, "visible", true)
        verify(testPersistence.backups.latestBackup)
        compare(testPersistence.backups.scheduledRestore, "")
        verify(!findChild(window.contentItem, "restoreButton").visible)
    }

    function test_showsTheFileAndQuits() {
        const window = createTemporaryObject(windowComponent, null)
        tryCompare(window, "visible", true)
        compare(findChild(window.contentItem, "storePath").text, "/tmp/somewhere/Kithbook_2.sqlite")
        const quit = findChild(window.contentItem, "quitButton")
        verify(quit)
        mouseClick(quit)
        tryCompare(window, "visible", false)
    }
}
