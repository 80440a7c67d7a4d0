import QtQuick
import QtTest
import Vusk
import Vusk.Kit
import Vusk.RichText

// The chips as drawn: their heights and paddings at two scales, the fixed size of task and
// project faces, gone chips, and where a click goes.
TestCase {
    id: testCase
    name: "RefChip"
    width: 700
    height: 400
    visible: true
    when: windowShown
    Env.textScale: LayoutScale.value
    property int made: 0

    Component {
        id: chipComponent
        RefChip { x: 10; y: 10 }
    }

    function init() {
        made = 0
        driver.seed()
        driver.clearSelection()
        LayoutScale.value = 1.0
    }

    function chip(kind, id, label, extra) {
        const props = { y: 10 + 40 * (made++ % 8), ref: { kind: kind, id: id, label: label, comment: extra && extra.comment ? extra.comment : undefined },
                        item: RichTextState.lookup(kind + ":" + id), size: 15 }
        if (extra && extra.gone) props.gone = true
        return createTemporaryObject(chipComponent, testCase, props)
    }

    function test_facesAtTwoScales_data() {
        return [{ tag: "1.0", scale: 1.0, task: 24, project: 22, pad: 8 },
                { tag: "1.5", scale: 1.5, task: 36, project: 33, pad: 12 }]
    }
    function test_facesAtTwoScales(data) {
        LayoutScale.value = data.scale
        const task = chip("task", driver.id("task"), "ABC-12 Fix")
        const face = findChild(task, "face")
        compare(face.height, data.task)
        compare(face.radius, TextSize.round(6 * data.scale))
        compare(face.border.width, 1)
        compare(findChild(task, "label").font.pixelSize, TextSize.round(13 * data.scale), "task faces keep 13")
        compare(findChild(task, "tail").text, "\u00B7 In Progress")
        const project = chip("project", driver.id("project"), "Web")
        compare(findChild(project, "face").height, data.project)
        const person = chip("person", "u2", "Ann Lee")
        compare(findChild(person, "label").font.pixelSize, TextSize.round(15 * data.scale), "mentions follow the text")
        const label = findChild(person, "label")
        compare(findChild(person, "face").width, label.width + 2 * TextSize.round(5 * data.scale))
    }

    function test_goneChips() {
        const gone = chip("page", driver.id("gone"), "Launch notes", { gone: true })
        compare(gone.opacity, 0.55)
        verify(findChild(gone, "label").font.strikeout)
        compare(gone.look.help, "No longer available")
        mouseClick(gone)
        compare(driver.selectionKey(), "page:" + driver.id("gone"), "a gone chip still opens")
    }

    function test_clicks() {
        mouseClick(chip("page", driver.id("page"), "Roadmap"))
        compare(driver.selectionKey(), "page:" + driver.id("page"))
        mouseClick(chip("channel", driver.id("private"), "design"))
        compare(driver.selectionKey(), "channel:" + driver.id("private"))
        const comment = chip("task", driver.id("task"), "ABC-12 Fix", { comment: driver.id("comment") })
        compare(comment.look.text, "Comment ABC-12 Fix the login")
        compare(comment.look.help, "Open the comment")
        mouseClick(comment)
        verify(driver.selectionKey().endsWith(":" + driver.id("task")))
    }
}
