import QtQuick
import Vusk.Kit

// The invite sheet's address chips: each picked address with its envelope and remove button,
// all drawn by one item (a paste picks hundreds at once). The view sets the model, the width and
// the input that follows the last chip (`tailWidth`, `tailHeight`).
ChipFlow {
    Accessible.role: Accessible.List
    textRole: "email"
    trailSpace: Kit.r(6)
    lineInset: Kit.r(2)
    font: Qt.font({ family: "Inter", weight: Env.fontWeight,
                    pixelSize: Math.max(1, TextSize.fontSize(12.5, Env.textScale)) })
    chipHeight: Kit.r(26)
    radius: Kit.r(7)
    borderWidth: 1
    borderColor: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)
    leading: Kit.r(8)
    symbol: "envelope"
    symbolSide: TextSize.fontSize(10, Env.textScale)
    symbolGap: Kit.r(6)
    symbolColor: Env.theme.muted
    textGap: Kit.r(6)
    buttonSide: TextSize.fontSize(8.5, Env.textScale)
    buttonRadius: Kit.r(6)
    crossSide: TextSize.fontSize(8.5, Env.textScale)
    trailing: Kit.r(8)
    fill: Env.theme.modalSurface
    ink: Env.theme.text
    crossColor: Kit.alpha(Env.theme.muted, 0.68)
    hoverFill: Env.theme.faint
    rowCentring: true
    removeName: "Remove"
}
