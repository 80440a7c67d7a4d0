#include "app/docs/EditorConfig.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include "app/docs/DocsState.h"
#include "app/kit/Days.h"
#include "app/kit/Marks.h"
#include "app/kit/Theme.h"
#include "app/model/QmlValue.h"
#include "app/model/SessionCore.h"
#include "core/chat.h"
#include "core/lib.h"

namespace vusk::docs {

namespace {

using app::qs;

// The first character, upper-cased; a character outside the basic plane stays whole.
QString firstUpper(const QString& name) {
  if (name.isEmpty()) return {};
  return name.left(name.at(0).isHighSurrogate() ? 2 : 1).toUpper();
}

}  // namespace

QString updatedText(std::optional<std::int64_t> at, const kit::Days& days) {
  if (!at) return {};
  const std::int64_t age = days.now().toSecsSinceEpoch() - *at;
  if (age < 60) return QStringLiteral("Just now");
  if (age < 3600) return QStringLiteral("Updated %1 min ago").arg(age / 60);
  if (age < 86400) return QStringLiteral("Updated %1 hr ago").arg(age / 3600);
  return QStringLiteral("Updated ") + days.format("MMMd", QDateTime::fromSecsSinceEpoch(*at));
}

QVariantMap themeVars(const kit::Theme& theme, double scale) {
  QVariantMap out;
  for (auto it = theme.hex().cbegin(); it != theme.hex().cend(); ++it)
    out.insert(it.key(), it.value());
  out.insert(QStringLiteral("zoom"), QString::asprintf("%.2f", scale));
  return out;
}

QVariantMap pageMeta(const std::optional<DocPage>& open, const std::string& pageId,
                     const kit::Days& days) {
  QVariantMap out;
  if (!open || open->id != pageId) return out;
  out.insert(QStringLiteral("updated"), updatedText(open->updatedAt, days));
  if (open->ownerName) {
    const QString name = qs(*open->ownerName);
    out.insert(QStringLiteral("ownerName"), name);
    out.insert(QStringLiteral("ownerInitial"), firstUpper(name));
    out.insert(QStringLiteral("ownerColor"), kit::personColor(name));
  }
  if (open->projectId && open->projectName)
    out.insert(
        QStringLiteral("project"),
        QVariantMap{{QStringLiteral("id"), qs(*open->projectId)},
                    {QStringLiteral("name"), qs(*open->projectName)},
                    {QStringLiteral("color"),
                     open->projectColor ? qs(*open->projectColor) : QStringLiteral("#8A8F98")}});
  return out;
}

QVariantMap startConfig(app::SessionCore& model, const std::string& pageId, const kit::Days& days) {
  const auto& client = model.client();
  const auto& workspace = model.workspaceId();
  if (!client || !workspace) return {};
  const auto live = client->pageLive(*workspace);
  if (!live) return {};
  const auto me = model.me();
  if (!me) return {};
  auto* docs = static_cast<DocsState*>(model.stateAt(app::StateKey::docs));
  bool focusTitle = false;
  if (docs && docs->focusTitleOf() == pageId) {
    focusTitle = true;
    docs->setFocusTitleOf(std::nullopt);
  }
  const auto title = client->pageTitle(*workspace, pageId);
  const QString name = qs(me->name);
  return QVariantMap{
      {QStringLiteral("serverUrl"), qs(live->serverUrl)},
      {QStringLiteral("token"), qs(live->token)},
      {QStringLiteral("pageId"), qs(pageId)},
      {QStringLiteral("title"), title ? qs(*title) : QString()},
      {QStringLiteral("user"), QVariantMap{{QStringLiteral("id"), qs(me->userId)},
                                           {QStringLiteral("name"), name},
                                           {QStringLiteral("color"), kit::personColor(name)}}},
      {QStringLiteral("meta"), pageMeta(docs ? docs->openDoc() : std::nullopt, pageId, days)},
      {QStringLiteral("theme"), themeVars(model.theme(), model.textScale())},
      {QStringLiteral("focusTitle"), focusTitle},
      {QStringLiteral("catalog"),
       docs ? QVariant(docs->editorCatalogJson()) : QVariant(QJsonArray())},
  };
}

std::optional<QByteArray> compactJson(const QVariant& value) {
  const QJsonValue json = QJsonValue::fromVariant(value);
  if (json.isObject()) return QJsonDocument(json.toObject()).toJson(QJsonDocument::Compact);
  if (json.isArray()) return QJsonDocument(json.toArray()).toJson(QJsonDocument::Compact);
  return std::nullopt;
}

}  // namespace vusk::docs
