import QtQuick
import QtQuick.Window
import QtTest
import Kithbook

// Stored pictures are asked for in the screen's pixels, with their corners' radius in
// pixels too, so that they are sharp on a dense screen. media-densescreen runs these with two
// pixels to a point.
Item {
    id: host
    width: 390
    height: 844

    Component { id: coverComponent; CoverPicture { width: 161; height: 90.5; cornerRadius: 6 } }
    Component { id: photoComponent; FriendPhoto { width: 70; height: 70 } }

    TestCase {
        name: "DenseScreen"
        when: windowShown

        function init() {
            testStore.reset()
        }

        function radiusIn(address) {
            return Number(/radius=([0-9.]+)/.exec(address.toString())[1])
        }

        function test_picturesAreAskedForInPixels_data() {
            return [
                { tag: "group cover", image: item => item, size: [322, 181], radius: 12,
                  make: group => createTemporaryObject(coverComponent, host, {group: group}) },
                { tag: "friend photo", image: item => findChild(item, "photoImage"), size: [140, 140], radius: 70,
                  make: group => createTemporaryObject(photoComponent, host, {contact: testStore.addFriend(group, "Ada")}) },
            ]
        }
        function test_picturesAreAskedForInPixels(data) {
            if (Screen.devicePixelRatio !== 2)
                skip("for a screen of two pixels to a point (media-densescreen)")
            const image = data.image(data.make(testStore.addGroup("Work", "#FF0000", 0)))
            verify(image)
            compare(image.sourceSize, Qt.size(data.size[0], data.size[1]))
            compare(radiusIn(image.source), data.radius)
        }
    }
}
