import QtQuick
import Vusk
import Vusk.Kit
import Vusk.Settings

// What reaches the person's Inbox, desktop and phone, per kind of event; quiet time; the e-mail
// digest; and this computer's own notification settings. Every change saves the whole record.
Column {
    id: page
    objectName: "notificationsSettings"
    width: parent ? parent.width : 0
    readonly property bool dark: Env.theme.isDark
    readonly property color hairline: Kit.alpha(Env.theme.text, dark ? 0.1 : 0.06)

    NotifyForm { id: form; app: SessionCore }

    SettingsTitle {
        title: "Notifications"
        subtitle: "Everything lands in your Inbox. These decide what also pings you."
    }
    Item {
        width: page.width
        height: table.height + Kit.r(26)
        Rectangle {
            id: table
            objectName: "notifyTable"
            width: page.width
            height: rows.height
            radius: Kit.r(10)
            color: Env.theme.surface
            clip: true
            Column {
                id: rows
                width: parent.width
                Item {
                    width: rows.width
                    height: Kit.r(36)
                    Env.foreground: Env.theme.muted
                    VText {
                        x: Kit.r(16)
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Notify me about"
                        size: 12
                        weight: Kit.medium
                    }
                    Row {
                        anchors.right: parent.right
                        anchors.rightMargin: Kit.r(8)
                        height: parent.height
                        Repeater {
                            model: ["Inbox", "Desktop", "Phone"]
                            delegate: VText {
                                required property string modelData
                                width: Kit.r(72)
                                height: parent.height
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                                text: modelData
                                size: 12
                                weight: Kit.medium
                            }
                        }
                    }
                }
                Repeater {
                    model: form.lines
                    delegate: Column {
                        id: line
                        required property bool band
                        required property bool first
                        required property string key
                        required property string title
                        required property string symbol
                        required property bool inbox
                        required property bool desktop
                        required property bool phone
                        width: rows.width
                        Rectangle {
                            visible: line.band || !line.first
                            width: line.width
                            height: Kit.r(1)
                            color: page.hairline
                        }
                        Rectangle {
                            visible: line.band
                            objectName: "band." + line.title
                            width: line.width
                            height: line.band ? Kit.r(30) : 0
                            color: Kit.alpha(Env.theme.text, (page.dark ? 0.08 : 0.05) * 0.6)
                            Row {
                                x: Kit.r(16)
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: Kit.r(8)
                                SymbolIcon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: line.band ? line.symbol : ""
                                    size: 10.5
                                    color: Env.theme.muted
                                }
                                VText {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: line.title
                                    size: 12
                                    weight: Kit.semibold
                                    color: Kit.alpha(Env.theme.text, page.dark ? 0.82 : 0.8)
                                }
                            }
                        }
                        Item {
                            visible: !line.band
                            objectName: "row." + line.key
                            width: line.width
                            height: line.band ? 0 : Kit.r(33)
                            VText {
                                x: Kit.r(16)
                                width: parent.width - Kit.r(16) - boxes.width - Kit.r(8)
                                anchors.verticalCenter: parent.verticalCenter
                                text: line.title
                                elide: Text.ElideRight
                            }
                            Row {
                                id: boxes
                                anchors.right: parent.right
                                anchors.rightMargin: Kit.r(8)
                                anchors.verticalCenter: parent.verticalCenter
                                NotifyBox {
                                    objectName: "box." + line.key + ".inbox"
                                    on: line.inbox
                                    label: line.title + ", Inbox"
                                    onTurned: state => form.setBox(line.key, 0, state)
                                }
                                NotifyBox {
                                    objectName: "box." + line.key + ".desktop"
                                    on: line.desktop
                                    label: line.title + ", Desktop"
                                    onTurned: state => form.setBox(line.key, 1, state)
                                }
                                NotifyBox {
                                    objectName: "box." + line.key + ".phone"
                                    on: line.phone
                                    label: line.title + ", Phone"
                                    onTurned: state => form.setBox(line.key, 2, state)
                                }
                            }
                        }
                    }
                }
            }
            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                color: "transparent"
                border.width: 1
                border.color: Kit.alpha(Env.theme.text, page.dark ? 0.14 : 0.09)
            }
        }
    }
    SettingsSection {
        title: "Quiet time"
        SettingsRow {
            title: "Pause on my computer and phone"
            detail: "Do not disturb shows next to your name. Inbox keeps collecting."
            Row {
                spacing: Kit.r(10)
                OptionMenu {
                    objectName: "scheduleMenu"
                    anchors.verticalCenter: parent.verticalCenter
                    faceWidth: 250
                    options: form.schedules
                    selected: form.schedule
                    label: form.scheduleLabel
                    onPicked: key => form.pickSchedule(key)
                }
                ModalSwitch {
                    objectName: "quietSwitch"
                    anchors.verticalCenter: parent.verticalCenter
                    checked: form.quiet
                    Accessible.name: "Pause on my computer and phone"
                    onToggled: form.setQuiet(checked)
                }
            }
        }
        SettingsRow {
            title: "Email digest of what I missed"
            detail: "Only when you haven\u2019t opened Vusk that day."
            OptionMenu {
                objectName: "digestMenu"
                faceWidth: 160
                options: form.digests
                selected: form.digest
                label: form.digestLabel
                onPicked: key => form.pickDigest(key)
            }
        }
    }
    SettingsSection {
        title: "This computer"
        SettingsCard {
            NotificationSetting {
                x: Kit.r(16)
                width: page.width - 2 * Kit.r(16)
                topPadding: Kit.r(16)
                bottomPadding: Kit.r(16)
            }
        }
    }
}
