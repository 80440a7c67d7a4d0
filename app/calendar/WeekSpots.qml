import QtQuick

// Where the week grid's one card and one tooltip stand: the day columns tell it the block the
// open card is at and the block under the pointer, and the item whose card a press has just
// closed, for as long as that press is delivered.
QtObject {
    property BlockSpot card: null
    property string closedByPress
    // The tooltip is made the first time the pointer is over a block.
    property BlockSpot tip: null
    property bool tipWanted: false

    function placeCard(at: BlockSpot, here: bool) {
        if (here) {
            card = null
            card = at
        } else if (card === at) {
            card = null
        }
    }
    function hoverBlock(at: BlockSpot, here: bool) {
        if (here) {
            tipWanted = true
            tip = at
        } else if (tip === at) {
            tip = null
        }
    }
}
