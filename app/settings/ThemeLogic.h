#pragma once
// The theme pages' rules: the person's own theme and how a pick sets it, the previewed workspace
// theme and its bar's label, the text-size slider's position, the theme-code field's Return, and
// the brand-colour editor's texts; then the face QML makes over the session core.

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <optional>
#include <string>

#include "app/kit/Theme.h"

namespace vusk::app {
class SessionCore;
}
Q_MOC_INCLUDE("app/model/SessionCore.h")

namespace vusk::settings {

namespace ThemePick {
// The person's theme as chosen (no dark version): their own code when the core reads it, else
// the workspace's.
[[nodiscard]] kit::Theme mine(const std::optional<std::string>& personalCode,
                              const kit::Theme& workspace);
// The personal code a pick stores: none for the workspace's own code (compared as text).
[[nodiscard]] std::optional<std::string> use(const std::string& code, const kit::Theme& workspace);
// The draft a pick or a pasted code on the workspace page previews: none for the workspace's code.
[[nodiscard]] std::optional<std::string> draft(const std::string& code,
                                               const kit::Theme& workspace);
// The theme the workspace page shows in force: the draft when the core reads it.
[[nodiscard]] kit::Theme current(const std::optional<std::string>& draft,
                                 const kit::Theme& workspace);
// "your brand colors" for a custom theme, else its name.
[[nodiscard]] QString barLabel(const kit::Theme& current);
// The slider's position for a scale: the first step within 0.001, else the 1.0 step.
[[nodiscard]] int position(double scale);
}  // namespace ThemePick

namespace ThemeCodeRules {
inline constexpr auto refused =
    "That isn't a theme code. It's 5 or 8 hex colors separated by commas.";
struct Submitted {
  enum class Kind : std::uint8_t { nothing, refused, apply };
  Kind kind = Kind::nothing;
  QString code;  // to apply: trimmed, as typed
};
// Return in the field: trimmed of white space and line breaks; the code in force does nothing.
[[nodiscard]] Submitted submit(const QString& typed, const QString& current);
}  // namespace ThemeCodeRules

namespace BrandColors {
// Spaces and tabs trimmed, upper case, one "#" in front when there is none.
[[nodiscard]] QString normalised(const QString& text);
// Six hexadecimal digits after the "#" of the normalised text.
[[nodiscard]] bool valid(const QString& text);
// The base's sidebar and accent texts, empty when the core refuses its code.
[[nodiscard]] std::pair<QString, QString> start(const QString& baseCode);
// The five colours: the sidebar, the base's sidebar text, window and text, the accent; none when
// the base's code is refused or a colour is not valid.
[[nodiscard]] std::optional<QString> code(const QString& baseCode, const QString& sidebar,
                                          const QString& accent);
[[nodiscard]] std::optional<kit::Theme> preview(const std::optional<QString>& code);
}  // namespace BrandColors

// What the Appearance and Theme pages show and do, over the session core.
class ThemeLogic : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(vusk::app::SessionCore* app READ app WRITE setApp NOTIFY appChanged REQUIRED)
  Q_PROPERTY(vusk::kit::Theme mine READ mine NOTIFY themesChanged)
  Q_PROPERTY(vusk::kit::Theme workspace READ workspace NOTIFY themesChanged)
  Q_PROPERTY(vusk::kit::Theme current READ current NOTIFY themesChanged)
  Q_PROPERTY(bool hasPersonal READ hasPersonal NOTIFY themesChanged)
  Q_PROPERTY(bool previewing READ previewing NOTIFY themesChanged)
  Q_PROPERTY(QString barLabel READ barLabel NOTIFY themesChanged)
  Q_PROPERTY(QString workspaceName READ workspaceName NOTIFY themesChanged)
  Q_PROPERTY(int position READ position NOTIFY scaleChanged)
  Q_PROPERTY(QString percent READ percent NOTIFY scaleChanged)
  Q_PROPERTY(int appearance READ appearance NOTIFY appearanceChanged)
  // The workspace page's face: the preview ends when the page goes.
  Q_PROPERTY(bool endsPreview MEMBER endsPreview_)

 public:
  explicit ThemeLogic(QObject* parent = nullptr);
  ~ThemeLogic() override;
  [[nodiscard]] app::SessionCore* app() const;
  void setApp(app::SessionCore* model);

  [[nodiscard]] kit::Theme mine() const;
  [[nodiscard]] kit::Theme workspace() const;
  [[nodiscard]] kit::Theme current() const;
  [[nodiscard]] bool hasPersonal() const;
  [[nodiscard]] bool previewing() const;
  [[nodiscard]] QString barLabel() const { return ThemePick::barLabel(current()); }
  [[nodiscard]] QString workspaceName() const;
  [[nodiscard]] int position() const;
  [[nodiscard]] QString percent() const;
  [[nodiscard]] int appearance() const;

  // Appearance page.
  Q_INVOKABLE void use(const QString& code);
  Q_INVOKABLE void useWorkspace();
  Q_INVOKABLE void setPosition(double value);
  Q_INVOKABLE void setAppearance(int appearance);
  // Theme page.
  Q_INVOKABLE void preview(const QString& code);
  Q_INVOKABLE void discard();
  // Applies the draft read now, then clears whatever draft is set.
  Q_INVOKABLE void applyToEveryone();
  // The code field's Return: the code to apply, or "" when nothing is (the banner says why).
  Q_INVOKABLE QString submit(const QString& typed, const QString& current);
  Q_INVOKABLE void copy(const QString& code) const;
  // Brand colours, for the editor.
  Q_INVOKABLE [[nodiscard]] QVariantList brandStart(const QString& baseCode) const;
  Q_INVOKABLE [[nodiscard]] QString brandCode(const QString& baseCode, const QString& sidebar,
                                              const QString& accent) const;
  Q_INVOKABLE [[nodiscard]] QVariant brandPreview(const QString& code) const;
  Q_INVOKABLE [[nodiscard]] bool validColor(const QString& text) const {
    return BrandColors::valid(text);
  }
  Q_INVOKABLE [[nodiscard]] QString normalisedColor(const QString& text) const {
    return BrandColors::normalised(text);
  }

 Q_SIGNALS:
  void appChanged();
  void themesChanged();
  void scaleChanged();
  void appearanceChanged();

 private:
  void readWorkspace();
  QPointer<app::SessionCore> model_;
  kit::Theme workspace_;
  bool endsPreview_ = false;
};

}  // namespace vusk::settings
