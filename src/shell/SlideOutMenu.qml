import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kithbook

// The side menu: finding friends (search and upcoming birthdays, as sheets over the menu,
// which stays open under them), rating, feedback and sharing the app, and the settings.
// A swipe towards the leading edge closes it. It takes the keyboard when it opens: Tab goes
// round its rows only, and Escape closes it.
FocusScope {
    id: menu
    objectName: "slideOutMenu"

    readonly property Settings settings: AppEnvironment.settings

    signal closeRequested()

    Component.onCompleted: firstRow.forceActiveFocus()
    Keys.onEscapePressed: closeRequested()

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    Flickable {
        anchors.fill: parent
        contentHeight: form.implicitHeight + 32
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: form
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 20

            Label {
                Layout.topMargin: 24
                text: qsTr("Kithbook")
                color: Theme.text
                font.pixelSize: 28
                font.weight: Font.Bold
                Accessible.role: Accessible.Heading
            }

            FormSection {
                MenuRow {
                    id: firstRow
                    objectName: "searchFriendsRow"
                    KeyNavigation.backtab: lastRow
                    symbol: "magnifyingglass"
                    tint: ColorTable.colorNamed("Gray", Theme.secondaryText)
                    text: qsTr("Search friends")
                    onClicked: Navigation.showSearch()
                }
                MenuRow {
                    objectName: "upcomingBirthdaysRow"
                    symbol: "gift.fill"
                    tint: ColorTable.colorNamed("Red", Theme.destructive)
                    text: qsTr("Upcoming birthdays")
                    onClicked: Navigation.showUpcomingBirthdays()
                }
            }

            FormSection {
                MenuRow {
                    objectName: "rateRow"
                    symbol: "star.fill"
                    tint: ColorTable.colorNamed("Yellow", Theme.accent)
                    text: qsTr("Rate this app")
                    onClicked: AppEnvironment.handOffs.openWebPage(menu.settings.storePageAddress)
                }
                MenuRow {
                    objectName: "feedbackRow"
                    symbol: "text.bubble.fill"
                    tint: ColorTable.colorNamed("Green", Theme.accent)
                    text: qsTr("Feedback & suggestions")
                    onClicked: AppEnvironment.handOffs.openWebPage(menu.settings.feedbackFormAddress)
                }
                MenuRow {
                    objectName: "shareRow"
                    symbol: "square.and.arrow.up"
                    tint: ColorTable.colorNamed("Blue", Theme.accent)
                    text: qsTr("Share this app")
                    onClicked: {
                        shareSheet.items = [menu.settings.storePageAddress]
                        shareSheet.open()
                    }
                }
            }

            FormSection {
                MenuRow {
                    id: lastRow
                    objectName: "settingsRow"
                    KeyNavigation.tab: firstRow
                    symbol: "gearshape.fill"
                    tint: ColorTable.colorNamed("Gray", Theme.secondaryText)
                    text: qsTr("Settings")
                    onClicked: Navigation.showSettings()
                }
            }
        }
    }

    // How far a swipe has pulled the menu towards the leading edge (0 or less): the menu
    // follows the finger, and afterwards this goes back to 0 at the pace the menu opens and
    // closes, so that it either slides back open or on out from where it was let go.
    property real dragOffset: 0
    NumberAnimation {
        id: settle
        target: menu
        property: "dragOffset"
        to: 0
        duration: 250
        easing.type: Easing.InOutQuad
    }

    // A drag anywhere on the menu that would come to rest towards the leading edge closes it.
    DragHandler {
        id: closingSwipe
        objectName: "closingSwipe"
        target: null
        dragThreshold: MenuGesture.minimumDistance
        onTranslationChanged: {
            if (!active)
                return
            settle.stop()
            menu.dragOffset = MenuGesture.followedOffset(translation.x, menu.width)
        }
        onActiveChanged: {
            if (active)
                return
            if (MenuGesture.closesMenu(Qt.point(translation.x, translation.y),
                                       Qt.point(centroid.velocity.x, centroid.velocity.y)))
                menu.closeRequested()
            settle.start()
        }
    }

    ShareSheet {
        id: shareSheet
        subject: qsTr("Kithbook")
    }
}
