import QtQuick

// A stand-in detail screen: holds the id it was given.
Item {
    property string screenId
}
