import QtQuick
import Vusk.Kit

// The standard icon of a chip: a named symbol, accent while its chip is open (a ChipBody sets
// `active`), muted otherwise.
SymbolIcon {
    property bool active: false
    property string symbol
    name: symbol
    size: 10
    color: active ? Env.theme.accent : Env.theme.muted
}
