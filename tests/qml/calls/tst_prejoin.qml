import QtQuick
import QtTest

// The pre-join window: one window per occurrence, the joins and their choices as they reach the
// server, the keys, the copy row and the meeting pane's people, channel and project.
TestCase {
    id: test
    name: "Prejoin"
    when: windowShown

    function findIn(root, name) {
        if (!root)
            return null
        if (root.objectName === name)
            return root
        const kids = root.data !== undefined ? root.data : (root.contentItem ? [root.contentItem] : [])
        for (let i = 0; i < kids.length; ++i) {
            const hit = findIn(kids[i], name)
            if (hit)
                return hit
        }
        return null
    }
    function part(name) {
        return findIn(driver.window().contentItem, name)
    }
    function openReview() {
        verify(driver.openReview(), "the seeded meeting is in the cache")
        tryVerify(() => driver.window() !== null && driver.window().visible)
        tryVerify(() => driver.mediaLogic().previewShown, 5000)
        return driver.window()
    }
    function cleanup() {
        driver.leave()
        tryVerify(() => !driver.inCall())
        driver.closeWindow()
        driver.failStarts(false)
        driver.markJoins()
    }

    function test_sameOccurrenceKeepsItsWindowAndState() {
        const w = openReview()
        const s = driver.mediaLogic()
        s.flipBlur()
        verify(driver.openReview())
        compare(driver.window(), w)
        compare(driver.mediaLogic(), s)
        verify(s.blur)

        // Closed with its close button: hidden, kept, and stopped; shown again with its switches.
        w.close()
        tryVerify(() => !w.visible)
        verify(!s.previewShown)
        verify(driver.openReview())
        compare(driver.window(), w)
        verify(w.visible && s.blur)
        tryVerify(() => s.previewShown, 5000)
    }

    function test_anotherOccurrenceMakesANewWindow_data() {
        return [{ tag: "same event, next week", sameEvent: true },
                { tag: "another event", sameEvent: false }]
    }
    function test_anotherOccurrenceMakesANewWindow(data) {
        const first = openReview()
        const s = driver.mediaLogic()
        verify(driver.openOther(data.sameEvent))
        tryVerify(() => driver.window() !== first && driver.window().visible)
        verify(driver.mediaLogic() !== s)
        verify(!first.visible)
        verify(!s.previewShown)
    }

    function test_joinsReachTheServerWithTheChoices_data() {
        return [{ tag: "Ctrl+Return", audioOnly: false, key: true },
                { tag: "Join call", audioOnly: false, key: false },
                { tag: "Join with audio only", audioOnly: true, key: false }]
    }
    function test_joinsReachTheServerWithTheChoices(data) {
        const w = openReview()
        const s = driver.mediaLogic()
        const logic = driver.logic()
        s.flipMic()
        s.flipBlur()
        tryVerify(() => s.previewShown, 5000)
        if (data.key)
            driver.key(w, Qt.Key_Return, Qt.ControlModifier)
        else
            mouseClick(part(data.audioOnly ? "joinAudioOnly" : "joinCall"))
        tryVerify(() => driver.window() === null, 20000)
        verify(!w.visible)
        verify(!s.previewShown)
        compare(driver.choices(), { mic: false, camera: !data.audioOnly, blur: true })
        tryVerify(() => driver.joins().length > 0, 20000)

        // After the call is left, the same occurrence opens a fresh window and state (while in
        // it, it brings the call forward).
        driver.leave()
        tryVerify(() => !driver.inCall())
        const again = openReview()
        verify(again !== w)
        const fresh = driver.mediaLogic()
        verify(fresh !== s)
        verify(fresh.mic && fresh.camera && !fresh.blur)
    }

    function test_joinBodyIsTheOccurrence() {
        openReview()
        const link = driver.reviewLink()
        const id = link.split("event=")[1].split("&")[0]
        const at = Number(link.split("&at=")[1])
        driver.key(driver.window(), Qt.Key_Return, Qt.ControlModifier)
        tryVerify(() => driver.joins().length > 0, 20000)
        compare(driver.joins(), '{"channel_id":null,"event_id":"' + id + '","event_starts_at":"'
                + new Date(at * 1000).toISOString().replace(".000Z", "Z") + '"}')
        // In the call before the cleanup leaves it: a join still answering then would start its
        // call in the next test, whose join of the same occurrence would only bring it forward.
        tryVerify(() => driver.inCall(), 20000)
    }

    function test_keysFlipLikeClicks() {
        const w = openReview()
        const s = driver.mediaLogic()
        const mic = part("micToggle")
        compare(mic.help, "Mute microphone Ctrl+D")
        driver.key(w, Qt.Key_D, Qt.ControlModifier)
        verify(!s.mic)
        compare(mic.help, "Unmute microphone Ctrl+D")
        compare(part("micLevel").level, 0)
        driver.key(w, Qt.Key_E, Qt.ControlModifier)
        verify(!s.camera)
        tryVerify(() => !s.previewShown)
        compare(part("cameraToggle").help, "Turn camera on Ctrl+E")
        verify(!part("blurToggle").enabled)
        driver.key(w, Qt.Key_E, Qt.ControlModifier)
        tryVerify(() => s.previewShown, 5000)
        verify(part("blurToggle").enabled)
    }

    function test_cameraThatCannotStart() {
        driver.failStarts(true)
        verify(driver.openReview())
        const s = driver.mediaLogic()
        tryVerify(() => !s.camera, 5000)
        verify(part("silhouette").visible)
        compare(part("cameraToggle").help, "Turn camera on Ctrl+E")
        s.flipCamera()
        tryVerify(() => !s.camera, 5000)
    }

    function test_copyRow() {
        openReview()
        driver.setClipboard("something else")
        const text = part("copyText")
        compare(text.text, "Copy call link")
        mouseClick(part("copyRow"))
        compare(text.text, "Copied")
        compare(driver.clipboard(), driver.reviewLink())
        compare(driver.clipboardFormats(), ["text/plain"])
        driver.setClipboard("")
        mouseClick(part("copyRow"))
        compare(text.text, "Copied")
        compare(driver.clipboard(), driver.reviewLink())
    }

    function test_paneOfTheSeededMeeting() {
        openReview()
        const logic = driver.logic()
        // Grace and Charles are in the call; Ada too once an earlier test joined it.
        tryVerify(() => logic.people.length >= 2)
        compare(logic.people.slice(0, 2), ["Grace Hopper", "Charles Babbage"])
        compare(logic.subtitle, logic.people.length === 2
                ? "Grace Hopper and Charles Babbage are already in the call."
                : "Grace Hopper, Charles Babbage, and Ada Lovelace are already in the call.")
        compare(part("guestCount").text, logic.people.length + " of 5 guests here")
        verify(part("peopleRow").visible)
        compare(logic.channelTitle, "general")
        verify(part("channelRow").visible && part("projectRow").visible)
        mouseClick(part("projectRow"))
        compare(driver.selection(), driver.seedIds().project)
        mouseClick(part("channelRow"))
        compare(driver.selection(), driver.seedIds().general)
    }

    function test_paneWithoutCallOrLinks() {
        driver.openBare(0)
        tryVerify(() => driver.window() !== null)
        compare(driver.logic().subtitle, "Nobody's in the call yet.")
        verify(!part("peopleRow").visible)
        verify(!part("channelRow").visible && !part("projectRow").visible)
        verify(part("copyRow").visible)
        compare(part("prejoinTitle").text, "Quiet meeting")
    }

    function test_deviceMenus() {
        openReview()
        compare(part("cameraMenu").title, "No camera")
        compare(part("micMenu").title, "Default microphone")
        compare(part("speakerMenu").title, "Default speaker")
        const menu = part("micMenu")
        mouseClick(menu)
        tryVerify(() => menu.menu.opened)
        compare(menu.menu.count, 2)
        menu.menu.itemAt(1).triggered()
        compare(menu.title, "Headset")
    }
}
