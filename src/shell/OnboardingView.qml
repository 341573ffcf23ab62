import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kithbook

// The first-launch walkthrough: three pages swiped through either way or stepped with
// "Continue"; "Get Started" on the last ends it for good.
Item {
    id: view
    objectName: "onboardingView"

    readonly property alias viewModel: viewModel

    OnboardingViewModel {
        id: viewModel
        app: AppEnvironment.app
        settings: AppEnvironment.settings
        screenHeight: view.height
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    SwipeView {
        id: pages
        objectName: "onboardingPages"
        anchors.fill: parent
        // Both ways: a swipe turns the view model's page, "Continue" the view's.
        onCurrentIndexChanged: viewModel.selectedTab = currentIndex
        Connections {
            target: viewModel
            function onSelectedTabChanged() { pages.setCurrentIndex(viewModel.selectedTab) }
        }

        Repeater {
            model: viewModel.pages

            Item {
                id: page

                required property var modelData
                required property int index
                readonly property bool isLast: index === viewModel.pages.length - 1
                // Only while some of it is on screen (a swipe shows two), so that a screen
                // reader finds only the page one sees.
                visible: Math.abs(x - pages.contentItem.contentX) < pages.width

                // The keyboard reaches the page on screen only; "Continue" from the keyboard
                // leaves it on the next page's button.
                SwipeView.onIsCurrentItemChanged: {
                    const focused = page.Window.activeFocusItem
                    if (SwipeView.isCurrentItem && focused && focused.objectName === "continueButton")
                        pageButton.forceActiveFocus(Qt.TabFocusReason)
                }

                ColumnLayout {
                    anchors.fill: parent
                    anchors.bottomMargin: indicator.height + 16
                    spacing: 0

                    Item { Layout.fillHeight: true }
                    Image {
                        objectName: "onboardingPicture"
                        Layout.alignment: Qt.AlignHCenter
                        Layout.preferredHeight: viewModel.pictureHeight
                        Layout.preferredWidth: Math.min(viewModel.pictureHeight, page.width - 32)
                        source: viewModel.pictureSource(page.modelData.imageName, Theme.dark)
                        sourceSize: Qt.size(2 * viewModel.pictureHeight, 2 * viewModel.pictureHeight)
                        fillMode: Image.PreserveAspectFit
                        Accessible.ignored: true
                    }
                    Label {
                        objectName: "onboardingTitle"
                        Layout.fillWidth: true
                        Layout.leftMargin: 16
                        Layout.rightMargin: 16
                        Layout.topMargin: 8
                        Layout.bottomMargin: 15
                        Layout.maximumHeight: implicitHeight
                        Layout.fillHeight: true
                        text: page.modelData.title
                        color: Theme.text
                        font.pixelSize: 28
                        font.weight: Font.Bold
                        fontSizeMode: Text.Fit
                        minimumPixelSize: 14
                        wrapMode: Text.WordWrap
                        horizontalAlignment: Text.AlignHCenter
                        Accessible.role: Accessible.Heading
                    }
                    Label {
                        objectName: "onboardingDescription"
                        Layout.fillWidth: true
                        Layout.leftMargin: 16
                        Layout.rightMargin: 16
                        Layout.maximumHeight: implicitHeight
                        Layout.fillHeight: true
                        text: page.modelData.description
                        color: Theme.text
                        font.pixelSize: 17
                        fontSizeMode: Text.Fit
                        minimumPixelSize: 9
                        wrapMode: Text.WordWrap
                        horizontalAlignment: Text.AlignHCenter
                    }
                    Button {
                        id: pageButton
                        objectName: page.isLast ? "getStartedButton" : "continueButton"
                        focusPolicy: page.SwipeView.isCurrentItem ? Qt.StrongFocus : Qt.NoFocus
                        Layout.alignment: Qt.AlignHCenter
                        Layout.margins: 16
                        Layout.preferredWidth: Math.min(implicitWidth, 600)
                        text: page.isLast ? qsTr("Get Started") : qsTr("Continue")
                        font.capitalization: Font.MixedCase
                        font.pixelSize: 17
                        font.weight: Font.DemiBold
                        leftPadding: 16
                        rightPadding: 16
                        topPadding: 12
                        bottomPadding: 12
                        Accessible.name: text
                        contentItem: Label {
                            text: parent.text
                            font: parent.font
                            color: "white"
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                        background: Rectangle {
                            implicitHeight: 48
                            radius: 10
                            color: Theme.accent
                            opacity: parent.down ? 0.7 : 1
                        }
                        onClicked: page.isLast ? viewModel.getStarted() : viewModel.continueToNextPage()
                    }
                    Item { Layout.fillHeight: true }
                }
            }
        }
    }

    // One dot per page, on a background that is always shown.
    Rectangle {
        id: indicator
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 16 }
        width: dots.implicitWidth + 16
        height: dots.implicitHeight + 8
        radius: height / 2
        color: Theme.dark ? Qt.rgba(1, 1, 1, 0.15) : Qt.rgba(0, 0, 0, 0.12)

        PageIndicator {
            id: dots
            objectName: "pageIndicator"
            anchors.centerIn: parent
            count: pages.count
            currentIndex: pages.currentIndex
            delegate: Rectangle {
                required property int index
                implicitWidth: 8
                implicitHeight: 8
                radius: 4
                color: Theme.text
                opacity: index === dots.currentIndex ? 0.9 : 0.3
            }
        }
    }
}
