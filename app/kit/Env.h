#pragma once
// The environment a view tree hands down: attached as Env to any item or window, each key comes
// from the nearest ancestor that sets it, else its default (the standard theme, scale 1.0, no
// chat pane, closing actions that do nothing, 13-point regular text in the theme's text colour, no
// bound to a modal card's height). Qt Quick has no propagation of its own, so each Env follows the
// nearest Env above it, by parent items up to the window. Only the objects that read or set a key
// have an Env: one follows through the items between that have none, and watches them move.

#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QFont>
#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QVarLengthArray>
#include <QVariant>
#include <array>
#include <bitset>
#include <memory>

#include "app/kit/Theme.h"

namespace vusk::kit {

class Env : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Env is an attached object")
  QML_ATTACHED(vusk::kit::Env)
  Q_PROPERTY(vusk::kit::Theme theme READ theme WRITE setTheme RESET resetTheme NOTIFY themeChanged)
  Q_PROPERTY(double textScale READ textScale WRITE setTextScale RESET resetTextScale NOTIFY
                 textScaleChanged)
  Q_PROPERTY(
      QObject* chatPane READ chatPane WRITE setChatPane RESET resetChatPane NOTIFY chatPaneChanged)
  Q_PROPERTY(QJSValue closeModalAction READ closeModalAction WRITE setCloseModalAction NOTIFY
                 closeModalActionChanged)
  Q_PROPERTY(QJSValue closeFloatingAction READ closeFloatingAction WRITE setCloseFloatingAction
                 NOTIFY closeFloatingActionChanged)
  Q_PROPERTY(double fontSize READ fontSize WRITE setFontSize NOTIFY fontChanged)
  Q_PROPERTY(int fontWeight READ fontWeight WRITE setFontWeight NOTIFY fontChanged)
  Q_PROPERTY(QFont font READ font NOTIFY fontChanged)
  Q_PROPERTY(QColor foreground READ foreground WRITE setForeground RESET resetForeground NOTIFY
                 foregroundChanged)
  // The height a modal's card may take: set by the modal host, infinite outside one.
  Q_PROPERTY(double modalRoom READ modalRoom WRITE setModalRoom NOTIFY modalRoomChanged)

 public:
  explicit Env(QObject* attachee);
  ~Env() override;
  static Env* qmlAttachedProperties(QObject* object);
  // The Env of an item or window; made when missing.
  [[nodiscard]] static Env* of(QObject* object);

  [[nodiscard]] Theme theme() const;
  void setTheme(const Theme& theme);
  void resetTheme();
  [[nodiscard]] double textScale() const;
  void setTextScale(double scale);
  void resetTextScale();
  [[nodiscard]] QObject* chatPane() const;
  void setChatPane(QObject* pane);
  void resetChatPane();
  [[nodiscard]] QJSValue closeModalAction() const;
  void setCloseModalAction(const QJSValue& action);
  [[nodiscard]] QJSValue closeFloatingAction() const;
  void setCloseFloatingAction(const QJSValue& action);
  [[nodiscard]] double fontSize() const;
  void setFontSize(double size);
  [[nodiscard]] int fontWeight() const;
  void setFontWeight(int weight);
  // "Inter" at round(fontSize x textScale) pixels.
  [[nodiscard]] QFont font() const;
  [[nodiscard]] QColor foreground() const;
  void setForeground(const QColor& color);
  void resetForeground();
  [[nodiscard]] double modalRoom() const;
  void setModalRoom(double room);

  // Run the nearest closing action; outside a modal or popover they do nothing.
  Q_INVOKABLE void closeModal();
  Q_INVOKABLE void closeFloating();

  // The text font of the kit at a size for scale 1.0.
  [[nodiscard]] static QFont kitFont(double size, int weight, double scale);

 signals:
  void themeChanged();
  void textScaleChanged();
  void chatPaneChanged();
  void closeModalActionChanged();
  void closeFloatingActionChanged();
  void fontChanged();
  void foregroundChanged();
  void modalRoomChanged();
  // Any resolved key changed; the Envs below follow it.
  void changed();

 private:
  enum Key {
    kTheme,
    kTextScale,
    kChatPane,
    kCloseModal,
    kCloseFloating,
    kFontSize,
    kFontWeight,
    kForeground,
    kModalRoom,
    kKeys
  };

  using Values = std::array<QVariant, kKeys>;

  void setOwn(Key key, const QVariant& value);
  void clearOwn(Key key);
  void reparent();
  void resolve();
  void claimBelow(QObject* object);
  [[nodiscard]] static std::shared_ptr<const Values> fallbacks();
  [[nodiscard]] static Env* existing(const QObject* object);
  void announce(Key key);
  static void call(const QVariant& action);

  const QObject* key_;  // the attachee's address, which outlives its QPointer in destruction
  QPointer<QObject> attachee_;
  QPointer<Env> parent_;
  // The parent changes of the attachee and the items passed, the top item's window, the parent.
  QVarLengthArray<QMetaObject::Connection, 4> watched_;
  std::unique_ptr<Values> own_;  // made by the first key set: most Envs only read
  std::bitset<kKeys> set_;
  // The resolved values: the parent's own block while this one sets no key, so that most Envs
  // share one and a parent that did not change costs a pointer compare.
  std::shared_ptr<const Values> resolved_;
};

}  // namespace vusk::kit
