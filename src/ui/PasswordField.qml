import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kithbook

// A password entry that looks like the forms' text fields. Qt 6.4 hides the accessible name
// of an item whose Accessible.passwordEdit is set, which TextField does in password mode, so
// a screen reader would hear an unnamed field; a plain TextInput is still read as a password
// field (by its echo mode) and keeps its name. So this is one, taking the font, colours and
// padding of a text field that is never shown.
TextInput {
    id: field

    property string placeholderText: ""

    echoMode: TextInput.Password
    activeFocusOnTab: true
    selectByMouse: true
    clip: true
    verticalAlignment: TextInput.AlignVCenter
    inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText | Qt.ImhSensitiveData
    font: looks.font
    color: looks.color
    selectionColor: looks.selectionColor
    selectedTextColor: looks.selectedTextColor
    leftPadding: looks.leftPadding
    rightPadding: looks.rightPadding
    topPadding: looks.topPadding
    bottomPadding: looks.bottomPadding
    Layout.preferredHeight: looks.implicitHeight

    TextField {
        id: looks
        visible: false
    }
    Text {
        x: field.leftPadding
        anchors.verticalCenter: parent.verticalCenter
        visible: field.text === "" && !field.activeFocus
        text: field.placeholderText
        font: field.font
        color: looks.placeholderTextColor
        Accessible.ignored: true
    }
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: field.activeFocus ? 2 : 1
        color: field.activeFocus ? Theme.accent : looks.placeholderTextColor
    }
}
