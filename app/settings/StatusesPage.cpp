#include "app/settings/StatusesPage.h"

#include <qcoro/qcorotask.h>

#include <algorithm>

#include "app/kit/TextTrim.h"
#include "app/model/AppModel.h"
#include "app/model/AppModelMacros.h"
#include "app/model/FeatureState.h"
#include "app/model/QmlFace.h"
#include "core/lib.h"
#include "protocol/entity_types.h"

namespace vusk::settings {

namespace {

QVariantMap statusIconRecord(const StatusSettingRecord& s) {
  return {{QStringLiteral("id"), app::qs(s.id)},
          {QStringLiteral("name"), app::qs(s.name)},
          {QStringLiteral("kind"), int(s.kind)},
          {QStringLiteral("color"), app::qs(s.color)},
          {QStringLiteral("progress"), s.progress}};
}

const std::array<app::RowRole<StatusLine>, 12> statusLineRoles{{
    {"band", [](const StatusLine& l) { return QVariant(l.band); }},
    {"title", [](const StatusLine& l) { return QVariant(l.title); }},
    {"statusId", [](const StatusLine& l) { return QVariant(app::qs(l.status.id)); }},
    {"name", [](const StatusLine& l) { return QVariant(app::qs(l.status.name)); }},
    {"kind", [](const StatusLine& l) { return QVariant(int(l.status.kind)); }},
    {"description", [](const StatusLine& l) { return QVariant(app::qs(l.status.description)); }},
    {"taskCount",
     [](const StatusLine& l) { return QVariant(StatusRules::taskCount(l.status.tasks)); }},
    {"isDefault", [](const StatusLine& l) { return QVariant(l.status.isDefault); }},
    {"lastInGroup", [](const StatusLine& l) { return QVariant(l.status.lastInGroup); }},
    {"icon", [](const StatusLine& l) { return QVariant(statusIconRecord(l.status)); }},
    {"color", [](const StatusLine& l) { return QVariant(app::qs(l.status.color)); }},
    {"position", [](const StatusLine& l) { return QVariant(l.status.position); }},
}};

const std::array<app::RowRole<LabelSettingRecord>, 6> labelSettingRoles{{
    {"tasks", [](const LabelSettingRecord& l) { return QVariant(qint64(l.tasks)); }},
    {"labelId", [](const LabelSettingRecord& l) { return QVariant(app::qs(l.id)); }},
    {"name", [](const LabelSettingRecord& l) { return QVariant(app::qs(l.name)); }},
    {"color", [](const LabelSettingRecord& l) { return QVariant(app::qs(l.color)); }},
    {"description", [](const LabelSettingRecord& l) { return QVariant(app::qs(l.description)); }},
    {"taskCount",
     [](const LabelSettingRecord& l) { return QVariant(StatusRules::taskCount(l.tasks)); }},
}};

// Reads the page again whenever a refresh changed statuses, labels or tasks (the use counts).
class StatusesWatch : public app::FeatureState {
 public:
  StatusesWatch(app::AppModel& model, StatusesPage& page)
      : FeatureState(model, std::string("statusesPage")), page_(&page) {
    join();
  }
  [[nodiscard]] ChangedKinds reads() const override {
    return {EntityKind::workflow_state, EntityKind::label, EntityKind::issue};
  }
  void refresh(const VuskClient&, const std::string&,
               const std::optional<app::Destination>&) override {
    if (page_) page_->load();
  }

