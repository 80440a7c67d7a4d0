import QtQuick
import QtTest
import Vusk
import Vusk.Kit
import Vusk.Setup

// Screenshots of the creator's steps for a person to compare with the design, when
// VUSK_SETUP_SHOTS names a folder: in the flow and as modals, light and dark, at 1.0 and 1.5.
TestCase {
    id: test
    name: "SetupShots"
    visible: true
    when: windowShown
    width: 1000
    height: 900
    Env.theme: SessionCore.theme

    Rectangle { anchors.fill: parent; color: Onboarding.pageColor(Env.theme) }

    Component { id: workspaceStep; WorkspaceStep { x: 40; y: 40; width: Kit.r(440); workspaceId: "w1"; label: "Step 1 of 6"; back: function() {} } }
    Component { id: inviteStep; InviteStep { x: 40; y: 40; width: Kit.r(440); workspaceId: "w1"; label: "Step 4 of 6"; back: function() {}; skip: function() {} } }
    Component { id: starterStep; StarterStep { x: 40; y: 40; width: Kit.r(440); workspaceId: "w1"; label: "Step 5 of 6"; back: function() {}; skip: function() {} } }
    Component { id: phoneStep; PhoneStep { x: 40; y: 40; width: Kit.r(440); workspaceId: "w1"; label: "Step 6 of 6"; back: function() {} } }

    function shoot(name) {
        wait(150)
        verify(driver.saveWindow(test.Window.window, driver.shotsDir() + "/" + name + ".png"))
    }

    function test_shots() {
        if (driver.shotsDir().length === 0) skip("no folder for the shots")
        driver.setWorkspace("Acme", "acme.test")
        for (const dark of [false, true]) {
            driver.setDark(dark)
            for (const scale of [1.0, 1.5]) {
                driver.setScale(scale)
                const tag = (dark ? "dark-" : "light-") + scale
                let step = createTemporaryObject(workspaceStep, test)
                step.state.name = "Acme"
                shoot("workspace-" + tag)
                step.destroy()
                for (const chrome of ["setup", "modal"]) {
                    step = createTemporaryObject(inviteStep, test, { chrome: chrome })
                    step.state.draft = "ada@acme.test, Grace@Acme.test, foo, "
                    step.state.draft = "alan@"
                    if (chrome === "setup") step.state.next()
                    shoot("invite-" + chrome + "-" + tag)
                    step.destroy()
                    if (chrome === "setup") {
                        // Enough chips to wrap over several lines, the field after the last.
                        step = createTemporaryObject(inviteStep, test, { chrome: chrome })
                        step.state.draft = "ada@acme.test, grace.hopper@acme.test, al@acme.test, "
                            + "katherine.johnson@acme.test, bob@nodot, mary.jackson@acme.test, "
                            + "dorothy@acme.test, edsger.dijkstra@acme.test, li@acme.test, "
                        shoot("invite-many-" + tag)
                        step.destroy()
                    }
                    step = createTemporaryObject(starterStep, test, { chrome: chrome })
                    step.state.doc = false
                    shoot("starter-" + chrome + "-" + tag)
                    step.destroy()
                    step = createTemporaryObject(phoneStep, test, { chrome: chrome })
                    shoot("phone-" + chrome + "-" + tag)
                    step.destroy()
                }
            }
        }
        driver.setScale(1.0)
        driver.setDark(false)
        driver.setWorkspace("", "")
    }
}
