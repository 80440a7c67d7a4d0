// One video track drawn: filling the view (cropped) or fitted into it, mirrored for the person's
// own camera. Without a track the view is empty and what lies behind it shows.
import QtQuick
import QtMultimedia
import Vusk.Calls

Item {
    id: root

    // A track from the calls' state (a TrackRef); anything else draws nothing.
    property var track
    property bool fill: true
    property bool mirrored: false

    VideoOutput {
        id: output
        anchors.fill: parent
        fillMode: root.fill ? VideoOutput.PreserveAspectCrop : VideoOutput.PreserveAspectFit
        transform: Scale {
            origin.x: output.width / 2
            xScale: root.mirrored ? -1 : 1
        }
    }

    TrackSink {
        track: root.track
        videoSink: output.videoSink
    }
}
