/*
 * Fetches a page's versions and their saved states, and builds the editor scripts that preview or
 * restore one. load() fills the list, a selection is then set from outside, and showScript() turns
 * that selection into a script, getting states through state(), which keeps each one it fetched.
 * The list is read as newest first: the front entry is the current version, and the entry after a
 * version is the one before it. The coroutines can outlive the object, so after each wait on a
 * fetch they check a guarded pointer before touching members.
 */
#include "app/docs/DocHistory.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include "app/kit/Days.h"
#include "app/model/OnMain.h"
#include "app/model/QmlValue.h"
#include "app/model/SessionCore.h"
#include "core/lib.h"

namespace vusk::docs {

VersionSource versionSource(app::SessionCore& model, std::string pageId) {
  // The guarded pointer lets the source outlive the model: once the model is gone, both reads give
  // nothing instead of following a dangling pointer.
  QPointer<app::SessionCore> m(&model);
  VersionSource source;
  source.versions = [m, pageId]() -> std::optional<Op<std::vector<PageVersion>>> {
    if (!m || !m->client() || !m->workspaceId()) return std::nullopt;
    return m->client()->pageVersions(*m->workspaceId(), pageId);
  };
  source.state = [m, pageId](const std::string& versionId) -> std::optional<Op<std::string>> {
    if (!m || !m->client() || !m->workspaceId()) return std::nullopt;
    return m->client()->pageVersionState(*m->workspaceId(), pageId, versionId);
  };
  return source;
}

std::optional<std::string> defaultSelection(const std::vector<PageVersion>& versions) {
  if (versions.size() >= 2) return versions[1].id;
  if (versions.size() == 1) return versions[0].id;
  return std::nullopt;
}

QString authorLine(const PageVersion& version, bool current) {
  const auto& names = version.authorNames;
  if (names.empty()) return QStringLiteral("Before version history");
  // With the names Ana, Ben and Cy and the summary "edited", the current version reads "Ana, Ben,
  // Cy", and an older one "Ana and 2 more edited".
  if (current) {
    QStringList all;
    for (const auto& n : names) all << app::qs(n);
    return all.join(QStringLiteral(", "));
  }
  const QString first = app::qs(names.front());
  const QString summary = app::qs(version.summary);
  if (names.size() == 1) return first + u' ' + summary;
  return first + QStringLiteral(" and ") + QString::number(names.size() - 1) +
         QStringLiteral(" more ") + summary;
}

namespace {
QDateTime instant(std::int64_t at) { return QDateTime::fromSecsSinceEpoch(at, QTimeZone::utc()); }
}  // namespace

QString dayLabel(std::int64_t at, const kit::Days& days) {
  const QDateTime when = instant(at);
  // Calendar days are compared, not elapsed hours. "Yesterday" is tested before the year, so on
  // January 1 a version of December 31 still gets that word and not a full date.
  const QDate day = days.day(when);
  const QDate today = days.today();
  if (day == today) return QStringLiteral("Today");
  if (day == today.addDays(-1)) return QStringLiteral("Yesterday");
  if (day.year() == today.year()) return days.format("MMMd", when);
  return days.format("yMMMd", when);
}

QString timeText(std::int64_t at, const kit::Days& days) {
  // The clock takes minutes since midnight in the zone of `days`: 14:05 becomes 14 * 60 + 5 = 845.
  const QTime wall = instant(at).toTimeZone(days.zone()).time();
  return days.clock(wall.hour() * 60 + wall.minute());
}

QString stamp(std::int64_t at, const kit::Days& days) {
  return dayLabel(at, days) + u' ' + timeText(at, days);
}

std::vector<std::pair<QString, std::vector<PageVersion>>> dayGroups(
    const std::vector<PageVersion>& versions, const kit::Days& days) {
  std::vector<std::pair<QString, std::vector<PageVersion>>> groups;
  for (const auto& v : versions) {
    QString label = dayLabel(v.updatedAt, days);
    // Comparing with the last group alone keeps the list's order; a label that returns after a
    // different one opens a new group.
    if (!groups.empty() && groups.back().first == label)
      groups.back().second.push_back(v);
    else
      groups.push_back({std::move(label), {v}});
  }
  return groups;
}

// `state` goes between single quotes without escaping, so it must be Base64 text as state()
// returns it: that alphabet has no quote, backslash or line break. The preview is hidden before
// the restore runs.
std::string restoreScript(const std::string& state) {
  return std::string(kHideVersion) + "; window.vuskEditor.restoreVersion('" + state + "')";
}

DocHistory::DocHistory(std::string pageId, VersionSource source, QObject* parent)
    : QObject(parent), pageId_(std::move(pageId)), source_(std::move(source)) {}

bool DocHistory::pickedIsCurrent() const {
  return selected_ && !versions_.empty() && *selected_ == versions_.front().id;
}

bool DocHistory::selectedListed() const {
  if (!selected_) return false;
  for (const auto& v : versions_)
    if (v.id == *selected_) return true;
  return false;
}

// The id is not checked against the list; showScript() gives nothing for one that is not there.
void DocHistory::setSelected(OptText id) {
  if (selected_ == id) return;
  selected_ = std::move(id);
  emit selectedChanged();
}

void DocHistory::setShowChanges(bool on) {
  if (showChanges_ == on) return;
  showChanges_ = on;
  emit showChangesChanged();
}

QString DocHistory::failedText() const { return failed_ ? app::qs(*failed_) : QString(); }

QString DocHistory::selectedText() const { return selected_ ? app::qs(*selected_) : QString(); }

void DocHistory::pick(const QString& id) { setSelected(app::optStr(id)); }

QCoro::Task<> DocHistory::load() {
  auto op = source_.versions ? source_.versions() : std::nullopt;
  if (!op) co_return;
  QPointer<DocHistory> self(this);
  auto pending = app::onMain(std::move(*op));
  auto result = co_await pending;
  if (!self) co_return;
  if (result) {
    // An equal list emits nothing, so views built on it are not rebuilt for the same versions.
    if (self->versions_ != *result) {
      self->versions_ = std::move(*result);
      emit self->versionsChanged();
      emit self->selectedChanged();  // pickedIsCurrent reads the list
    }
    self->loading_ = false;
    emit self->loadingChanged();
    co_return;
  }
  self->loading_ = false;
  emit self->loadingChanged();
  self->failed_ = "Couldn't load the history.";
  emit self->failedChanged();
}

QCoro::Task<DocHistory::OptText> DocHistory::state(std::string versionId) {
  // A copy: the compiler we build with moves from an lvalue named by co_return, which would
  // empty the kept entry.
  if (const auto it = states_.find(versionId); it != states_.end()) {
    OptText kept = it->second;
    co_return kept;
  }
  // A failed fetch is not remembered, so the next call for that version tries again. Two calls
  // that overlap may both fetch, and the later answer overwrites the earlier.
  auto op = source_.state ? source_.state(versionId) : std::nullopt;
  if (!op) co_return std::nullopt;
  QPointer<DocHistory> self(this);
  auto pending = app::onMain(std::move(*op));
  auto result = co_await pending;
  if (!self || !result) co_return std::nullopt;
  std::string text = QByteArray::fromStdString(*result).toBase64().toStdString();
  self->states_.insert_or_assign(std::move(versionId), text);
  co_return text;
}

QCoro::Task<DocHistory::OptText> DocHistory::showScript() {
  if (!selected_) co_return std::nullopt;
  // With the list v3, v2, v1 and v2 selected, `at` is 1 and the state to compare with is that of
  // v1. With v1 selected there is none, and the script carries no "before".
  std::size_t at = 0;
  while (at < versions_.size() && versions_[at].id != *selected_) ++at;
  if (at == versions_.size()) co_return std::nullopt;
  // The flag and the older id are copied before the first wait, since the list, the selection and
  // the flag can all change while a state loads.
  const bool changes = showChanges_;
  const OptText beforeId = at + 1 < versions_.size() ? OptText(versions_[at + 1].id) : OptText();
  QPointer<DocHistory> self(this);
  auto mine = state(*selected_);
  const OptText shown = co_await mine;
  if (!self || !shown) co_return std::nullopt;
  QJsonObject payload{{"state", app::qs(*shown)}, {"changes", changes}};
  if (beforeId) {
    auto older = self->state(*beforeId);
    const OptText before = co_await older;
    if (!self) co_return std::nullopt;
    // If the older state can't be had, the preview still goes out, just without it.
    if (before) payload.insert("before", app::qs(*before));
  }
  const QByteArray json = QJsonDocument(payload).toJson(QJsonDocument::Compact);
  if (json.isEmpty()) co_return std::nullopt;
  co_return "window.vuskEditor.showVersion(" + json.toStdString() + ")";
}

}  // namespace vusk::docs
