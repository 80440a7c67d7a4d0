#include "app/settings/StatusesPage.h"

#include <qcoro/qcorotask.h>

#include <algorithm>

#include "app/kit/TextTrim.h"
#include "app/model/FeatureState.h"
#include "app/model/Field.h"
#include "app/model/QmlValue.h"
#include "app/model/SessionCore.h"
#include "core/lib.h"
#include "protocol/coroutine_frames.h"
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

// What a row shows: a status's or a label's values, by the row's kind.
const StatusSettingRecord* statusOf(const StatusesRow& r) {
  return r.kind == StatusesRow::Kind::status ? &r.status : nullptr;
}
template <class Get>
QVariant statusOrLabel(const StatusesRow& r, Get get) {
  const auto* s = statusOf(r);
  return s ? get(*s) : get(r.label);
}

const char* rowKindName(StatusesRow::Kind k) {
  switch (k) {
    case StatusesRow::Kind::band:
      return "band";
    case StatusesRow::Kind::status:
      return "status";
    case StatusesRow::Kind::labelsHeading:
      return "labelsHeading";
    case StatusesRow::Kind::noLabels:
      return "noLabels";
    case StatusesRow::Kind::label:
      return "label";
  }
  return "";
}

using PageRow = StatusesRow;
const std::array<app::RowRole<StatusesRow>, 13> statusesRowRoles{{
    {"kind", [](const PageRow& r) { return QVariant(QString::fromLatin1(rowKindName(r.kind))); }},
    {"upper", [](const PageRow& r) { return QVariant(r.upper); }},
    {"lower", [](const PageRow& r) { return QVariant(r.lower); }},
    {"title", [](const PageRow& r) { return QVariant(r.title); }},
    {"itemId",
     [](const PageRow& r) {
       return statusOrLabel(r, [](const auto& v) { return QVariant(app::qs(v.id)); });
     }},
    {"name",
     [](const PageRow& r) {
       return statusOrLabel(r, [](const auto& v) { return QVariant(app::qs(v.name)); });
     }},
    {"color",
     [](const PageRow& r) {
       return statusOrLabel(r, [](const auto& v) { return QVariant(app::qs(v.color)); });
     }},
    {"description",
     [](const PageRow& r) {
       return statusOrLabel(r, [](const auto& v) { return QVariant(app::qs(v.description)); });
     }},
    {"tasks",
     [](const PageRow& r) {
       return statusOrLabel(r, [](const auto& v) { return QVariant(qint64(v.tasks)); });
     }},
    {"taskCount",
     [](const PageRow& r) {
       return statusOrLabel(
           r, [](const auto& v) { return QVariant(StatusRules::taskCount(v.tasks)); });
     }},
    {"icon",
     [](const PageRow& r) {
       const auto* s = statusOf(r);
       return s ? QVariant(statusIconRecord(*s)) : QVariant();
     }},
    {"isDefault", [](const PageRow& r) { return QVariant(r.status.isDefault); }},
    {"lastInGroup", [](const PageRow& r) { return QVariant(r.status.lastInGroup); }},
}};

// Reads the page again whenever a refresh changed statuses, labels or tasks (the use counts).
class StatusesWatch : public app::FeatureState {
 public:
  StatusesWatch(app::SessionCore& model, StatusesPage& page)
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
      if (first) {
        out.push_back({.band = true, .title = QString::fromUtf8(group.title)});
        out.back().status.kind = group.kind;
      }
      first = false;
      out.push_back({.status = s});
    }
  }
  return out;
}

std::vector<StatusesRow> rows(const std::vector<StatusSettingRecord>& statuses,
                              const std::vector<LabelSettingRecord>& labels) {
  using Kind = StatusesRow::Kind;
  std::vector<StatusesRow> out;
  out.reserve(statuses.size() + statusGroups.size() + labels.size() + 2);
  for (auto& line : lines(statuses)) {
    if (line.band) {
      // A band keeps its group's kind: its key is the group's.
      out.push_back({.kind = Kind::band, .title = std::move(line.title)});
      out.back().status.kind = line.status.kind;
    } else {
      out.push_back({.kind = Kind::status, .status = std::move(line.status)});
    }
  }
  if (!out.empty()) {
    out.front().upper = true;
    out.back().lower = true;
  }
  out.push_back({.kind = Kind::labelsHeading});
  const std::size_t firstLabel = out.size();
  if (labels.empty()) out.push_back({.kind = Kind::noLabels});
  for (const auto& l : labels) out.push_back({.kind = Kind::label, .label = l});
  out[firstLabel].upper = true;
  out.back().lower = true;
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
QCoro::Task<> sendStatusMoves(QPointer<app::SessionCore> model, QPointer<StatusesPage> page,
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
      rows_(app::KeyedList::of<StatusesRow>(this)),
      moves_(std::make_shared<Moves>()) {
  // Before the first read the page shows its headings and that there are no labels.
  show();
}

StatusesPage::~StatusesPage() = default;

app::SessionCore* StatusesPage::app() const { return model_; }

void StatusesPage::setApp(app::SessionCore* model) {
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

void StatusesPage::show() { rows_->assign(StatusRules::rows(statuses_, labelRecs_)); }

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
  (void)[](QPointer<app::SessionCore> model, QPointer<StatusesPage> page, std::string labelId)
      ->QCoro::Task<> {
    if (model) {
      auto pending = model->attempt(&VuskClient::deleteLabel, labelId);
      co_await pending;
    }
    if (page) page->load();
  }
  (model_, self, app::str(id));
}

// ---------------------------------------------------------------------------------------------
// The editors

namespace {

VUSK_COROUTINE_FRAMES_BEGIN
// The editors' one call and the page's read after it, also when the call failed or was not made.
template <class Make>
QCoro::Task<> editThenLoad(QPointer<app::SessionCore> model, QPointer<StatusesPage> page,
                           Make make) {
  if (model) {
    auto pending = model->attempt(std::move(make));
    co_await pending;
  }
  if (page) page->load();
}
VUSK_COROUTINE_FRAMES_END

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

const StatusSettingRecord* StatusDeletion::receiver() const {
  const std::string id = app::str(target_);
  for (const auto& o : others_)
    if (o.id == id) return &o;
  return nullptr;
}

QVariantMap StatusDeletion::chosen() const {
  const auto* r = receiver();
  return r ? statusIconRecord(*r) : QVariantMap{};
}

QString StatusDeletion::chosenName() const {
  const auto* r = receiver();
  return r ? app::qs(r->name) : QString();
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

vusk::app::KeyRef vusk::app::RowTraits<vusk::settings::StatusesRow>::key(
    const settings::StatusesRow& r, std::size_t) {
  using Kind = settings::StatusesRow::Kind;
  switch (r.kind) {
    case Kind::band:
      for (const auto& g : settings::statusGroups)
        if (g.kind == r.status.kind) return {"band:", g.title};
      return {"band:", ""};
    case Kind::status:
      return {"s:", r.status.id};
    case Kind::labelsHeading:
      return {"labels", ""};
    case Kind::noLabels:
      return {"noLabels", ""};
    case Kind::label:
      return {"l:", r.label.id};
  }
  return {"", ""};
}

std::span<const vusk::app::RowRole<vusk::settings::StatusesRow>>
vusk::app::RowTraits<vusk::settings::StatusesRow>::roles() {
  return settings::statusesRowRoles;
}
