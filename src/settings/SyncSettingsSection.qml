import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kithbook

// Friends on every device: signing in to a CardDAV server, choosing its address book, and
// once signed in the sync's status with "Sync Now" and "Sign Out". The view model holds
// every decision and text; this lays them out.
ColumnLayout {
    id: section
    objectName: "syncSettingsSection"

    readonly property alias viewModel: viewModel

    Layout.fillWidth: true
    spacing: 6

    SyncSettingsViewModel {
        id: viewModel
        sync: AppEnvironment.sync
    }

    component FieldLabel: Label {
        color: Theme.secondaryText
        font.pixelSize: 13
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.topMargin: 8
    }
    component Field: TextField {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
    }
    component Note: Label {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        wrapMode: Text.Wrap
        font.pixelSize: 15
        color: Theme.secondaryText
    }
    component Separator: Rectangle { color: Theme.separator; implicitHeight: 1; Layout.fillWidth: true }

    readonly property bool signingIn: viewModel.stage === SyncSettingsViewModel.SignedOut
                                      || viewModel.stage === SyncSettingsViewModel.SigningIn

    // Each step hides the controls of the last, the one with the keyboard among them, and the
    // password asked for a sync comes and goes: the keyboard then goes on to the first control
    // shown, unless it has moved out of the section meanwhile (a sign-in can take a while). It
    // shows there as the section's last control to take it was reached: with the focus ring
    // after Tab, without after a tap (the password field, a plain text input, does not say).
    readonly property int stage: viewModel.stage
    readonly property Item focusedItem: Window.activeFocusItem
    property int focusReason: Qt.OtherFocusReason
    onFocusedItemChanged: {
        if (focusedItem && focusedItem.focusReason !== undefined && within(focusedItem, section))
            focusReason = focusedItem.focusReason
    }
    readonly property bool asksPassword: viewModel.needsPassword
    // Once the new step's controls are shown and enabled.
    onStageChanged: Qt.callLater(handKeyboardOn)
    onAsksPasswordChanged: Qt.callLater(handKeyboardOn)
    function handKeyboardOn() {
        const focused = Window.activeFocusItem
        if (!section.visible)
            return // the page was left meanwhile
        if (focused && focused.visible && focused.enabled && !within(focused, section) && !within(section, focused))
            return
        const first = stage === SyncSettingsViewModel.ChoosingBook ? (viewModel.bookNames.length > 0 ? books.itemAt(0) : makeBookButton)
                    : stage === SyncSettingsViewModel.SignedIn ? (asksPassword ? passwordAgainField : syncNowButton)
                    : stage === SyncSettingsViewModel.SignedOut ? (viewModel.errorText !== "" ? signInButton : serverField)
                    : null
        if (first)
            first.forceActiveFocus(focusReason === Qt.TabFocusReason || focusReason === Qt.BacktabFocusReason
                                   ? Qt.TabFocusReason : Qt.OtherFocusReason)
    }
    function within(item, ancestor) {
        for (let up = item; up; up = up.parent)
            if (up === ancestor)
                return true
        return false
    }

    FormSectionHeader {
        text: qsTr("Sync")
        Layout.topMargin: 0
        Layout.bottomMargin: 0
    }

    FormSection {
        // Signing in.
        ColumnLayout {
            visible: section.signingIn
            Layout.fillWidth: true
            Layout.bottomMargin: 4
            spacing: 2
            FieldLabel { text: qsTr("Server address") }
            Field {
                id: serverField
                objectName: "syncServerField"
                text: viewModel.server
                placeholderText: qsTr("cloud.example.com")
                inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
                Accessible.name: qsTr("Server address")
                onTextEdited: viewModel.server = text
            }
            FieldLabel { text: qsTr("User name") }
            Field {
                objectName: "syncUserField"
                text: viewModel.user
                Accessible.name: qsTr("User name")
                onTextEdited: viewModel.user = text
            }
            FieldLabel { text: qsTr("Password") }
            PasswordField {
                objectName: "syncPasswordField"
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                text: viewModel.password
                Accessible.name: qsTr("Password")
                onTextEdited: viewModel.password = text
                onAccepted: viewModel.signIn()
            }
        }
        Separator { visible: section.signingIn }
        FormButton {
            id: signInButton
            objectName: "syncSignInButton"
            visible: section.signingIn
            symbol: "person.crop.circle.fill"
            text: viewModel.stage !== SyncSettingsViewModel.SigningIn ? qsTr("Sign In")
                  : viewModel.serverWaiting ? qsTr("Waiting for the Server…") : qsTr("Signing In…")
            // Busy rather than disabled while it signs in, so that it keeps the keyboard.
            busy: viewModel.stage === SyncSettingsViewModel.SigningIn
            onClicked: viewModel.signIn()
        }

        // Choosing an address book.
        Note {
            visible: viewModel.stage === SyncSettingsViewModel.ChoosingBook
            Layout.topMargin: 12
            text: viewModel.bookNames.length > 0 ? qsTr("Choose the address book to keep your friends in:")
                                                 : qsTr("There is no address book on this server yet.")
        }
        Repeater {
            id: books
            model: viewModel.stage === SyncSettingsViewModel.ChoosingBook ? viewModel.bookNames : []
            delegate: FormButton {
                required property string modelData
                required property int index
                objectName: "syncBook" + index
                symbol: "person.3"
                text: modelData
                onClicked: viewModel.chooseBook(index)
            }
        }
        FormButton {
            id: makeBookButton
            objectName: "syncMakeBookButton"
            visible: viewModel.stage === SyncSettingsViewModel.ChoosingBook
            symbol: "plus"
            text: qsTr("Make One Named “Kithbook”")
            onClicked: viewModel.makeKithbookBook()
        }
        FormButton {
            objectName: "syncCancelButton"
            // Also while signing in, so that a server that does not answer need not be waited out.
            visible: viewModel.stage === SyncSettingsViewModel.ChoosingBook
                     || viewModel.stage === SyncSettingsViewModel.SigningIn
            text: qsTr("Cancel")
            onClicked: viewModel.cancelSignIn()
        }

        // Signed in.
        ColumnLayout {
            visible: viewModel.stage === SyncSettingsViewModel.SignedIn
            Layout.fillWidth: true
            Layout.topMargin: 12
            Layout.bottomMargin: 8
            spacing: 6
            Note {
                objectName: "syncAccount"
                text: viewModel.accountText
                color: Theme.text
                font.pixelSize: 17
            }
            Note {
                objectName: "syncStatus"
                text: viewModel.statusText
                color: viewModel.statusIsProblem ? Theme.destructive : Theme.secondaryText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            ProgressBar {
                objectName: "syncProgress"
                visible: viewModel.progressVisible
                value: viewModel.progress
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Accessible.name: qsTr("Sync progress")
            }
            Note {
                visible: viewModel.needsPassword
                text: viewModel.passwordHint
            }
            PasswordField {
                id: passwordAgainField
                objectName: "syncPasswordAgainField"
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                visible: viewModel.needsPassword
                text: viewModel.password
                placeholderText: qsTr("Password")
                Accessible.name: qsTr("Password")
                onTextEdited: viewModel.password = text
                onAccepted: viewModel.syncNow()
            }
        }
        Separator { visible: viewModel.deletionsHeldBack }
        FormButton {
            objectName: "syncContinueDeletionsButton"
            visible: viewModel.deletionsHeldBack
            symbol: "trash.fill"
            tint: Theme.destructive
            text: qsTr("Delete Them and Go On")
            onClicked: viewModel.continueDeletions()
        }
        Separator { visible: viewModel.stage === SyncSettingsViewModel.SignedIn }
        FormButton {
            id: syncNowButton
            objectName: "syncNowButton"
            visible: viewModel.stage === SyncSettingsViewModel.SignedIn
            text: viewModel.syncing ? qsTr("Syncing…") : qsTr("Sync Now")
            // Busy rather than disabled while a sync runs, as Sign In is.
            busy: viewModel.syncing
            enabled: !viewModel.needsPassword || viewModel.password !== ""
            onClicked: viewModel.syncNow()
        }
        Separator { visible: viewModel.stage === SyncSettingsViewModel.SignedIn }
        FormButton {
            objectName: "syncSignOutButton"
            visible: viewModel.stage === SyncSettingsViewModel.SignedIn
            tint: Theme.destructive
            text: qsTr("Sign Out")
            onClicked: viewModel.signOut()
        }

        // A certificate the system does not trust, shown so the user can compare it.
        ColumnLayout {
            visible: viewModel.certificateFingerprint !== ""
            Layout.fillWidth: true
            spacing: 4
            Separator {}
            Note {
                Layout.topMargin: 8
                text: qsTr("This device does not trust the server's certificate. Trust it only if its SHA-256 "
                           + "fingerprint is the one your server shows:")
            }
            Note {
                objectName: "syncFingerprint"
                text: viewModel.certificateFingerprint
                color: Theme.text
                font.family: "monospace"
                font.pixelSize: 13
                wrapMode: Text.WrapAnywhere
            }
            FormButton {
                objectName: "syncTrustButton"
                text: qsTr("Trust This Certificate")
                onClicked: viewModel.trustCertificate()
            }
        }
    }

    Label {
        objectName: "syncError"
        visible: text !== ""
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        text: viewModel.errorText
        color: Theme.destructive
        font.pixelSize: 13
        wrapMode: Text.Wrap
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
    }
    Label {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        text: qsTr("Keeps your friends in step with an address book on a CardDAV server you use "
                   + "(Nextcloud, Radicale, …), so your other devices see them too. For Nextcloud, "
                   + "enter an app password.")
        color: Theme.secondaryText
        font.pixelSize: 13
        wrapMode: Text.WordWrap
    }
}
