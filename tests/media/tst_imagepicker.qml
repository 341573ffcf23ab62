import QtQuick
import QtQuick.Controls
import QtTest
import Kithbook

// The picture sheet from opening to closing: the photo library, the camera step without a
// camera, decoding with its problems, the cropping view, and every way to cancel.
Item {
    id: host
    width: 390
    height: 844

    // An opener as the editors are: it keeps its current picture unless one is picked.
    component Opener: Item {
        property var photo: "previous photo"
        property int picks: 0
        property int cancels: 0
        property alias picker: picker
        // The picture the user will tap in the photo library.
        property string chosenName: ""

        anchors.fill: parent

        ImagePicker {
            id: picker
            onPicked: image => {
                photo = image
                picks += 1
            }
            onCancelled: cancels += 1
        }
    }

    Component {
        id: openerComponent
        Opener {}
    }

    // One made along with the test's screen rather than after it is shown.
    Opener {
        id: declaredOpener
    }

    TestCase {
        id: testCase
        name: "ImagePicker"
        when: windowShown

        // The picker opened on `source`. With `file`, the photo library shows that file's
        // folder and the user will tap that file.
        function openedPicker(source, shape, file) {
            const opener = createTemporaryObject(openerComponent, host)
            opener.picker.source = source
            opener.picker.shape = shape
            if (file)
                selectInLibrary(opener, file)
            opener.picker.open()
            tryCompare(opener.picker, "opened", true)
            return opener
        }

        function folderOf(file) {
            const path = file.toString()
            return path.substring(0, path.lastIndexOf("/"))
        }

        // The photo library shows the folder of `file`, whose cell the user taps next.
        function selectInLibrary(opener, file) {
            const path = file.toString()
            opener.chosenName = path.substring(path.lastIndexOf("/") + 1)
            opener.picker.libraryFolder = folderOf(file)
        }

        function pictureCells(opener) {
            const cells = findChild(opener.picker, "pictureCells")
            verify(cells)
            tryCompare(cells, "visible", true)
            tryCompare(cells.model, "listing", false)
            return cells
        }

        // The user taps the chosen picture.
        function openSelected(opener) {
            const cells = pictureCells(opener)
            const row = cells.model.rowNamed(opener.chosenName)
            verify(row >= 0, opener.chosenName)
            cells.positionViewAtIndex(row, GridView.Contain)
            waitForItemPolished(cells)
            const cell = findChild(cells, "cell:" + opener.chosenName)
            verify(cell)
            mouseClick(cell)
        }

        function cropView(opener) {
            tryCompare(opener.picker, "step", "cropping")
            const view = findChild(opener.picker, "cropView")
            verify(view)
            waitForRendering(view)
            return view
        }

        function click(item, objectName) {
            const target = findChild(item, objectName)
            verify(target, objectName)
            tryCompare(target, "visible", true)
            mouseClick(target)
        }

        // Closed, with nothing handed over and the previous photo in place.
        function verifyCancelled(opener) {
            tryCompare(opener.picker, "visible", false)
            compare(opener.cancels, 1)
            compare(opener.picks, 0)
            compare(opener.photo, "previous photo")
        }

        function verifyPicked(opener) {
            tryCompare(opener.picker, "visible", false)
            compare(opener.picks, 1)
            compare(opener.cancels, 0)
            verify(testPictures.isPicture(opener.photo))
        }

        function test_friendPhotoComesBackCutToACircle() {
            const opener = openedPicker(ImagePicker.PhotoLibrary, CropGeometry.Circle,
                                        testPictures.writeJpeg("friend.jpg", 800, 600, 1))
            openSelected(opener)
            click(cropView(opener), "cropDoneButton")
            verifyPicked(opener)
            const size = testPictures.sizeOf(opener.photo)
            compare(size.width, 600)
            compare(size.height, 600)
            compare(testPictures.alphaAt(opener.photo, 0, 0), 0)
            compare(testPictures.alphaAt(opener.photo, 599, 599), 0)
            compare(testPictures.alphaAt(opener.photo, 300, 300), 255)
        }

        function test_groupCoverComesBackAtOnePointNineToOne() {
            const opener = openedPicker(ImagePicker.PhotoLibrary, CropGeometry.Cover,
                                        testPictures.writeJpeg("cover.jpg", 1000, 1000, 1))
            openSelected(opener)
            click(cropView(opener), "cropDoneButton")
            verifyPicked(opener)
            const size = testPictures.sizeOf(opener.photo)
            compare(size.width * 10, size.height * 19)
            compare(testPictures.alphaAt(opener.photo, 0, 0), 255)
        }

        function test_photoTakenTurnedIsCroppedUpright_data() {
            return [
                { tag: "turned right", orientation: 6 },
                { tag: "left mirrored", orientation: 5 },
                { tag: "down", orientation: 3 }
            ]
        }

        function test_photoTakenTurnedIsCroppedUpright(data) {
            // Shown 600 x 200: the circle's crop is the middle 200 x 200, half of each quadrant.
            const opener = openedPicker(ImagePicker.PhotoLibrary, CropGeometry.Circle,
                                        testPictures.writeJpeg("turned.jpg", 600, 200, data.orientation))
            openSelected(opener)
            click(cropView(opener), "cropDoneButton")
            verifyPicked(opener)
            compare(testPictures.sizeOf(opener.photo).width, 200)
            compare(testPictures.quadrantAt(opener.photo, 60, 60), "top left")
            compare(testPictures.quadrantAt(opener.photo, 140, 60), "top right")
            compare(testPictures.quadrantAt(opener.photo, 60, 140), "bottom left")
            compare(testPictures.quadrantAt(opener.photo, 140, 140), "bottom right")
        }

        function test_draggingAndTheWheelChooseTheCrop() {
            const opener = openedPicker(ImagePicker.PhotoLibrary, CropGeometry.Circle,
                                        testPictures.writeJpeg("wide.jpg", 1200, 400, 1))
            openSelected(opener)
            const view = cropView(opener)
            const geometry = findChild(view, "cropGeometry")
            const stage = findChild(view, "cropStage")
            compare(geometry.cropRect.x, 400)

            // Dragging right all the way shows the picture's left end.
            mouseDrag(stage, stage.width / 2, stage.height / 2, 2000, 0)
            compare(geometry.cropRect.x, 0)
            // Two notches of the wheel zoom in by 1.2 twice.
            const fill = geometry.zoom
            mouseWheel(stage, stage.width / 2, stage.height / 2, 0, 240)
            fuzzyCompare(geometry.zoom, fill * 1.44, 1e-6)

            click(view, "cropDoneButton")
            verifyPicked(opener)
            const side = Math.round(400 / 1.44)
            compare(testPictures.sizeOf(opener.photo).width, side)
            // Only the top-left and bottom-left quadrants are left of x = 600.
            compare(testPictures.quadrantAt(opener.photo, side / 2, side / 4), "top left")
            compare(testPictures.quadrantAt(opener.photo, side / 2, 3 * side / 4), "bottom left")
        }

        function test_cancelPathsKeepThePreviousPhoto_data() {
            return [
                { tag: "library cancelled", source: ImagePicker.PhotoLibrary, steps: ["libraryCancelButton"] },
                { tag: "Escape in the library", source: ImagePicker.PhotoLibrary, steps: ["showLibrary", "escape"] },
                { tag: "crop cancelled", source: ImagePicker.PhotoLibrary, steps: ["openPhoto", "cropCancelButton"] },
                { tag: "Escape while cropping", source: ImagePicker.PhotoLibrary, steps: ["openPhoto", "escape"] },
                { tag: "not a picture, then cancel", source: ImagePicker.PhotoLibrary, steps: ["openText", "problemCancelButton"] },
                { tag: "no camera, then cancel", source: ImagePicker.Camera, steps: ["noCameraCancelButton"] },
                { tag: "no camera, library cancelled", source: ImagePicker.Camera, steps: ["libraryInsteadButton", "libraryCancelButton"] },
                { tag: "no camera, library, crop cancelled", source: ImagePicker.Camera,
                  steps: ["libraryInsteadButton", "openPhoto", "cropCancelButton"] }
            ]
        }

        function test_cancelPathsKeepThePreviousPhoto(data) {
            const file = data.steps.includes("openText") ? testPictures.writeText("notes.jpg", "not a picture at all")
                                                         : testPictures.writeJpeg("photo.jpg", 300, 200, 1)
            const opener = openedPicker(data.source, CropGeometry.Circle, file)
            for (const step of data.steps) {
                if (step === "showLibrary") {
                    pictureCells(opener)
                } else if (step === "openPhoto") {
                    openSelected(opener)
                    cropView(opener)
                } else if (step === "openText") {
                    openSelected(opener)
                    tryCompare(opener.picker, "step", "problem")
                } else if (step === "escape") {
                    keyClick(Qt.Key_Escape)
                } else {
                    click(opener.picker.contentItem, step)
                }
            }
            verifyCancelled(opener)
        }

        function test_badFilesSaySoAndAnotherCanBeChosen_data() {
            return [
                { tag: "not a picture", file: () => testPictures.writeText("letter.png", "Dear Anna"),
                  message: "This file is not a picture." },
                { tag: "gigabytes declared", file: () => testPictures.writePngDeclaring("huge.png", 60000, 60000),
                  message: "This picture is too large to open (60000 × 60000 pixels)." }
            ]
        }

        function test_badFilesSaySoAndAnotherCanBeChosen(data) {
            const opener = openedPicker(ImagePicker.PhotoLibrary, CropGeometry.Circle, data.file())
            openSelected(opener)
            tryCompare(opener.picker, "step", "problem")
            const text = findChild(opener.picker.contentItem, "problemText")
            compare(text.text, data.message)
            verify(text.visible)

            selectInLibrary(opener, testPictures.writeJpeg("good.jpg", 400, 400, 1))
            click(opener.picker.contentItem, "chooseAnotherButton")
            openSelected(opener)
            click(cropView(opener), "cropDoneButton")
            verifyPicked(opener)
        }

        function test_noCameraSaysSoAndOffersTheLibrary() {
            const opener = openedPicker(ImagePicker.Camera, CropGeometry.Cover)
            const message = findChild(opener.picker.contentItem, "noCameraMessage")
            verify(message)
            tryCompare(message, "visible", true)
            compare(findChild(message, "cameraProblemText").text, "This device has no camera.")

            selectInLibrary(opener, testPictures.writeJpeg("instead.jpg", 500, 300, 1))
            click(message, "libraryInsteadButton")
            openSelected(opener)
            click(cropView(opener), "cropDoneButton")
            verifyPicked(opener)
        }

        function test_decodingShowsBusyAndClosingDropsTheResult() {
            const opener = openedPicker(ImagePicker.PhotoLibrary, CropGeometry.Circle,
                                        testPictures.writeJpeg("slow.jpg", 3000, 2000, 6))
            openSelected(opener)
            // The decoding runs away from the interface: the sheet shows that it is busy.
            compare(opener.picker.step, "loading")
            verify(findChild(opener.picker.contentItem, "loadingIndicator").visible)

            opener.picker.close()
            verifyCancelled(opener)
            wait(300) // long enough for the decoding to finish; its result must be dropped
            compare(opener.picker.step, "")
            compare(opener.photo, "previous photo")
        }

        function test_sheetMadeWithItsScreenOpensTheLibrary() {
            selectInLibrary(declaredOpener, testPictures.writeJpeg("declared.jpg", 300, 300, 1))
            declaredOpener.picker.open()
            tryCompare(declaredOpener.picker, "opened", true)
            openSelected(declaredOpener)
            click(cropView(declaredOpener), "cropDoneButton")
            verifyPicked(declaredOpener)
        }

        // Arrow keys, Return and Space alone: into a folder, onto its second picture, to the crop.
        function test_keyboardAlonePicksAPicture() {
            testPictures.writeJpeg("keys/trip/first.jpg", 300, 300, 1)
            const file = testPictures.writeJpeg("keys/trip/second.jpg", 600, 300, 1)
            // Shows "keys", where the folder "trip" is the one to go into.
            const opener = openedPicker(ImagePicker.PhotoLibrary, CropGeometry.Circle, folderOf(file))
            const cells = pictureCells(opener)
            tryCompare(cells, "activeFocus", true)
            compare(cells.Accessible.name, "Pictures in keys")
            compare(cells.currentItem.Accessible.name, "Folder trip")
            keyClick(Qt.Key_Space)
            tryCompare(findChild(opener.picker, "folderTitle"), "text", "trip")
            tryCompare(cells, "count", 2)
            // Newest first: second.jpg, then first.jpg.
            keyClick(Qt.Key_Right)
            compare(cells.currentItem.Accessible.name, "first.jpg")
            keyClick(Qt.Key_Left)
            compare(cells.currentItem.Accessible.name, "second.jpg")
            keyClick(Qt.Key_Return)
            const view = cropView(opener)
            compare(findChild(view, "cropGeometry").imageSize, Qt.size(600, 300))
            keyClick(Qt.Key_Escape)
            verifyCancelled(opener)
        }

        // A file named as a picture that isn't one shows a plain cell with its name, quietly:
        // no warning for it, however many there are.
        function test_aPictureThatDoesNotDecodeShowsItsName() {
            failOnWarning(/.*/)
            testPictures.writeText("odd/damaged.jpg", "not a picture")
            const opener = openedPicker(ImagePicker.PhotoLibrary, CropGeometry.Circle,
                                        testPictures.writeJpeg("odd/fine.jpg", 300, 200, 1))
            const cells = pictureCells(opener)
            tryCompare(cells, "count", 2)
            const damaged = findChild(cells, "cell:damaged.jpg")
            const fine = findChild(cells, "cell:fine.jpg")
            tryVerify(() => findChild(fine, "cellPicture").shown)
            verify(!findChild(fine, "cellName").visible)
            tryVerify(() => findChild(damaged, "cellPicture").failed)
            verify(!findChild(damaged, "cellPicture").shown)
            verify(findChild(damaged, "cellName").visible)
            compare(findChild(damaged, "cellName").text, "damaged.jpg")
        }

        function test_folderWithoutPicturesSaysSoAndLeadsUp() {
            const opener = openedPicker(ImagePicker.PhotoLibrary, CropGeometry.Circle,
                                        testPictures.writeText("bare/empty/notes.txt", "no pictures"))
            pictureCells(opener)
            const empty = findChild(opener.picker, "emptyFolderText")
            tryCompare(empty, "visible", true)
            compare(empty.text, "There are no pictures or folders in this folder.")
            click(opener.picker.contentItem, "folderUpButton")
            tryCompare(empty, "visible", false)
            compare(findChild(opener.picker, "folderTitle").text, "bare")
            verify(findChild(pictureCells(opener), "cell:empty"))
        }

        function test_openingAgainStartsAfresh() {
            const opener = openedPicker(ImagePicker.PhotoLibrary, CropGeometry.Circle,
                                        testPictures.writeJpeg("first.jpg", 300, 300, 1))
            openSelected(opener)
            click(cropView(opener), "cropCancelButton")
            tryCompare(opener.picker, "visible", false)

            selectInLibrary(opener, testPictures.writeJpeg("second.jpg", 300, 300, 1))
            opener.picker.open()
            tryCompare(opener.picker, "opened", true)
            compare(opener.picker.step, "library")
            openSelected(opener)
            click(cropView(opener), "cropDoneButton")
            tryCompare(opener.picker, "visible", false)
            compare(opener.cancels, 1)
            compare(opener.picks, 1)
        }
    }
}
