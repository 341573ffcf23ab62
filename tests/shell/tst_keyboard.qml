import QtQuick
import QtQuick.Controls
import QtTest
import Kithbook

// The app with the keyboard alone: sheets, alerts and the side menu take the keyboard and
// keep Tab inside them until Escape closes them as their Cancel would; Tab goes through a
// list's rows in the list's order; the walkthrough's pages off screen are out of reach; and
// a ring shows where the keyboard is, only when the keyboard put it there.
Item {
    id: host
    width: 390
    height: 844

    Component {
        id: appComponent
        Item {
            anchors.fill: parent
            property alias content: content
            property alias sheetHost: sheetHost
            property alias ring: ring
            ContentView { id: content; anchors.fill: parent }
            SheetHost { id: sheetHost }
            FocusRing { id: ring }
        }
    }
    Component {
        id: alertComponent
        ConfirmationAlert {
            property int confirmations: 0
            property int rejections: 0
            title: "Delete group?"
            onConfirmed: confirmations++
            onRejected: rejections++
        }
    }
    Component {
        id: onboardingComponent
        OnboardingView { anchors.fill: parent }
    }

    TestCase {
        name: "Keyboard"
        when: windowShown

        function init() {
            testStore.reset()
        }
        function cleanup() {
            // Nothing of one test's popups is left over for the next.
            Navigation.dismissSheet()
        }

        function focused() { return host.Window.activeFocusItem }
        function isInside(item, container) {
            for (let up = item; up; up = up.parent)
                if (up === container)
                    return true
            return false
        }
        // Tabs `count` times, and the texts of the controls the focus went to.
        function tabThrough(count, shift) {
            const seen = []
            for (let i = 0; i < count; ++i) {
                // Shift+Tab comes as Backtab from a real keyboard.
                keyClick(shift ? Qt.Key_Backtab : Qt.Key_Tab, shift ? Qt.ShiftModifier : Qt.NoModifier)
                const item = focused()
                seen.push(item ? (item.text || item.Accessible.name || item.objectName || String(item)) : "nothing")
            }
            return seen
        }
        function openedApp() {
            const app = createTemporaryObject(appComponent, host)
            tryVerify(() => findChild(app.content, "menuButton") !== null)
            return app
        }

        function test_sheetTakesTheKeyboardKeepsTabAndCancelsOnEscape() {
            const app = openedApp()
            findChild(app.content, "addGroupButton").forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Space)
            tryCompare(app.sheetHost, "opened", true)
            const sheet = app.sheetHost.topSheet
            const inside = sheet.contentItem.parent
            verify(isInside(focused(), inside), "the sheet has the keyboard")
            for (let i = 0; i < 12; ++i) {
                keyClick(Qt.Key_Tab)
                verify(isInside(focused(), inside), "Tab " + (i + 1) + " stays in the sheet, on " + focused())
            }
            for (let i = 0; i < 4; ++i) {
                keyClick(Qt.Key_Backtab, Qt.ShiftModifier)
                verify(isInside(focused(), inside), "Shift+Tab stays in the sheet")
            }
            compare(sheet.title, "Add Group")
            // Typed, then Escape: the sheet goes and nothing is kept.
            findChild(sheet.content, "groupNameField").forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_F)
            keyClick(Qt.Key_Escape)
            tryCompare(app.sheetHost, "shown", false)
            compare(testStore.groupCount(), 0)
        }

        function test_returnSavesFromTheSheetsConfirmingButton() {
            const app = openedApp()
            Navigation.presentSheet(Qt.createComponent("qrc:/qt/qml/Kithbook/AddGroupView.qml"), {nextGroupOrder: 0})
            const sheet = app.sheetHost
            tryCompare(sheet, "opened", true)
            findChild(sheet.current, "groupNameField").forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_F)
            findChild(sheet.current, "confirmButton").forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Return)
            tryCompare(sheet, "shown", false)
            compare(testStore.groupCount(), 1)
        }

        function test_alertTakesTheKeyboardAndEscapeIsCancel() {
            const alert = createTemporaryObject(alertComponent, host)
            alert.open()
            tryCompare(alert, "opened", true)
            const inside = alert.contentItem.parent
            verify(isInside(focused(), inside))
            for (let i = 0; i < 6; ++i) {
                keyClick(Qt.Key_Tab)
                verify(isInside(focused(), inside), "Tab stays in the alert")
            }
            keyClick(Qt.Key_Escape)
            tryCompare(alert, "visible", false)
            compare(alert.rejections, 1)
            compare(alert.confirmations, 0)
        }

        function test_sideMenuTakesTheKeyboardAndEscapeClosesIt() {
            const app = openedApp()
            findChild(app.content, "menuButton").forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Return)
            verify(app.content.isShowingMenu)
            const menu = findChild(app.content, "sideMenu")
            tryVerify(() => isInside(focused(), menu), 2000, "the menu has the keyboard")
            compare(focused().text, "Search friends")
            const seen = tabThrough(6)
            compare(seen, ["Upcoming birthdays", "Rate this app", "Feedback & suggestions",
                           "Share this app", "Settings", "Search friends"])
            compare(tabThrough(1, true), ["Settings"])
            keyClick(Qt.Key_Escape)
            verify(!app.content.isShowingMenu)
            // Back where it was opened from.
            compare(focused(), findChild(app.content, "menuButton"))
        }

        function test_tabGoesThroughTheRowsInOrder() {
            // Made in an order of their own, listed by name.
            for (const name of ["Dora", "Bea", "Anna", "Carl", "Emil", "Fritz", "Gabi", "Hans", "Ida", "Jan", "Karl", "Lena", "Mia"])
                testStore.addGroup(name, "Blue", 0)
            verify(testStore.save())
            const app = openedApp()
            const list = findChild(app.content, "groupList")
            tryCompare(list, "count", 13)
            // Scrolled down and back, so the list has made and reused rows out of order.
            list.positionViewAtEnd()
            list.positionViewAtBeginning()
            findChild(app.content, "menuButton").forceActiveFocus(Qt.TabFocusReason)
            const seen = tabThrough(14).filter(text => text.length <= 5)
            compare(seen, ["Anna", "Bea", "Carl", "Dora", "Emil", "Fritz", "Gabi", "Hans", "Ida", "Jan", "Karl", "Lena", "Mia"])
            // Every row the keyboard is on is on screen.
            const row = focused()
            const place = row.mapToItem(list, 0, 0)
            verify(place.y >= 0 && place.y + row.height <= list.height + 1, "the focused row is scrolled into view")
            // Back up from the first control after the list: the last row.
            compare(tabThrough(1), ["Search friends"])
            compare(tabThrough(2, true), ["Mia", "Lena"])
        }

        function test_walkthroughTabsOnlyThroughThePageShown() {
            const view = createTemporaryObject(onboardingComponent, host)
            const seen = tabThrough(6)
            for (const text of seen)
                verify(text === "Continue" || text === "nothing" || text.indexOf("QQuick") === 0, "reached " + text)
            keyClick(Qt.Key_Return)
            tryCompare(view.viewModel, "selectedTab", 1)
            // The keyboard follows to the next page's button.
            const pages = findChild(view, "onboardingPages")
            verify(isInside(focused(), pages.currentItem), "the focus is on the page shown")
        }

        function test_focusRingShowsWhereTheKeyboardIsOnly() {
            const app = openedApp()
            const menuButton = findChild(app.content, "menuButton")
            const addButton = findChild(app.content, "addGroupButton")
            addButton.forceActiveFocus(Qt.TabFocusReason)
            compare(app.ring.shownOn, addButton)
            // A tap shows no ring.
            mouseClick(menuButton)
            compare(app.ring.shownOn, null)
        }
    }
}
