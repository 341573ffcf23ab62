import QtQuick
import QtQuick.Controls
import QtTest
import Kithbook

Item {
    id: host
    width: 390
    height: 600

    Component {
        id: sectionComponent
        MapSettingsSection { width: host.width; settings: testSettings }
    }

    TestCase {
        name: "MapSettingsSection"
        when: windowShown

        function init() {
            testSettings.showMaps = true
            testSettings.mapGeocoderAddress = "https://nominatim.openstreetmap.org"
            testSettings.mapTileAddress = "https://tile.openstreetmap.org/{z}/{x}/{y}.png"
        }

        function fieldInput(section, name) {
            return findChild(section, name).children[1]
        }

        function test_switchTurnsMapsOffAndHidesTheAddresses() {
            const section = createTemporaryObject(sectionComponent, host)
            const toggle = findChild(section, "showMapsSwitch")
            verify(toggle.checked)
            verify(findChild(section, "tileField").visible)
            mouseClick(toggle)
            compare(testSettings.showMaps, false)
            verify(!findChild(section, "tileField").visible)
            mouseClick(toggle)
            compare(testSettings.showMaps, true)
        }

        function test_onlyUsableAddressesAreKept_data() {
            return [
                {tag: "tile address", field: "tileField", text: "https://tiles.example.org/{z}/{x}/{y}.png", kept: true},
                {tag: "tile address without placeholders", field: "tileField", text: "https://tiles.example.org/a.png", kept: false},
                {tag: "not a web address", field: "geocoderField", text: "file:///etc/passwd", kept: false},
                {tag: "geocoder", field: "geocoderField", text: "http://localhost:8080", kept: true},
            ]
        }

        function test_onlyUsableAddressesAreKept(data) {
            const section = createTemporaryObject(sectionComponent, host)
            const field = findChild(section, data.field)
            const input = fieldInput(section, data.field)
            const before = data.field === "tileField" ? testSettings.mapTileAddress : testSettings.mapGeocoderAddress
            input.text = data.text
            input.editingFinished()
            const after = data.field === "tileField" ? testSettings.mapTileAddress : testSettings.mapGeocoderAddress
            compare(after, data.kept ? data.text : before)
            compare(findChild(field, "fieldProblem").visible, !data.kept)
        }
    }
}
