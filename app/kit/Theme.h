#pragma once
// The colour layer: a theme as views read it, made from the core's theme record, the colours views
// derive from it, the fixed colours, and the colour-from-hex rule every fixed colour goes through.
// Plain value types: the session core and C++ tests use them without QML.

#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include "core/theme.h"

namespace vusk::kit {

// The colour of a "#RRGGBB" text: "#" trimmed at both ends, the rest an unsigned 32-bit hex number
// (one sign allowed) whose low 24 bits are red, green, blue. Black when the text does not read.
[[nodiscard]] QColor colorFromHex(QStringView text);
// "#RRGGBB" in upper case: the colour in sRGB, each component times 255 rounded halves away from
// zero; "#000000" for an invalid colour.
[[nodiscard]] QString hexString(const QColor& color);
// `color` moved `fraction` of the way toward `target`, component by component.
[[nodiscard]] QColor blend(const QColor& color, double fraction, const QColor& target);

class Theme {
  Q_GADGET
  QML_VALUE_TYPE(theme)
  Q_PROPERTY(QString name READ name CONSTANT)
  Q_PROPERTY(QString code READ code CONSTANT)
  Q_PROPERTY(bool isDark READ isDark CONSTANT)
  Q_PROPERTY(QColor sidebar READ sidebar CONSTANT)
  Q_PROPERTY(QColor sidebarText READ sidebarText CONSTANT)
  Q_PROPERTY(QColor sidebarActive READ sidebarActive CONSTANT)
  Q_PROPERTY(QColor window READ window CONSTANT)
  Q_PROPERTY(QColor text READ text CONSTANT)
  Q_PROPERTY(QColor muted READ muted CONSTANT)
  Q_PROPERTY(QColor accent READ accent CONSTANT)
  Q_PROPERTY(QColor onAccent READ onAccent CONSTANT)
  Q_PROPERTY(QVariantMap hex READ hexMap CONSTANT)
  Q_PROPERTY(QColor rail READ rail CONSTANT)
  Q_PROPERTY(QColor surface READ surface CONSTANT)
  Q_PROPERTY(QColor modalSurface READ modalSurface CONSTANT)
  Q_PROPERTY(QColor accentInk READ accentInk CONSTANT)
  Q_PROPERTY(QColor faint READ faint CONSTANT)
  Q_PROPERTY(QColor hairline READ hairline CONSTANT)
  Q_PROPERTY(QColor inputLine READ inputLine CONSTANT)
  Q_PROPERTY(QColor halo READ halo CONSTANT)
  Q_PROPERTY(QColor backdrop READ backdrop CONSTANT)

 public:
  // The standard theme.
  Theme();
  explicit Theme(const ThemeRecord& record);

  // The first of the core's presets, made once.
  [[nodiscard]] static const Theme& standard();
  // The core's presets in its order, read anew on every call.
  [[nodiscard]] static QList<Theme> presets();
  // The theme in force for the chosen record: when a dark appearance is asked for and the record is
  // light, the core's dark variant of its code (the record itself when that fails).
  [[nodiscard]] static Theme inAppearance(const ThemeRecord& chosen, bool dark);

  [[nodiscard]] const QString& name() const { return name_; }
  [[nodiscard]] const QString& code() const { return code_; }
  [[nodiscard]] bool isDark() const { return isDark_; }
  [[nodiscard]] QColor sidebar() const { return sidebar_; }
  [[nodiscard]] QColor sidebarText() const { return sidebarText_; }
  [[nodiscard]] QColor sidebarActive() const { return sidebarActive_; }
  [[nodiscard]] QColor window() const { return window_; }
  [[nodiscard]] QColor text() const { return text_; }
  [[nodiscard]] QColor muted() const { return muted_; }
  [[nodiscard]] QColor accent() const { return accent_; }
  [[nodiscard]] QColor onAccent() const { return onAccent_; }
  // The raw texts under "bg", "text", "muted", "accent", as the record had them.
  [[nodiscard]] const QMap<QString, QString>& hex() const { return hex_; }
  [[nodiscard]] QVariantMap hexMap() const;

