import QtQuick
import Vusk.Kit

// The setup progress bar: `count` segments, those up to `step` in the accent colour.
Row {
    id: progress
    property int step: 1
    property int count: 1
    spacing: Kit.r(6)
    Accessible.role: Accessible.ProgressBar
    Accessible.name: "Setup progress"
    Accessible.description: "Step " + step + " of " + count
    Repeater {
        model: Math.max(0, progress.count)
        Rectangle {
            required property int index
            objectName: "segment" + (index + 1)
            width: Kit.r(28)
            height: Kit.r(4)
            radius: Kit.r(2)
            color: index + 1 <= progress.step ? Env.theme.accent
                                              : Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.2 : 0.15)
            Accessible.ignored: true
        }
    }
}
