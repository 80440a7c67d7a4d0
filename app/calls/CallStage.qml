import QtQuick
import QtQuick.Controls.Basic
import Vusk
import Vusk.Kit
import Vusk.Calls

// The tiles of the call: a grid, the speaker with a strip of the others, or a shared screen
// with a strip of everyone.
Item {
    id: stage
    required property CallSession session
    property string meName: "You"
    readonly property real pad: Kit.r(16)
    readonly property real gap: Kit.r(10)
    // Read again whenever the tiles or the layout change.
    readonly property string choice: {
        stage.session.tiles.count
        stage.session.layout
        stage.tilesVersion
        return CallRules.stage(stage.session)
    }
    property int tilesVersion: 0
    Connections {
        target: stage.session
        function onTilesChanged() { stage.tilesVersion++ }
    }
    readonly property var featured: {
        stage.tilesVersion
        return stage.choice === "share" ? CallRules.sharer(stage.session)
             : stage.choice === "speaker" ? CallRules.speaker(stage.session) : ({})
    }

    Item {
        id: area
        anchors.fill: parent
        anchors.margins: stage.pad

        // The grid.
        Item {
            id: grid
            objectName: "grid"
            anchors.fill: parent
            visible: stage.choice === "grid"
            readonly property size tileSize: CallRules.tileSize(stage.session.tiles.count, width, height, stage.gap)
            readonly property var places: CallRules.place(width, height, width, tileSize.width, tileSize.height,
                                                          stage.gap, stage.session.tiles.count)
            Repeater {
                model: grid.visible ? stage.session.tiles : null
                delegate: CallTileView {
                    required property int index
                    required property string tileId
                    required name
                    required me
                    required speaking
                    required micOn
                    required handRaised
                    required reaction
                    required camera
                    badgeName: me ? stage.meName : name
                    x: grid.places[index] ? grid.places[index].x : 0
                    y: grid.places[index] ? grid.places[index].y : 0
                    width: grid.tileSize.width
                    height: grid.tileSize.height
                }
            }
        }

        // The speaker, large, over a strip of the others; made only while shown.
        Loader {
            objectName: "speaker"
            anchors.fill: parent
            active: stage.choice === "speaker"
            visible: active
            sourceComponent: speakerComponent
        }
        Component {
            id: speakerComponent
            Column {
                id: speakerLayout
                spacing: stage.gap
                readonly property real stripHeight: Kit.r(99)
                readonly property real bigHeight: Math.max(0, Math.min(height - stripHeight - spacing, width * 9 / 16))
                CallTileView {
                    anchors.horizontalCenter: parent.horizontalCenter
                    height: speakerLayout.bigHeight
                    width: height * 16 / 9
                    name: stage.featured.name || ""
                    me: !!stage.featured.me
                    badgeName: me ? stage.meName : name
                    speaking: !!stage.featured.speaking
                    micOn: stage.featured.micOn !== false
                    handRaised: !!stage.featured.handRaised
                    reaction: stage.featured.reaction || ""
                    camera: stage.featured.camera
                }
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: stage.gap
                    Repeater {
                        model: stage.session.tiles
                        delegate: CallTileView {
                            required property string tileId
                            required name
                            required me
                            required speaking
                            required micOn
                            required handRaised
                            required reaction
                            required camera
                            badgeName: me ? stage.meName : name
                            visible: tileId !== stage.featured.tileId
                            width: visible ? Kit.r(176) : 0
                            height: Kit.r(99)
                            small: true
                        }
                    }
                }
            }
        }

        // A shared screen with everyone in a strip beside it; made only while shown.
        Loader {
            objectName: "share"
            anchors.fill: parent
            active: stage.choice === "share"
            visible: active
            sourceComponent: shareComponent
        }
        Component {
            id: shareComponent
            Row {
                id: shareLayout
                spacing: stage.gap
                Column {
                    width: parent.width - strip.width - parent.spacing
                    height: parent.height
                    spacing: Kit.r(8)
                    Row {
                        id: caption
                        spacing: Kit.r(8)
                        SvgIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            path: "M3 4h18v12H3z M8 20h8 M12 16v4 M9 10l3-3 3 3 M12 7v6"
                            size: 14
                            weight: 2
                            color: CallLook.soft
                        }
                        VText {
                            objectName: "shareCaption"
                            text: stage.featured.me ? "You're sharing your screen"
                                                    : (stage.featured.name || "") + " is sharing"
                            size: 12
                            weight: Kit.semibold
                            color: CallLook.soft
                        }
                    }
                    Rectangle {
                        width: parent.width
                        height: parent.height - caption.height - parent.spacing
                        radius: Kit.r(12)
                        color: "black"
                        clip: true
                        VideoView {
                            anchors.fill: parent
                            track: stage.featured.screen
                            fill: false
                        }
                    }
                }
                ScrollView {
                    id: strip
                    width: Kit.r(184)
                    height: parent.height
                    ScrollBar.vertical.policy: ScrollBar.AlwaysOn
                    Column {
                        spacing: stage.gap
                        Repeater {
                            model: stage.session.tiles
                            delegate: CallTileView {
                                required name
                                required me
                                required speaking
                                required micOn
                                required handRaised
                                required reaction
                                required camera
                                badgeName: me ? stage.meName : name
                                width: Kit.r(184)
                                height: Kit.r(104)
                                small: true
                            }
                        }
                    }
                }
            }
        }
    }
}
