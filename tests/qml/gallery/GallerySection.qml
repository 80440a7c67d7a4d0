import QtQuick
import Vusk.Kit

// One named cell of the gallery; the shots are cut along it.
Item {
    property string name
    default property alias content: holder.data
    objectName: "shot:" + name
    width: holder.childrenRect.width + 2 * 12
    height: holder.childrenRect.height + 2 * 12
    Item {
        id: holder
        x: 12
        y: 12
    }
}
