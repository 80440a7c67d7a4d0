import QtQuick
import Vusk.Kit

// One row of a properties panel: a muted label in a fixed column, then the value.
Item {
    id: row
    property string label
    default property alias value: valueRow.data

    implicitHeight: Math.max(Kit.r(28), valueRow.implicitHeight, labelText.implicitHeight)
    implicitWidth: TextSize.round(84 * Env.textScale) + Kit.r(8) + valueRow.implicitWidth
    Env.fontSize: 13

    VText {
        id: labelText
        objectName: "label"
        text: row.label
        color: Env.theme.muted
        wrapMode: Text.NoWrap
        anchors.verticalCenter: parent.verticalCenter
    }
    Row {
        id: valueRow
        objectName: "value"
        x: TextSize.round(84 * Env.textScale) + Kit.r(8)
        anchors.verticalCenter: parent.verticalCenter
    }
}
