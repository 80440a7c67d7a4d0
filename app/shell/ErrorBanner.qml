import QtQuick
import Vusk.Kit
import Vusk.Shell

// The last failure's text as a strip over the bottom of the pane, until it is clicked.
Rectangle {
    id: banner
    objectName: "errorBanner"
    readonly property int pad: ShellLogic.bannerPadding(LayoutScale.value)
    visible: ShellLogic.hasError
    height: (label.text.length > 0 ? label.implicitHeight : 0) + 2 * pad
    color: Pace.slippingFill

    VText {
        id: label
        objectName: "errorText"
        x: banner.pad
        y: banner.pad
        width: banner.width - 2 * banner.pad
        size: 12
        weight: Font.Normal
        wrapMode: Text.Wrap
        color: Pace.slippingText
        text: ShellLogic.errorText
    }
    MouseArea {
        anchors.fill: parent
        onClicked: ShellLogic.clearError()
    }
}
