import QtQuick
import QtTest

// Pictures of the pre-join window at text scales 1 and 1.25, written to VUSK_CALLS_SHOTS (when
// set): the figure, a camera picture, the blur toggle's styles, each device menu open, and the
// meeting pane with and without people, channel and project.
TestCase {
    name: "PrejoinShots"
    when: windowShown

    function findIn(root, name) {
        if (!root)
            return null
        if (root.objectName === name)
            return root
        const kids = root.data !== undefined ? root.data : []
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
    function save(name) {
        wait(200)
        verify(driver.saveWindow(driver.window(), driver.shotsDir() + "/" + name + ".png"))
    }

    function test_shots_data() {
        return [{ tag: "1.0", scale: 1.0 }, { tag: "1.25", scale: 1.25 }]
    }
    function test_shots(data) {
        if (driver.shotsDir().length === 0)
            skip("VUSK_CALLS_SHOTS is not set")
        driver.setScale(data.scale)
        const s = data.tag
        driver.failStarts(true)
        verify(driver.openReview())
        tryVerify(() => driver.window() !== null && !driver.mediaLogic().camera, 5000)
        save("prejoin-silhouette-" + s)
        driver.failStarts(false)
        driver.mediaLogic().flipCamera()
        tryVerify(() => driver.mediaLogic().previewShown, 5000)
        verify(driver.pushPicture())
        save("prejoin-picture-" + s)
        driver.mediaLogic().flipBlur()
        tryVerify(() => driver.mediaLogic().previewShown, 5000)
        verify(driver.pushPicture())
        save("prejoin-blur-on-" + s)
        driver.mediaLogic().flipCamera()
        tryVerify(() => !driver.mediaLogic().previewShown, 5000)
        save("prejoin-blur-camera-off-" + s)
        driver.mediaLogic().flipMic()
        save("prejoin-mic-off-" + s)
        for (const name of ["cameraMenu", "micMenu", "speakerMenu"]) {
            const menu = part(name)
            menu.menu.popup(menu, 0, menu.height)
            tryVerify(() => menu.menu.opened)
            save("prejoin-" + name + "-" + s)
            menu.menu.close()
            tryVerify(() => !menu.menu.visible)
        }
        mouseClick(part("copyRow"))
        save("prejoin-copied-" + s)
        driver.closeWindow()
        driver.openBare(0)
        tryVerify(() => driver.window() !== null)
        save("prejoin-bare-" + s)
        driver.closeWindow()
        driver.setScale(1.0)
    }
}