 private:
  QPointer<StatusesPage> page_;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Rules

namespace StatusRules {

std::vector<StatusLine> lines(const std::vector<StatusSettingRecord>& statuses) {
  std::vector<StatusLine> out;
  out.reserve(statuses.size() + statusGroups.size());
  for (const auto& group : statusGroups) {
    bool first = true;
    for (const auto& s : statuses) {
      if (s.kind != group.kind) continue;
      if (first) out.push_back({.band = true, .title = QString::fromUtf8(group.title)});
      first = false;
      out.push_back({.status = s});
    }
  }
  return out;
}

std::optional<double> move(std::vector<StatusSettingRecord>& statuses, const std::string& id,
                           const StatusSettingRecord& target) {
  if (id == target.id) return std::nullopt;
  const auto find = [](const std::vector<StatusSettingRecord>& list, const std::string& key) {
    return std::ranges::find(list, key, &StatusSettingRecord::id);
  };
  const auto fromIt = find(statuses, id);
  const auto toIt = find(statuses, target.id);
  if (fromIt == statuses.end() || toIt == statuses.end()) return std::nullopt;
  if (fromIt->kind != target.kind) return std::nullopt;
  const bool up = toIt < fromIt;
  StatusSettingRecord dragged = *fromIt;
  statuses.erase(fromIt);
  const auto t = std::size_t(find(statuses, target.id) - statuses.begin());
  double p = 0;
  if (up)
    p = t > 0 ? (statuses[t - 1].position + target.position) / 2 : target.position - 1;
  else
    p = t + 1 < statuses.size() ? (target.position + statuses[t + 1].position) / 2
                                : target.position + 1;
  dragged.position = p;
  const auto at = std::ranges::find_if(statuses, [p](const auto& s) { return s.position > p; });
  statuses.insert(at, std::move(dragged));
  return p;
}

QString taskCount(std::int64_t n) {
  return n == 1 ? QStringLiteral("1 task") : QString::number(n) + QStringLiteral(" tasks");
}

QString labelDeleteTitle(const QString& name) {
  return QStringLiteral("Delete ") + name + QStringLiteral("?");
}

QString labelDeleteMessage(std::int64_t tasks) {
  if (tasks == 0) return QStringLiteral("No tasks use it.");
  const QString which =
      tasks == 1 ? QStringLiteral("the 1 task")
                 : QStringLiteral("the ") + QString::number(tasks) + QStringLiteral(" tasks");
  return QStringLiteral("It comes off ") + which + QStringLiteral(" that have it. The tasks stay.");
}

std::string defaultReceiver(const StatusSettingRecord& status,
                            const std::vector<StatusSettingRecord>& others) {
  for (const auto& o : others)
    if (o.kind == status.kind) return o.id;
  for (const auto& o : others)
    if (o.position > status.position) return o.id;
  return others.empty() ? std::string() : others.front().id;
}

QString deleteTitle(const QString& name) { return QStringLiteral("Delete ") + name; }

QString noTasksText(const QString& name) {
  return QStringLiteral("No tasks are in ") + name + QStringLiteral(".");
}

QString moveLabel(std::int64_t tasks) {
  return QStringLiteral("Move its ") + taskCount(tasks) + QStringLiteral(" to");
}

QString trimmedName(const QString& typed) { return kit::trimSpacesAndTabs(typed); }

namespace {
std::optional<std::string> changedText(const QString& now, const std::string& was) {
  std::string text = app::str(now);
  if (text == was) return std::nullopt;
  return text;
}
}  // namespace

StatusUpdate statusUpdate(const StatusSettingRecord& was, const QString& name, StateKindRecord kind,
                          const QString& color, const QString& description) {
  StatusUpdate u;
  u.name = changedText(trimmedName(name), was.name);
  if (kind != was.kind) u.kind = kind;
  u.color = changedText(color, was.color);
  u.description = changedText(description, was.description);
  return u;
}

LabelUpdate labelUpdate(const LabelSettingRecord& was, const QString& name, const QString& color,
                        const QString& description) {
  return {.name = changedText(trimmedName(name), was.name),
          .color = changedText(color, was.color),
          .description = changedText(description, was.description)};
}

int colorIndex(const QString& color) {
  for (std::size_t i = 0; i < settingColors.size(); ++i)
    if (color.compare(QLatin1String(settingColors[i]), Qt::CaseInsensitive) == 0) return int(i);
  return -1;
}

}  // namespace StatusRules

// ---------------------------------------------------------------------------------------------
// The page

struct StatusesPage::Moves {
  struct Move {
    std::string id;
    double position = 0;
  };
  std::deque<Move> queued;
  bool sending = false;
  bool loadWaits = false;
};

namespace {

// A later move of one status sent beside an earlier one could land first and be overwritten by
// it, so each waits for the one before; the page reads the cache once the last has landed.
QCoro::Task<> sendStatusMoves(QPointer<app::AppModel> model, QPointer<StatusesPage> page,
                              std::shared_ptr<StatusesPage::Moves> moves) {
  while (!moves->queued.empty()) {
    auto next = std::move(moves->queued.front());
    moves->queued.pop_front();
    if (!model) continue;
    auto pending = model->attempt([next](const VuskClient& c, const std::string& ws) {
      return c.moveStatus(ws, next.id, next.position);
    });
    co_await pending;
  }
  moves->sending = false;
  moves->loadWaits = false;
  if (page) page->load();
}

}  // namespace

StatusesPage::StatusesPage(QObject* parent)
    : QObject(parent),
      statusLines_(app::KeyedList::of<StatusLine>(this)),
      labels_(app::KeyedList::of<LabelSettingRecord>(this)),
      moves_(std::make_shared<Moves>()) {}

StatusesPage::~StatusesPage() = default;

app::AppModel* StatusesPage::app() const { return model_; }

void StatusesPage::setApp(app::AppModel* model) {
  if (model_ || !model) return;
  model_ = model;
  Q_EMIT appChanged();
  // Joining reads the page once.
  watch_ = std::make_unique<StatusesWatch>(*model, *this);
  load();
}

QVariantList StatusesPage::groups() {
  QVariantList out;
  for (const auto& g : statusGroups)
    out.append(QVariantMap{{QStringLiteral("kind"), int(g.kind)},
                           {QStringLiteral("title"), QString::fromUtf8(g.title)}});
  return out;
}

QStringList StatusesPage::colors() {
  QStringList out;
  for (const char* c : settingColors) out.append(QString::fromUtf8(c));
  return out;
}

void StatusesPage::load() {
  if (moves_->sending) {
    moves_->loadWaits = true;
    return;
  }
  if (!model_ || !model_->client() || !model_->workspaceId()) return;
  const auto& client = *model_->client();
  const auto& ws = *model_->workspaceId();
  show(app::orEmpty(client.statusSettings(ws)), app::orEmpty(client.labelSettings(ws)));
}

void StatusesPage::show(std::vector<StatusSettingRecord> statuses,
                        std::vector<LabelSettingRecord> labels) {
  statuses_ = std::move(statuses);
  labelRecs_ = std::move(labels);
  show();
}

void StatusesPage::show() {
  statusLines_->assign(StatusRules::lines(statuses_));
  labels_->assign(labelRecs_);
}

void StatusesPage::setDropTarget(const QString& id) {
  if (dropTarget_ == id) return;
  dropTarget_ = id;
  Q_EMIT dropTargetChanged();
}

void StatusesPage::enter(const QString& id) { setDropTarget(id); }

void StatusesPage::leave(const QString& id) {
  if (dropTarget_ == id) setDropTarget(QString());
}

const StatusSettingRecord* StatusesPage::status(const std::string& id) const {
  const auto it = std::ranges::find(statuses_, id, &StatusSettingRecord::id);
  return it == statuses_.end() ? nullptr : &*it;
}

const LabelSettingRecord* StatusesPage::label(const std::string& id) const {
  const auto it = std::ranges::find(labelRecs_, id, &LabelSettingRecord::id);
  return it == labelRecs_.end() ? nullptr : &*it;
}

void StatusesPage::move(const QString& id, const QString& targetId) {
  setDropTarget(QString());
  const auto* target = status(app::str(targetId));
  if (!target) return;
  const StatusSettingRecord onto = *target;
  const std::string dragged = app::str(id);
  const auto p = StatusRules::move(statuses_, dragged, onto);
  if (!p) return;
  show();
  moves_->queued.push_back({dragged, *p});
  if (moves_->sending) return;
  moves_->sending = true;
  (void)sendStatusMoves(model_, this, moves_);
}

void StatusesPage::deleteLabel(const QString& id) {
  if (!model_) return;
  QPointer<StatusesPage> self(this);
  (void)[](QPointer<app::AppModel> model, QPointer<StatusesPage> page, std::string labelId)
      ->QCoro::Task<> {
    if (model) {
      auto pending = model->attempt([labelId](const VuskClient& c, const std::string& ws) {
        return c.deleteLabel(ws, labelId);
      });
      co_await pending;
    }
    if (page) page->load();
  }
  (model_, self, app::str(id));
}

// ---------------------------------------------------------------------------------------------
// The editors

namespace {

// The editors' one call and the page's read after it, also when the call failed or was not made.
template <class Make>
QCoro::Task<> editThenLoad(QPointer<app::AppModel> model, QPointer<StatusesPage> page, Make make) {
  if (model) {
    auto pending = model->attempt(std::move(make));
    co_await pending;
  }
  if (page) page->load();
}

}  // namespace

bool EditorTexts::canSubmit() const { return !StatusRules::trimmedName(name_).isEmpty(); }

void EditorTexts::take(const std::string& name, const std::string& color,
                       const std::string& description) {
  name_ = app::qs(name);
  color_ = app::qs(color);
  description_ = app::qs(description);
}

StatusEditor::StatusEditor(QObject* parent)
    : EditorTexts(QString::fromUtf8(settingColors[2]), parent) {}

void StatusEditor::open() {
  const StatusSettingRecord* r = page_ ? page_->status(app::str(statusId_)) : nullptr;
  open(page_, r ? std::optional(*r) : std::nullopt);
}

void StatusEditor::open(StatusesPage* page, const std::optional<StatusSettingRecord>& record) {
  page_ = page;
  record_ = record;
  if (record_) {
    statusId_ = app::qs(record_->id);
    take(record_->name, record_->color, record_->description);
    kind_ = record_->kind;
  }
  Q_EMIT openedChanged();
  Q_EMIT valuesChanged();
}

void StatusEditor::setKind(int v) {
  // The last status of a group keeps it: its group control is disabled.
  if (groupLocked() || int(kind_) == v || v < int(StateKindRecord::backlog) ||
      v > int(StateKindRecord::canceled))
    return;
  kind_ = StateKindRecord(v);
  Q_EMIT valuesChanged();
}

QString StatusEditor::title() const {
  return editing() ? QStringLiteral("Edit status") : QStringLiteral("New status");
}
QString StatusEditor::action() const {
  return editing() ? QStringLiteral("Save") : QStringLiteral("Create status");
}

QVariantMap StatusEditor::preview() const {
  StatusSettingRecord r{.name = app::str(name_), .kind = kind_, .color = app::str(color_)};
  r.progress = kind_ == StateKindRecord::started ? 0.5 : 0;
  return statusIconRecord(r);
}

StatusRules::StatusUpdate StatusEditor::update() const {
  return record_ ? StatusRules::statusUpdate(*record_, name_, kind_, color_, description_)
                 : StatusRules::StatusUpdate{};
}

bool StatusEditor::save() {
  if (!canSubmit()) return false;
  auto* model = page_ ? page_->app() : nullptr;
  if (record_) {
    (void)editThenLoad(
        model, page_, [id = record_->id, u = update()](const VuskClient& c, const std::string& ws) {
          return c.updateStatus(ws, id, u.name, u.kind, u.color, u.description);
        });
  } else {
    (void)editThenLoad(
        model, page_,
        [name = app::str(StatusRules::trimmedName(name_)), kind = kind_, color = app::str(color_),
         description = app::str(description_)](const VuskClient& c, const std::string& ws) {
          return c.createStatus(ws, name, kind, color, description);
        });
  }
  return true;
}

LabelEditor::LabelEditor(QObject* parent)
    : EditorTexts(QString::fromUtf8(settingColors[4]), parent) {}

void LabelEditor::open() {
  const LabelSettingRecord* r = page_ ? page_->label(app::str(labelId_)) : nullptr;
  open(page_, r ? std::optional(*r) : std::nullopt);
}

void LabelEditor::open(StatusesPage* page, const std::optional<LabelSettingRecord>& record) {
  page_ = page;
  record_ = record;
  if (record_) {
    labelId_ = app::qs(record_->id);
    take(record_->name, record_->color, record_->description);
  }
  Q_EMIT openedChanged();
  Q_EMIT valuesChanged();
}

QString LabelEditor::title() const {
  return editing() ? QStringLiteral("Edit label") : QStringLiteral("New label");
}
QString LabelEditor::action() const {
  return editing() ? QStringLiteral("Save") : QStringLiteral("Create label");
}

StatusRules::LabelUpdate LabelEditor::update() const {
  return record_ ? StatusRules::labelUpdate(*record_, name_, color_, description_)
                 : StatusRules::LabelUpdate{};
}

bool LabelEditor::save() {
  if (!canSubmit()) return false;
  auto* model = page_ ? page_->app() : nullptr;
  if (record_) {
    (void)editThenLoad(
        model, page_, [id = record_->id, u = update()](const VuskClient& c, const std::string& ws) {
          return c.updateLabel(ws, id, u.name, u.color, u.description);
        });
  } else {
    (void)editThenLoad(
        model, page_,
        [name = app::str(StatusRules::trimmedName(name_)), color = app::str(color_),
         description = app::str(description_)](const VuskClient& c, const std::string& ws) {
          return c.createLabelDescribed(ws, name, color, description);
        });
  }
  return true;
}

StatusDeletion::StatusDeletion(QObject* parent) : QObject(parent) {}

void StatusDeletion::open() {
  if (!page_) return;
  const auto* s = page_->status(app::str(statusId_));
  if (!s) return;
  std::vector<StatusSettingRecord> others;
  for (const auto& o : page_->statuses())
    if (o.id != s->id) others.push_back(o);
  open(page_, *s, std::move(others));
}

void StatusDeletion::open(StatusesPage* page, const StatusSettingRecord& status,
                          std::vector<StatusSettingRecord> others) {
  page_ = page;
  status_ = status;
  statusId_ = app::qs(status.id);
  others_ = std::move(others);
  target_ = app::qs(StatusRules::defaultReceiver(status_, others_));
  Q_EMIT openedChanged();
  Q_EMIT targetChanged();
}

void StatusDeletion::setTarget(const QString& id) {
  if (target_ == id) return;
  target_ = id;
  Q_EMIT targetChanged();
}

QVariantList StatusDeletion::others() const {
  QVariantList out;
  for (const auto& o : others_) out.append(statusIconRecord(o));
  return out;
}

QVariantMap StatusDeletion::chosen() const {
  const std::string id = app::str(target_);
  for (const auto& o : others_)
    if (o.id == id) return statusIconRecord(o);
  return {};
}

QString StatusDeletion::title() const { return StatusRules::deleteTitle(app::qs(status_.name)); }
QString StatusDeletion::noTasksText() const {
  return StatusRules::noTasksText(app::qs(status_.name));
}

bool StatusDeletion::remove() {
  if (!canSubmit()) return false;
  auto* model = page_ ? page_->app() : nullptr;
  (void)editThenLoad(
      model, page_,
      [id = status_.id, to = app::str(target_)](const VuskClient& c, const std::string& ws) {
        return c.deleteStatus(ws, id, to);
      });
  return true;
}

}  // namespace vusk::settings

std::span<const vusk::app::RowRole<vusk::settings::StatusLine>>
vusk::app::RowTraits<vusk::settings::StatusLine>::roles() {
  return settings::statusLineRoles;
}

std::span<const vusk::app::RowRole<vusk::LabelSettingRecord>>
vusk::app::RowTraits<vusk::LabelSettingRecord>::roles() {
  return settings::labelSettingRoles;
}
