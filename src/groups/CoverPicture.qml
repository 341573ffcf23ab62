import QtQuick
import Kithbook

Item {
    property GroupEntity group: null
}