  // Derived, worked out on every read.
  [[nodiscard]] QColor rail() const;
  [[nodiscard]] QColor surface() const;
  [[nodiscard]] QColor modalSurface() const;
  [[nodiscard]] QColor accentInk() const;
  // The kit's tints of `text`: dark-theme opacity, light-theme opacity.
  [[nodiscard]] QColor faint() const { return tint(0.08, 0.05); }      // chosen pills, tracks
  [[nodiscard]] QColor hairline() const { return tint(0.14, 0.09); }   // rules and outlines
  [[nodiscard]] QColor inputLine() const { return tint(0.22, 0.17); }  // input boxes
  // The focus halo behind an accent border.
  [[nodiscard]] QColor halo() const;
  // The modal backdrop: `rail` at 0.6 in a dark theme, 0.42 in a light one.
  [[nodiscard]] QColor backdrop() const;

  bool operator==(const Theme&) const = default;

 private:
  [[nodiscard]] QColor tint(double dark, double light) const;

  QString name_;
  QString code_;
  bool isDark_ = false;
  QColor sidebar_;
  QColor sidebarText_;
  QColor sidebarActive_;
  QColor window_;
  QColor text_;
  QColor muted_;
  QColor accent_;
  QColor onAccent_;
  QMap<QString, QString> hex_;
};

// Theme.standard, Theme.presets, Theme.color(hex) and Theme.hex(colour) for the views.
class ThemeStatics : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(Theme)
  QML_SINGLETON
  Q_PROPERTY(vusk::kit::Theme standard READ standard CONSTANT)
  Q_PROPERTY(QList<vusk::kit::Theme> presets READ presets CONSTANT)

 public:
  using QObject::QObject;
  [[nodiscard]] static Theme standard() { return Theme::standard(); }
  [[nodiscard]] static QList<Theme> presets() { return Theme::presets(); }
  Q_INVOKABLE [[nodiscard]] QColor color(const QString& hex) const { return colorFromHex(hex); }
  Q_INVOKABLE [[nodiscard]] QString hex(const QColor& color) const { return hexString(color); }
};

// How a project is going; the same in every theme.
class Pace : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QColor steadyText READ steadyText CONSTANT)
  Q_PROPERTY(QColor steadyFill READ steadyFill CONSTANT)
  Q_PROPERTY(QColor steadyDot READ steadyDot CONSTANT)
  Q_PROPERTY(QColor slippingText READ slippingText CONSTANT)
  Q_PROPERTY(QColor slippingFill READ slippingFill CONSTANT)
  Q_PROPERTY(QColor slippingDot READ slippingDot CONSTANT)
  Q_PROPERTY(QColor stalledText READ stalledText CONSTANT)
  Q_PROPERTY(QColor stalledFill READ stalledFill CONSTANT)
  Q_PROPERTY(QColor stalledDot READ stalledDot CONSTANT)
  Q_PROPERTY(QColor movingDot READ movingDot CONSTANT)

 public:
  using QObject::QObject;
  [[nodiscard]] static QColor steadyText();
  [[nodiscard]] static QColor steadyFill();
  [[nodiscard]] static QColor steadyDot();
  [[nodiscard]] static QColor slippingText();
  [[nodiscard]] static QColor slippingFill();
  [[nodiscard]] static QColor slippingDot();
  [[nodiscard]] static QColor stalledText();
  [[nodiscard]] static QColor stalledFill();
  [[nodiscard]] static QColor stalledDot();
  [[nodiscard]] static QColor movingDot();
};

// Destructive actions and errors; the same in every theme.
class Signal : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QColor danger READ danger CONSTANT)
  Q_PROPERTY(QColor dangerFill READ dangerFill CONSTANT)

 public:
  using QObject::QObject;
  [[nodiscard]] static QColor danger();
  [[nodiscard]] static QColor dangerFill();
};

}  // namespace vusk::kit
