import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Kithbook

// The walkthrough on page `page`, as the first launch shows it.
ApplicationWindow {
    id: window
    property int page: 0

    width: 390
    height: 844
    visible: true
    color: Theme.background
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.accent: Theme.accent

    OnboardingView {
        id: walkthrough
        anchors.fill: parent
        Component.onCompleted: viewModel.selectedTab = window.page
    }
}
