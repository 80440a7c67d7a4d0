import QtQuick
import Vusk.Kit

// How many tasks use a status or a label, already written out ("1 task", "12 tasks").
VText {
    size: 12
    color: Env.theme.muted
}
