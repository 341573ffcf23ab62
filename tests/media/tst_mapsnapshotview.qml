import QtQuick
import QtTest
import Kithbook

// The address map as the user sees it: "Loading map...", then the map with its blue
// rounded outline, the red pin on its centre and the map's credit under it; "No map
// available" when the address cannot be placed; nothing at all with maps turned off.
Item {
    id: host
    width: 200
    height: 200

    Component {
        id: mapComponent
        MapSnapshotView {
            anchors.centerIn: parent
            maps: testMaps.services
            address: "Pariser Platz 1, 10117 Berlin"
        }
    }

    TestCase {
        name: "MapSnapshotView"
        when: windowShown

        function init() {
            testMaps.reset()
        }

        function isRed(colour) {
            return colour.r > 0.8 && colour.g < 0.4 && colour.b < 0.4
        }

        function test_loadingThenTheMapWithPinAndOutline() {
            testMaps.tileDelay = 30 // long enough to see the text
            const searches = testMaps.searchCount()
            const view = createTemporaryObject(mapComponent, host)
            const status = findChild(view, "mapStatus")
            const map = findChild(view, "mapSnapshot")
            verify(status.visible)
            compare(status.text, "Loading map...")
            verify(!map.visible)

            tryVerify(() => map.visible, 5000)
            verify(!status.visible)
            compare(map.Accessible.name, "Map of Pariser Platz 1, 10117 Berlin")
            compare(testMaps.searchCount(), searches + 1) // coming on screen once asks once
            compare(view.implicitWidth, 90)
            // The credit under the map, whole and large enough to read.
            const credit = findChild(view, "mapCredit")
            verify(credit.visible)
            compare(credit.text, testMaps.services.settings.mapAttribution)
            verify(!credit.truncated)
            verify(credit.font.pixelSize >= 10)
            verify(credit.y >= 90)
            compare(view.implicitHeight, credit.y + credit.height)
            waitForRendering(view)
            const image = grabImage(view)

            // The pin: red, in the upper middle, its point on the centre.
            let lowestRed = -1
            let redOutside = 0
            for (let y = 0; y < 90; ++y) {
                for (let x = 0; x < 90; ++x) {
                    if (!isRed(image.pixel(x, y)))
                        continue
                    if (x >= 34 && x <= 56 && y <= 45)
                        lowestRed = Math.max(lowestRed, y)
                    else
                        ++redOutside
                }
            }
            verify(lowestRed >= 40 && lowestRed <= 45, "pin point at row " + lowestRed)
            compare(redOutside, 0)

            // The outline: blue along the edges, the map's corners rounded off.
            const edge = image.pixel(0, 45)
            verify(edge.b > 0.9 && edge.r < 0.2, "edge " + edge)
            const top = image.pixel(45, 1)
            verify(top.b > 0.9 && top.r < 0.2, "top " + top)
            const corner = image.pixel(0, 0)
            verify(corner.r > 0.95 && corner.g > 0.95 && corner.b > 0.95, "corner " + corner)
        }

        // Offline or an address that cannot be placed: said in words, the size of the map's
        // width, and with the address for a screen reader.
        function test_addressThatCannotBePlacedSaysSo() {
            testMaps.geocoderFails = true
            const view = createTemporaryObject(mapComponent, host)
            const status = findChild(view, "mapStatus")
            tryCompare(status, "text", "No map available", 5000)
            verify(status.visible)
            compare(view.implicitWidth, 90)
            verify(status.Accessible.name.indexOf("Pariser Platz 1") >= 0)
            verify(!findChild(view, "mapCredit").visible)
            verify(!findChild(view, "mapSnapshot").visible)
            verify(!findChild(view, "mapPin").visible)
        }

        function test_mapsTurnedOffShowNothing() {
            testMaps.services.settings.showMaps = false
            const before = testMaps.requestCount()
            const view = createTemporaryObject(mapComponent, host)
            wait(100)
            compare(view.implicitWidth, 0)
            compare(view.implicitHeight, 0)
            verify(!findChild(view, "mapStatus").visible)
            verify(!findChild(view, "mapSnapshot").visible)
            compare(testMaps.requestCount(), before)
        }

        // Every time the view comes on screen it asks again, keeping the map meanwhile.
        function test_comingOnScreenAgainLoadsAgain() {
            const view = createTemporaryObject(mapComponent, host)
            const map = findChild(view, "mapSnapshot")
            tryVerify(() => map.visible, 5000)
            const before = testMaps.requestCount()
            view.visible = false
            view.visible = true
            tryVerify(() => testMaps.requestCount() > before, 5000)
            verify(map.visible)
        }
    }
}
