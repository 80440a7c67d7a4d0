/*
 * Decides which theme a person sees and which one the workspace preview shows, and carries theme,
 * text-size and appearance picks from QML to the session core. Free functions hold the rules over
 * plain values, and ThemeLogic feeds them the model's state. Picks go out through the model's
 * setters; the model's change signals come back as themesChanged, scaleChanged or
 * appearanceChanged, on which QML reads the getters again. The workspace theme is the one theme
 * cached here, renewed by readWorkspace(). setApp() has to come first: without a model the getters
 * give defaults and the setters do nothing.
 */
#include "app/settings/ThemeLogic.h"

#include <qcoro/qcorotask.h>

#include <cmath>

#include "app/kit/TextSize.h"
#include "app/kit/TextTrim.h"
#include "app/model/QmlValue.h"
#include "app/model/SessionCore.h"
#include "app/platform/Pasteboard.h"
#include "app/settings/SettingsState.h"
#include "core/admin.h"
#include "core/lib.h"
#include "core/theme.h"

namespace vusk::settings {

// ---------------------------------------------------------------------------------------------
// Rules

kit::Theme ThemePick::mine(const std::optional<std::string>& personalCode,
                           const kit::Theme& workspace) {
  // A stored code that does not parse is passed over without an error, and the workspace's theme
  // shows instead.
  if (personalCode)
    if (auto record = themeFromCode(*personalCode)) return kit::Theme(*record);
  return workspace;
}

std::optional<std::string> ThemePick::use(const std::string& code, const kit::Theme& workspace) {
  // An exact text match, so the same colours in another letter case count as a pick of their own.
  // With none stored, mine() follows the workspace's theme when that changes later.
  if (code == app::str(workspace.code())) return std::nullopt;
  return code;
}

std::optional<std::string> ThemePick::draft(const std::string& code, const kit::Theme& workspace) {
  return use(code, workspace);
}

kit::Theme ThemePick::current(const std::optional<std::string>& draft,
                              const kit::Theme& workspace) {
  return mine(draft, workspace);
}

QString ThemePick::barLabel(const kit::Theme& current) {
  return current.name() == QLatin1String("Custom") ? QStringLiteral("your brand colors")
                                                   : current.name();
}

int ThemePick::position(double scale) {
  // Doubles are matched with a tolerance: a scale 0.0004 off a step still selects that step, and
  // one near no step falls through to position 1.
  for (std::size_t p = 0; p < kit::TextSize::kSteps.size(); ++p)
    if (std::abs(kit::TextSize::kSteps[p] - scale) < 0.001) return int(p);
  return 1;
}

ThemeCodeRules::Submitted ThemeCodeRules::submit(const QString& typed, const QString& current) {
  const QString trimmed = typed.trimmed();
  // Tested before parsing, so Return on an unchanged field is never refused.
  if (trimmed == current) return {};
  if (!themeFromCode(app::str(trimmed))) return {Submitted::Kind::refused, {}};
  return {Submitted::Kind::apply, trimmed};
}

QString BrandColors::normalised(const QString& text) {
  // For example "3e63dd" becomes "#3E63DD". Empty text becomes "#", which valid() turns down by
  // its length.
  QString t = kit::trimSpacesAndTabs(text).toUpper();
  if (!t.startsWith(u'#')) t.prepend(u'#');
  return t;
}

bool BrandColors::valid(const QString& text) {
  const QString t = normalised(text);
  if (t.size() != 7) return false;
  // Index 0 is the "#". Text such as "##12345" passes the length test, as no second "#" is added,
  // and fails here at index 1.
  for (qsizetype i = 1; i < t.size(); ++i) {
    const QChar c = t[i];
    if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'))) return false;
  }
  return true;
}

std::pair<QString, QString> BrandColors::start(const QString& baseCode) {
  auto base = themeFromCode(app::str(baseCode));
  if (!base) return {};
  return {app::qs(base->sidebar), app::qs(base->accent)};
}

std::optional<QString> BrandColors::code(const QString& baseCode, const QString& sidebar,
                                         const QString& accent) {
  auto base = themeFromCode(app::str(baseCode));
  if (!base || !valid(sidebar) || !valid(accent)) return std::nullopt;
  // The editor supplies the first and last entries and the base the three between. The order is
  // that of a theme code, which preview() parses again. Five entries result even from a base code
  // of eight.
  return QStringList{normalised(sidebar), app::qs(base->sidebarText), app::qs(base->window),
                     app::qs(base->text), normalised(accent)}
      .join(u',');
}

std::optional<kit::Theme> BrandColors::preview(const std::optional<QString>& code) {
  if (!code) return std::nullopt;
  auto record = themeFromCode(app::str(*code));
  if (!record) return std::nullopt;
  return kit::Theme(*record);
}

// ---------------------------------------------------------------------------------------------
// The face

namespace {

// The parameters are taken by value so they live in the coroutine's frame during the wait. The
// model can be destroyed meanwhile, hence the second test of the pointer.
QCoro::Task<> applyDraft(QPointer<app::SessionCore> model, std::optional<std::string> code) {
  auto pending = model->setWorkspaceTheme(std::move(code));
  co_await pending;
  if (model) model->setThemeDraft(std::nullopt);
}

}  // namespace

ThemeLogic::ThemeLogic(QObject* parent) : QObject(parent) {}

ThemeLogic::~ThemeLogic() {
  if (endsPreview_ && model_) model_->setThemeDraft(std::nullopt);
}

app::SessionCore* ThemeLogic::app() const { return model_; }

void ThemeLogic::setApp(app::SessionCore* model) {
  // The first model stays for as long as it lives; ignoring later ones keeps the signals below
  // from being connected twice.
  if (model_ || !model) return;
  model_ = model;
  using M = app::SessionCore;
  // mine() and current() depend on the personal code and the draft too, so those changes also have
  // to end in themesChanged.
  for (auto signal :
       {&M::personalThemeCodeChanged, &M::themeDraftChanged, &M::themeChanged, &M::reloadsChanged})
    connect(model, signal, this, &ThemeLogic::readWorkspace);
  connect(model, &M::textScaleChanged, this, &ThemeLogic::scaleChanged);
  connect(model, &M::appearanceChanged, this, &ThemeLogic::appearanceChanged);
  Q_EMIT appChanged();
  // The connections report later changes only, so the first read is made by hand.
  readWorkspace();
}

void ThemeLogic::readWorkspace() {
  // The same local read the model's reload makes.
  kit::Theme theme = kit::Theme::standard();
  // Without a client or a workspace the standard theme replaces whatever was cached before.
  if (model_ && model_->client() && model_->workspaceId())
    theme = kit::Theme(model_->client()->workspaceTheme(*model_->workspaceId()));
  workspace_ = std::move(theme);
  Q_EMIT themesChanged();
}

kit::Theme ThemeLogic::workspace() const { return workspace_; }

kit::Theme ThemeLogic::mine() const {
  return ThemePick::mine(model_ ? model_->personalThemeCode() : std::nullopt, workspace());
}

kit::Theme ThemeLogic::current() const {
  return ThemePick::current(model_ ? model_->themeDraft() : std::nullopt, workspace());
}

bool ThemeLogic::hasPersonal() const { return model_ && model_->personalThemeCode(); }
bool ThemeLogic::previewing() const { return model_ && model_->themeDraft(); }

QString ThemeLogic::workspaceName() const {
  auto* state = model_ ? model_->state<SettingsState>() : nullptr;
  // The conditional makes a temporary optional, which this const reference keeps alive to the end
  // of the function.
  const auto& settings = state ? state->workspaceSettings() : std::nullopt;
  return settings ? app::qs(settings->name) : QStringLiteral("the workspace");
}

int ThemeLogic::position() const { return ThemePick::position(model_ ? model_->textScale() : 1.0); }

QString ThemeLogic::percent() const {
  return kit::TextSize::percent(model_ ? model_->textScale() : 1.0);
}

int ThemeLogic::appearance() const { return model_ ? int(model_->appearance()) : 0; }

void ThemeLogic::use(const QString& code) {
  if (model_) model_->setPersonalThemeCode(ThemePick::use(app::str(code), workspace()));
}

void ThemeLogic::useWorkspace() {
  if (model_) model_->setPersonalThemeCode(std::nullopt);
}

void ThemeLogic::setPosition(double value) {
  if (!model_ || !std::isfinite(value)) return;
  // The slider's value goes to the nearest step: 1.6 picks index 2, and a value below 0 picks the
  // first step.
  const auto p = std::clamp<long>(std::lround(value), 0, long(kit::TextSize::kSteps.size()) - 1);
  model_->setTextScale(kit::TextSize::kSteps[std::size_t(p)]);
}

void ThemeLogic::setAppearance(int appearance) {
  if (model_ && appearance >= 0 && appearance <= int(app::Appearance::system))
    model_->setAppearance(app::Appearance(appearance));
}

void ThemeLogic::preview(const QString& code) {
  // Previewing the workspace's own code sets no draft, so it ends a running preview.
  if (model_) model_->setThemeDraft(ThemePick::draft(app::str(code), workspace()));
}

void ThemeLogic::discard() {
  if (model_) model_->setThemeDraft(std::nullopt);
}

void ThemeLogic::applyToEveryone() {
  // The discarded task still runs to its end: a QCoro task starts at once and outlives its handle.
  if (!model_) return;
  (void)applyDraft(model_, model_->themeDraft());
}

QString ThemeLogic::submit(const QString& typed, const QString& current) {
  const auto s = ThemeCodeRules::submit(typed, current);
  // An unchanged code and a refused one both return ""; only the refused one raises the message.
  if (s.kind == ThemeCodeRules::Submitted::Kind::refused && model_)
    model_->setErrorMessage(std::string(ThemeCodeRules::refused));
  return s.code;
}

void ThemeLogic::copy(const QString& code) const { app::platform::copyText(code); }

QVariantList ThemeLogic::brandStart(const QString& baseCode) const {
  const auto [sidebar, accent] = BrandColors::start(baseCode);
  return {sidebar, accent};
}

QString ThemeLogic::brandCode(const QString& baseCode, const QString& sidebar,
                              const QString& accent) const {
  return BrandColors::code(baseCode, sidebar, accent).value_or(QString());
}

QVariant ThemeLogic::brandPreview(const QString& code) const {
  // brandCode() gives "" when it has no code, and that is turned back into none here.
  auto theme = BrandColors::preview(code.isEmpty() ? std::nullopt : std::optional(code));
  return theme ? QVariant::fromValue(*theme) : QVariant();
}

}  // namespace vusk::settings
