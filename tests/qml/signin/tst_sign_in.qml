import QtQuick
import QtTest
import Vusk
import Vusk.Kit
import Vusk.SignIn

TestCase {
    id: testCase
    name: "SignIn"
    width: 1000
    height: 760
    visible: true
    when: windowShown

    Component {
        id: signInComponent
        SignInView { width: 1000; height: 760; Env.textScale: LayoutScale.value }
    }
    Component {
        id: pickerComponent
        PickWorkspaceView { width: 1000; height: 760; Env.textScale: LayoutScale.value }
    }
    Component {
        id: joinComponent
        JoinView { width: 1000; height: 760; Env.textScale: LayoutScale.value }
    }

    function init() {
        LayoutScale.value = 1
        driver.useTestServer()
    }
    function cleanup() {
        LayoutScale.value = 1
        driver.signOut()
    }

    function type(text) {
        for (const c of text) keyClick(c)
    }

    function shot(item, name) {
        const done = { ok: false }
        item.grabToImage(result => { done.ok = driver.save(result, name) })
        tryVerify(() => done.ok, 5000, "screenshot " + name)
    }

    function test_welcomeSizes_data() {
        return [
            { tag: "1.0", scale: 1, column: 360, mark: 48, button: 40, spacing: 10 },
            { tag: "1.25", scale: 1.25, column: 450, mark: 60, button: 50, spacing: 13 },
        ]
    }
    function test_welcomeSizes(data) {
        LayoutScale.value = data.scale
        const view = createTemporaryObject(signInComponent, testCase)
        waitForRendering(view)
        compare(findChild(view, "column").width, data.column)
        compare(findChild(view, "title").text, "Welcome to Vusk")
        compare(findChild(view, "subtitle").text,
                "Chat, projects, docs and calendar for your team, all in one app.")
        const block = findChild(view, "signInBlock")
        compare(block.spacing, data.spacing)
        for (const name of ["apple", "google", "emailButton", "emailField"])
            verify(findChild(view, name).height >= data.button, name)
        verify(!findChild(view, "emailButton").enabled)
        verify(findChild(view, "inviteLink").visible)
        shot(view, "welcome-" + data.tag)
    }

    function test_emailAndCodeSignIn() {
        const view = createTemporaryObject(signInComponent, testCase)
        waitForRendering(view)
        const field = findChild(view, "emailField")
        mouseClick(field)
        keyClick(Qt.Key_Space)
        type("Ada@Example")
        verify(!findChild(view, "emailButton").enabled, "no dot after the at sign")
        type(".com ")
        const button = findChild(view, "emailButton")
        verify(button.enabled)
        mouseClick(button)
        // Every way in is closed while one runs.
        verify(!findChild(view, "apple").enabled)
        verify(!findChild(view, "google").enabled)
        tryVerify(() => findChild(view, "checkEmail") !== null, 10000)
        const step = findChild(view, "checkEmail")
        const dev = findChild(step, "devCodeText")
        verify(dev.text.length === 7 && dev.text[3] === " ", dev.text)
        waitForRendering(view)
        shot(view, "code")

        // Escape goes back with the address kept; the code step starts afresh.
        keyClick(Qt.Key_Escape)
        tryVerify(() => findChild(view, "welcome") !== null)
        compare(findChild(view, "emailField").text, " Ada@Example.com ")
        mouseClick(findChild(view, "emailButton"))
        tryVerify(() => findChild(view, "checkEmail") !== null, 10000)
        const again = findChild(view, "checkEmail")
        const code = findChild(again, "devCodeText").text.replace(" ", "")
        compare(findChild(again, "resend").text, "Resend email")
        type(code.substring(0, 3) + "-" + code.substring(3))
        tryVerify(() => driver.signedIn(), 10000)
        compare(driver.email(), "ada@example.com")
        compare(driver.verifications(), 1)
        compare(driver.workspaceId(), "", "a new address is in no workspace yet")
    }

    function test_rejectedCodeEmptiesTheBoxes() {
        const view = createTemporaryObject(signInComponent, testCase)
        waitForRendering(view)
        mouseClick(findChild(view, "emailField"))
        type("grace@example.com")
        keyClick(Qt.Key_Return)
        tryVerify(() => findChild(view, "checkEmail") !== null, 10000)
        const step = findChild(view, "checkEmail")
        const code = findChild(step, "devCodeText").text.replace(" ", "")
        const wrong = (code[0] === "1" ? "2" : "1") + code.substring(1)
        type(wrong)
        tryVerify(() => findChild(step, "error").text.length > 0, 10000)
        tryCompare(findChild(step, "box0").children[0], "text", "")
        compare(findChild(step, "box0").border.width, 2)
        verify(!driver.signedIn())
        const resend = findChild(step, "resend")
        mouseClick(resend)
        compare(resend.text, "Sent again")
        verify(!resend.enabled)
    }

    function test_pasteInvite() {
        const view = createTemporaryObject(signInComponent, testCase)
        waitForRendering(view)
        mouseClick(findChild(view, "inviteLink"))
        tryVerify(() => findChild(view, "pasteInvite") !== null)
        const step = findChild(view, "pasteInvite")
        const field = findChild(step, "linkField")
        const primary = findChild(step, "primary")
        verify(!primary.enabled, "nothing typed")
        mouseClick(field)
        type("  ")
        verify(!primary.enabled, "blanks only")
        keyClick(Qt.Key_Return)
        compare(findChild(step, "error").text, "That doesn't look like a Vusk invite link.")
        field.selectAll()
        type("https://vusk.app/join/abc123")
        waitForRendering(view)
        shot(view, "invite")
        mouseClick(primary)
        compare(findChild(step, "error").text, "That doesn't look like a Vusk invite link.")
        field.selectAll()
        type("https://vusk.app/join/abcd1234")
        keyClick(Qt.Key_Return)
        tryVerify(() => findChild(view, "welcome") !== null)
        compare(findChild(view, "subtitle").text, "Sign in to accept your invite.")
        verify(!findChild(view, "inviteLink").visible)
    }

    function test_serverPopover() {
        const view = createTemporaryObject(signInComponent, testCase)
        waitForRendering(view)
        const label = findChild(view, "serverLabel")
        compare(label.text, "127.0.0.1")
        mouseClick(label)
        const popover = findChild(view, "serverPopover")
        tryVerify(() => popover.opened)
        waitForRendering(view)
        // The popover lies in the window's overlay, outside the view.
        shot(testCase.Window.contentItem, "server-popover")
        mouseClick(findChild(popover.contentItem, "hosted"))
        tryVerify(() => !popover.opened)
        compare(label.text, "127.0.0.2")  // the tests' hosted address
        mouseClick(label)
        tryVerify(() => popover.opened)
        const field = findChild(popover.contentItem, "serverField")
        field.forceActiveFocus()
        field.selectAll()
        type("vusk.example.com")
        compare(label.text, "vusk.example.com")
        keyClick(Qt.Key_Return)
        tryVerify(() => !popover.opened)
    }

    function signInByCode(view, address) {
        mouseClick(findChild(view, "emailField"))
        type(address)
        keyClick(Qt.Key_Return)
        tryVerify(() => findChild(view, "checkEmail") !== null, 10000)
        const code = findChild(findChild(view, "checkEmail"), "devCodeText").text.replace(" ", "")
        type(code)
        tryVerify(() => driver.signedIn(), 10000)
    }

    function test_pickerAndJoinPreview() {
        const signIn = createTemporaryObject(signInComponent, testCase)
        waitForRendering(signIn)
        signInByCode(signIn, "alan@example.com")
        signIn.destroy()
        const northwind = driver.addInvitation("Northwind", "Grace Hopper")
        const picker = createTemporaryObject(pickerComponent, testCase)
        tryVerify(() => findChild(picker, "section0") !== null, 10000)
        waitForRendering(picker)
        // The seeded workspace first, offered to every new address.
        const seeded = findChild(findChild(picker, "section0"), "line")
        verify(seeded.text.startsWith("Ada invited you · "), seeded.text)
        compare(findChild(findChild(picker, "row." + northwind), "line").text,
                "Grace invited you · 0 members")
        shot(picker, "picker")
        picker.destroy()

        const code = driver.newWorkspaceCode("Globex")
        const join = createTemporaryObject(joinComponent, testCase, { code: code })
        tryVerify(() => findChild(join, "preview").visible, 10000)
        compare(findChild(join, "joinTitle").text, "Join Globex")
        compare(findChild(join, "inviteLine").text, "Anyone with the link can join the team in Vusk.")
        verify(!findChild(join, "people").visible, "no members")
        waitForRendering(join)
        shot(join, "join-preview")
        keyClick(Qt.Key_Return)
        keyClick(Qt.Key_Return)
        tryVerify(() => driver.workspaceId().length > 0 && driver.workspaceId() !== "", 10000)
    }
}
