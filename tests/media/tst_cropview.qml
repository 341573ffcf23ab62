import QtQuick
import QtTest
import Kithbook

// The cropping view on its own: what it shows for each shape, pinch zoom, and what "Done"
// and "Cancel" hand over. PictureItem, which draws the picture, is checked on screen too.
Item {
    id: host
    width: 390
    height: 700

    Component {
        id: cropViewComponent
        CropView {
            anchors.fill: parent
        }
    }

    Component {
        id: pictureComponent
        PictureItem {
            width: 200
            height: 100
        }
    }

    SignalSpy {
        id: doneSpy
        signalName: "done"
    }

    SignalSpy {
        id: cancelledSpy
        signalName: "cancelled"
    }

    TestCase {
        name: "CropView"
        when: windowShown

        function createView(shape) {
            const view = createTemporaryObject(cropViewComponent, host,
                                               { image: testPictures.quadrants(1600, 1200), shape: shape })
            doneSpy.clear()
            cancelledSpy.clear()
            doneSpy.target = view
            cancelledSpy.target = view
            waitForRendering(view)
            return view
        }

        function test_frameFollowsTheShape_data() {
            return [
                { tag: "friend photo", shape: CropGeometry.Circle, aspect: 1, round: true },
                { tag: "group cover", shape: CropGeometry.Cover, aspect: 1.9, round: false }
            ]
        }

        function test_frameFollowsTheShape(data) {
            const view = createView(data.shape)
            const frame = findChild(view, "cropFrame")
            fuzzyCompare(frame.width / frame.height, data.aspect, 1e-9)
            compare(frame.radius > 0, data.round)
            // The picture fills the frame.
            const picture = findChild(view, "cropPicture")
            verify(picture.x <= frame.x && picture.y <= frame.y)
            verify(picture.x + picture.width >= frame.x + frame.width - 1e-6)
            verify(picture.y + picture.height >= frame.y + frame.height - 1e-6)
        }

        function test_pinchZooms() {
            const view = createView(CropGeometry.Circle)
            const stage = findChild(view, "cropStage")
            const geometry = findChild(view, "cropGeometry")
            const fill = geometry.zoom
            const x = stage.width / 2
            const y = stage.height / 2
            const touch = touchEvent(stage)
            touch.press(0, stage, x - 40, y).press(1, stage, x + 40, y).commit()
            for (let spread = 50; spread <= 120; spread += 10) {
                touch.move(0, stage, x - spread, y).move(1, stage, x + spread, y).commit()
                wait(30) // the window merges touch moves that arrive within one frame
            }
            touch.release(0, stage, x - 120, y).release(1, stage, x + 120, y).commit()
            // Fingers from 80 to 240 apart: three times closer, less what the pinch
            // threshold swallows before it starts.
            verify(geometry.zoom > fill * 1.5, geometry.zoom / fill)
            verify(geometry.zoom <= fill * 3 + 1e-9, geometry.zoom / fill)
        }

        function test_wheelZooms() {
            const view = createView(CropGeometry.Circle)
            const stage = findChild(view, "cropStage")
            const geometry = findChild(view, "cropGeometry")
            const fill = geometry.zoom
            mouseWheel(stage, stage.width / 2, stage.height / 2, 0, 240)
            fuzzyCompare(geometry.zoom / fill, 1.44, 1e-6)
            mouseWheel(stage, stage.width / 2, stage.height / 2, 0, -120)
            fuzzyCompare(geometry.zoom / fill, 1.2, 1e-6)
        }

        function test_keysMoveAndZoom() {
            const view = createView(CropGeometry.Circle)
            const stage = findChild(view, "cropStage")
            const geometry = findChild(view, "cropGeometry")
            verify(stage.activeFocus)
            const fill = geometry.zoom
            keyClick(Qt.Key_Plus)
            fuzzyCompare(geometry.zoom / fill, 1.2, 1e-6)
            const before = geometry.cropRect.x
            keyClick(Qt.Key_Left)
            verify(geometry.cropRect.x > before, geometry.cropRect.x)
            keyClick(Qt.Key_Minus)
            fuzzyCompare(geometry.zoom, fill, 1e-6)
        }

        function test_doneHandsOverTheCrop() {
            const view = createView(CropGeometry.Cover)
            mouseClick(findChild(view, "cropDoneButton"))
            compare(doneSpy.count, 1)
            compare(cancelledSpy.count, 0)
            const size = testPictures.sizeOf(doneSpy.signalArguments[0][0])
            compare(size.width * 10, size.height * 19)
        }

        function test_cancelHandsOverNothing() {
            const view = createView(CropGeometry.Circle)
            mouseClick(findChild(view, "cropCancelButton"))
            compare(cancelledSpy.count, 1)
            compare(doneSpy.count, 0)
        }

        function test_pictureItemDrawsItsPictureAndFollowsChanges() {
            const item = createTemporaryObject(pictureComponent, host, { image: testPictures.quadrants(400, 200) })
            compare(item.imageSize, Qt.size(400, 200))
            let shot = grabImage(item)
            verify(Qt.colorEqual(shot.pixel(50, 25), "#dc1e1e"), shot.pixel(50, 25))
            verify(Qt.colorEqual(shot.pixel(150, 75), "#e6d214"), shot.pixel(150, 75))

            // A new picture replaces the old one on screen.
            item.image = testPictures.quadrants(20, 20)
            compare(item.imageSize, Qt.size(20, 20))
            waitForRendering(item)
            shot = grabImage(item)
            verify(Qt.colorEqual(shot.pixel(150, 25), "#1ec81e"), shot.pixel(150, 25))
        }
    }
}
