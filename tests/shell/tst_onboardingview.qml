import QtQuick
import QtTest
import Kithbook

Item {
    id: host
    width: 390
    height: 844

    Component {
        id: onboardingComponent
        OnboardingView {}
    }

    TestCase {
        name: "OnboardingView"
        when: windowShown

        function init() {
            testDefaults.remove("onboardingShown")
            testApp.rootAppeared()
            compare(testApp.rootContent, Kithbook_2App.Onboarding)
        }

        function cleanup() {
            testDefaults.remove("onboardingShown")
            testApp.showOnboarding = false
        }

        function open(height) {
            const view = createTemporaryObject(onboardingComponent, host, {width: 390, height: height})
            waitForRendering(view)
            return [view, findChild(view, "onboardingPages")]
        }

        // The button `name` of the page on screen, once the page has come to rest.
        function currentButton(pages, name) {
            tryVerify(() => Math.abs(pages.currentItem.mapToItem(pages, 0, 0).x) < 0.5)
            return findChild(pages.currentItem, name)
        }

        function test_pictureHeight_data() {
            return [
                {tag: "667 tall", height: 667, picture: 300},
                {tag: "568 tall", height: 568, picture: 300},
                {tag: "844 tall", height: 844, picture: 400},
            ]
        }

        function test_pictureHeight(data) {
            const [view, pages] = open(data.height)
            const picture = findChild(pages.currentItem, "onboardingPicture")
            compare(picture.height, data.picture)
            // Everything of the page is on screen.
            const button = currentButton(pages, "continueButton")
            verify(button.mapToItem(view, 0, button.height).y <= data.height)
            const title = findChild(pages.currentItem, "onboardingTitle")
            verify(title.mapToItem(view, 0, 0).y >= picture.mapToItem(view, 0, picture.height).y)
        }

        function test_continueThroughThePagesThenGetStarted() {
            const [view, pages] = open(844)
            mouseClick(currentButton(pages, "continueButton"))
            tryCompare(pages, "currentIndex", 1)
            compare(view.viewModel.selectedTab, 1)
            mouseClick(currentButton(pages, "continueButton"))
            tryCompare(pages, "currentIndex", 2)
            verify(!currentButton(pages, "continueButton"))
            const getStarted = currentButton(pages, "getStartedButton")
            compare(getStarted.text, "Get Started")
            verify(!testSettings.onboardingShown)
            mouseClick(getStarted)
            verify(testSettings.onboardingShown)
            compare(testApp.rootContent, Kithbook_2App.GroupList)
        }

        // Only the page on screen is shown, and so found by a screen reader; a swipe under
        // way shows the two it lies between.
        function test_onlyThePageOnScreenIsShown() {
            const [view, pages] = open(844)
            const shown = () => [0, 1, 2].filter(i => pages.itemAt(i).visible)
            compare(shown(), [0])
            pages.setCurrentIndex(1)
            // Where the move ends: a fraction short of it, the page before still shows an edge.
            tryCompare(pages.contentItem, "contentX", pages.itemAt(1).x)
            compare(shown(), [1])
            pages.contentItem.contentX = pages.itemAt(1).x + pages.width / 2
            compare(shown(), [1, 2])
        }

        function test_swipingBothWays() {
            const [view, pages] = open(844)
            mouseDrag(pages, 300, 400, -250, 0)
            tryCompare(view.viewModel, "selectedTab", 1)
            mouseDrag(pages, 100, 400, 250, 0)
            tryCompare(view.viewModel, "selectedTab", 0)
        }

        function test_straightToTheLastPage() {
            const [view, pages] = open(844)
            pages.setCurrentIndex(2)
            compare(view.viewModel.selectedTab, 2)
            mouseClick(currentButton(pages, "getStartedButton"))
            verify(testSettings.onboardingShown)
            verify(!testApp.showOnboarding)
        }
    }
}
