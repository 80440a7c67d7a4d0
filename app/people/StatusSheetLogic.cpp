/*
 * Holds the state behind the status, away, photo and member picker sheets and passes their results
 * to the session's actions. On the status and away sheets, load() copies the person's record into
 * editable fields, while reload() refreshes just the flag for clearing or turning off, so unsaved
 * edits survive it. The photo sheet keeps a crop and an offset that are clamped again on every
 * change, and its save runs as a coroutine that may outlive the sheet. The picker rebuilds its
 * rows from the members whenever its selection or filters change.
 */
#include "app/people/StatusSheetLogic.h"

#include <QBuffer>
#include <QDateTime>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "app/kit/Days.h"
#include "app/kit/ImagePicking.h"
#include "app/kit/Marks.h"
#include "app/model/Conversations.h"
#include "app/model/KeyedList.h"
#include "app/model/QmlValue.h"
#include "app/model/SessionCore.h"
#include "app/people/PeopleState.h"
#include "core/chat.h"
#include "core/people.h"

namespace vusk::app {

template <>
struct RowTraits<people::PickRow> {
  using Row = people::PickRow;
  static KeyRef key(const Row& r, std::size_t) { return {"", r.member.userId}; }
  // The table is static because the returned span merely points at it. `hasStatus` looks at the
  // emoji alone, so a status with text but no emoji reports false.
  static std::span<const RowRole<Row>> roles() {
    static const RowRole<Row> list[] = {
        {"userId", [](const Row& r) -> QVariant { return qs(r.member.userId); }},
        {"name", [](const Row& r) -> QVariant { return qs(r.member.name); }},
        {"photo", [](const Row& r) -> QVariant { return qs(r.member.avatarId); }},
        {"isMe", [](const Row& r) -> QVariant { return r.member.isMe; }},
        {"isGuest", [](const Row& r) -> QVariant { return r.member.isGuest; }},
        {"online", [](const Row& r) -> QVariant { return r.member.online; }},
        {"hasStatus", [](const Row& r) -> QVariant { return r.member.statusEmoji.has_value(); }},
        {"statusEmoji", [](const Row& r) -> QVariant { return qs(r.member.statusEmoji); }},
        {"picked", [](const Row& r) -> QVariant { return r.picked; }},
    };
    return list;
  }
};

}  // namespace vusk::app

namespace vusk::people {
using app::qs;
using app::str;

namespace {

// Pixels a photo may decode to; larger files are refused before decoding.
constexpr qint64 kPhotoPixels = kit::kPicturePixels;
constexpr int kPreviewSide = 768;

// Keeps the milliseconds as a fraction, the form fillStatus() expects.
double nowSeconds() { return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Status sheet

StatusSheetLogic::StatusSheetLogic(QObject* parent) : PeopleLogic(parent) {}

// Like the other setters here, it signals just on a real change, so a two-way binding in QML
// settles instead of looping.
void StatusSheetLogic::setIcon(const QString& v) {
  if (icon_ == v) return;
  icon_ = v;
  Q_EMIT fieldsChanged();
}

void StatusSheetLogic::setText(const QString& v) {
  if (text_ == v) return;
  text_ = v;
  Q_EMIT fieldsChanged();
}

void StatusSheetLogic::setPause(bool v) {
  if (pause_ == v) return;
  pause_ = v;
  Q_EMIT fieldsChanged();
}

QString StatusSheetLogic::emoji() const { return kit::findStatus(icon_) ? QString() : icon_; }

QStringList StatusSheetLogic::segments() const {
  QStringList out;
  for (const auto& s : segments_) out << s.title(kit::Days::shared());
  return out;
}

QVariantList StatusSheetLogic::segmentOptions() const {
  QVariantList out;
  // The size is read before the row is appended, which makes it the row's own index.
  for (const QString& title : segments())
    out.push_back(QVariantMap{{"value", int(out.size())}, {"title", title}});
  return out;
}

// Whoever assigns `clearAfter_` must rebuild `segments_` from it, as load(), pick() and
// setSegment() do; otherwise the current choice is not found and this answers -1.
int StatusSheetLogic::segment() const {
  const auto it = std::ranges::find(segments_, clearAfter_);
  return it == segments_.end() ? -1 : int(it - segments_.begin());
}

void StatusSheetLogic::setSegment(int index) {
  if (index < 0 || index >= int(segments_.size())) return;
  // The choice is copied out before the list it comes from is replaced. With "2 hours" as a sixth
  // segment, choosing index 0 leaves the five standard ones.
  clearAfter_ = segments_[std::size_t(index)];
  // A standard choice drops the extra segment; it does not come back by itself.
  segments_ = clearSegments(clearAfter_);
  Q_EMIT fieldsChanged();
}

QVariantList StatusSheetLogic::suggestionRows() const {
  QVariantList out;
  for (const auto& s : suggestions())
    out.push_back(
        QVariantMap{{"code", qs(s.code)}, {"text", qs(s.text)}, {"detail", qs(s.detail)}});
  return out;
}

// Icon and text must both match, so editing either one takes the mark off the row. The pause
// switch and the clear time are not compared.
int StatusSheetLogic::suggested() const {
  const auto& rows = suggestions();
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (icon_ == qs(rows[i].code) && text_ == qs(rows[i].text)) return int(i);
  return -1;
}

void StatusSheetLogic::load() {
  auto* m = core();
  const auto me = m ? m->me() : std::nullopt;
  // A missing core or record goes in as null and yields empty fields. The pointer refers to the
  // local copy `me` and is needed for this call only.
  const StatusFill fill = fillStatus(me ? &*me : nullptr, nowSeconds(), kit::Days::shared());
  icon_ = fill.icon;
  text_ = fill.text;
  pause_ = fill.pause;
  clearAfter_ = fill.clearAfter;
  segments_ = clearSegments(clearAfter_);
  // One signal after the fields and segments are all set, so that bindings do not see a
  // half-filled sheet.
  Q_EMIT fieldsChanged();
}

bool StatusSheetLogic::pick(int index) {
  if (index < 0 || index >= int(suggestions().size())) return false;
  const Suggestion& s = suggestions()[std::size_t(index)];
  icon_ = qs(s.code);
  text_ = qs(s.text);
  pause_ = s.pause;
  // The row that leads to the away sheet has no clear time; it still fills icon, text and pause
  // but leaves the choice and segments alone.
  if (s.clear) {
    clearAfter_ = *s.clear;
    segments_ = clearSegments(clearAfter_);
  }
  Q_EMIT fieldsChanged();
  return !s.clear;
}

void StatusSheetLogic::handOver() {
  QPointer<app::SessionCore> m(core());
  // The callback captures the core and not this object, since the sheet may be gone by the next
  // turn of the event loop. With the core as context, the call is dropped if the core is destroyed
  // first.
  QTimer::singleShot(0, m, [m] {
    if (m) m->setRequest(app::AppRequest{app::AppRequest::OutOfOffice{}});
  });
}

void StatusSheetLogic::typeEmoji(const QString& typed) { setIcon(capIcon(typed)); }

void StatusSheetLogic::save() {
  auto* m = core();
  auto* chat = m ? m->state<app::Conversations>() : nullptr;
  if (!chat) return;
  const auto& days = kit::Days::shared();
  // Counted from the moment of saving: "30 min" chosen at 10:00 and saved at 10:05 clears at
  // 10:35. For "Never" there is no date and `at` stays empty.
  const auto clears = clearAfter_.date(days.now(), days);
  std::optional<double> at;
  if (clears) at = double(clears->toMSecsSinceEpoch()) / 1000.0;
  (void)chat->setStatus(str(icon_), str(text_), at, pause_);
}

void StatusSheetLogic::clear() {
  auto* m = core();
  if (auto* chat = m ? m->state<app::Conversations>() : nullptr)
    (void)chat->setStatus({}, {}, std::nullopt, false);
}

// Signals only when the answer flips. An emoji or a text alone is enough to make the status
// clearable.
void StatusSheetLogic::reload() {
  auto* m = core();
  const auto me = m ? m->me() : std::nullopt;
  const bool can = me && (me->statusEmoji || me->statusText);
  if (can == canClear_) return;
  canClear_ = can;
  Q_EMIT canClearChanged();
}

// ---------------------------------------------------------------------------------------------
// Away sheet

AwaySheetLogic::AwaySheetLogic(QObject* parent)
    : PeopleLogic(parent), draft_(AwayDraft::fill(nullptr, kit::Days::shared())) {}

QString AwaySheetLogic::startsLabel() const {
  return awayChipLabel(draft_.starts, kit::Days::shared());
}

QString AwaySheetLogic::endsLabel() const {
  return awayChipLabel(draft_.ends, kit::Days::shared());
}

QString AwaySheetLogic::workingDays() const { return draft_.workingDays(kit::Days::shared()); }

void AwaySheetLogic::setPause(bool v) {
  if (draft_.pause == v) return;
  draft_.pause = v;
  Q_EMIT fieldsChanged();
}

void AwaySheetLogic::setBlock(bool v) {
  if (draft_.block == v) return;
  draft_.block = v;
  Q_EMIT fieldsChanged();
}

void AwaySheetLogic::setDecline(bool v) {
  if (draft_.decline == v) return;
  draft_.decline = v;
  Q_EMIT fieldsChanged();
}

void AwaySheetLogic::load() {
  auto* m = core();
  const auto me = m ? m->me() : std::nullopt;
  // Points into the local copy `me`, so it must be used before this method returns; the draft
  // takes its own strings from it.
  const OutOfOfficeRecord* stored = me && me->outOfOffice ? &*me->outOfOffice : nullptr;
  draft_ = AwayDraft::fill(stored, kit::Days::shared());
  Q_EMIT fieldsChanged();
}

void AwaySheetLogic::pick(int index, const QString& day) {
  draft_.pick(index, day);
  Q_EMIT fieldsChanged();
}

void AwaySheetLogic::save(const QString& note) {
  // The days may be out of order while the person is still picking, so the check is repeated here
  // and does not rely on the view disabling its button.
  if (!draft_.valid()) return;
  draft_.note = note;
  if (auto* s = state()) (void)s->setOutOfOffice(draft_.record());
}

void AwaySheetLogic::turnOff() {
  if (auto* s = state()) (void)s->setOutOfOffice(std::nullopt);
}

void AwaySheetLogic::reload() {
  auto* m = core();
  const auto me = m ? m->me() : std::nullopt;
  const bool can = me && me->outOfOffice;
  if (can == canTurnOff_) return;
  canTurnOff_ = can;
  Q_EMIT canTurnOffChanged();
}

// ---------------------------------------------------------------------------------------------
// Photo sheet

PhotoSheetLogic::PhotoSheetLogic(QObject* parent) : PeopleLogic(parent), guard_(new QObject(this)) {
  // Drops the cached preview. Connected in the constructor, it runs before handlers connected
  // later, so one that asks for preview() gets the new crop. Any code that changes the crop, the
  // offset or the shown image has to emit cropChanged, or the preview stays stale.
  connect(this, &PhotoSheetLogic::cropChanged, this, [this] { preview_.reset(); });
  connect(this, &PeopleLogic::appChanged, this, [this] {
    // Taken once, at the first appChanged that finds a state; later ones leave it alone. save()
    // compares against it to tell whether the sheet's own request is still current.
    if (auto* s = state(); s && request_ < 0) request_ = s->requestGeneration();
  });
}

PhotoSheetLogic::~PhotoSheetLogic() = default;

void PhotoSheetLogic::setSide(double side) {
  if (crop_.side == side || side <= 0) return;
  crop_.side = side;
  // The offset's limits depend on the window's side and on the zoom. After a smaller zoom the old
  // offset could leave part of the window uncovered, so it is clamped before the signal.
  offset_ = crop_.clamp(offset_);
  Q_EMIT cropChanged();
}

void PhotoSheetLogic::setZoom(double zoom) {
  // Below 1 the shorter side would no longer fill the window.
  zoom = std::clamp(zoom, 1.0, 3.0);
  if (crop_.zoom == zoom) return;
  crop_.zoom = zoom;
  offset_ = crop_.clamp(offset_);
  Q_EMIT cropChanged();
}

// Rendered on first use and kept until the next cropChanged, so several readers share one
// rendering. The reference is good only until then. Without a photo the result is a null image,
// which is cached as well.
const QImage& PhotoSheetLogic::preview() const {
  if (!preview_) preview_ = crop_.render(display_, offset_, 128);
  return *preview_;
}

void PhotoSheetLogic::setImage(const QImage& image) {
  if (image.isNull()) return;
  original_ = image;
  const int shorter = std::min(image.width(), image.height());
  // A photo of 4000 × 3000 is scaled by 768 / 3000 to 1024 × 768; a photo whose shorter side is
  // 768 or less is used as it is.
  display_ = shorter > kPreviewSide ? image.scaled(image.size() * (double(kPreviewSide) / shorter),
                                                   Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                    : image;
  // The crop is measured in the original's pixels even though the smaller copy is what is
  // displayed; render() converts by the ratio of the widths. This lets the same offset serve both
  // preview and upload.
  crop_.image = QSizeF(image.size());
  crop_.zoom = 1;
  offset_ = {};
  // A drag still in progress would otherwise go on from the old photo's offset.
  dragStart_.reset();
  Q_EMIT imageChanged();
  // Both signals are needed: items showing the editor's copy listen to imageChanged, while those
  // showing the preview listen to this one, which also drops the cached preview.
  Q_EMIT cropChanged();
}

std::optional<QImage> PhotoSheetLogic::read(const QUrl& url) {
  if (!url.isLocalFile()) return std::nullopt;
  return kit::readPicture(url.toLocalFile(), kPhotoPixels);
}

bool PhotoSheetLogic::chooseFile(const QUrl& url) {
  auto image = read(url);
  if (!image) return false;
  setImage(*image);
  return true;
}

// `dx` and `dy` are the distance from where the drag began, not from the last move. Adding them to
// the remembered start keeps the photo under the pointer after it overshoots: with a limit of 33,
// moves of 50, 40 and 20 from 0 give 33, 33 and 20. dragEnded() must follow, or the next drag
// continues from the old start.
void PhotoSheetLogic::drag(double dx, double dy) {
  if (!dragStart_) dragStart_ = offset_;
  offset_ = crop_.clamp(*dragStart_ + QPointF(dx, dy));
  Q_EMIT cropChanged();
}

void PhotoSheetLogic::dragEnded() { dragStart_.reset(); }

QByteArray PhotoSheetLogic::png() const {
  // Taken from the original, so the upload does not lose detail to the display copy.
  const QImage out = crop_.render(original_, offset_, 256);
  if (out.isNull()) return {};
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  if (!writer.write(out)) return {};
  return bytes;
}

void PhotoSheetLogic::save() {
  // `saving_` keeps a second press from starting another upload while one is running.
  if (saving_ || original_.isNull()) return;
  const QByteArray data = png();
  if (data.isEmpty()) return;
  auto* m = core();
  if (!m) return;
  saving_ = true;
  Q_EMIT savingChanged();
  QPointer<PhotoSheetLogic> self(this);
  QPointer<app::SessionCore> model(m);
  // The lambda captures nothing and takes its values as parameters, because parameters are kept in
  // the coroutine's frame. Captures would live in the lambda object, which is gone after this
  // statement while the coroutine is still suspended.
  [](QPointer<PhotoSheetLogic> self, QPointer<app::SessionCore> model,
     std::string bytes) -> QCoro::Task<> {
    auto uploaded = co_await model->uploadImage(std::move(bytes));
    // The sheet or the core may have been destroyed during the upload; the guarded pointers are
    // then null.
    if (!self || !model) co_return;
    if (!uploaded) {
      // A failed upload leaves the sheet open and lets the person save again.
      self->saving_ = false;
      Q_EMIT self->savingChanged();
      co_return;
    }
    auto pending = model->attempt([id = *uploaded](const VuskClient& c, const std::string& ws) {
      return c.editProfile(ws, std::nullopt, std::nullopt, std::nullopt, id, false);
    });
    co_await pending;
    if (!self) co_return;
    // Cancelled while saving: the modal shown now (if any) is another sheet's, left alone.
    auto* s = self->state();
    if (s && s->requestGeneration() == self->request_) Q_EMIT self->closing();
    // A handler of closing() may have destroyed the sheet, so the pointer is tested again before
    // its members are touched.
    if (!self) co_return;
    self->saving_ = false;
    Q_EMIT self->savingChanged();
  }(self, model, data.toStdString());
}

PhotoItem::PhotoItem(QQuickItem* parent) : QQuickPaintedItem(parent) {}

void PhotoItem::setSheet(PhotoSheetLogic* sheet) {
  if (sheet_ == sheet) return;
  sheet_ = sheet;
  follow();
}

void PhotoItem::setPreview(bool preview) {
  if (preview_ == preview) return;
  preview_ = preview;
  follow();
}

void PhotoItem::follow() {
  // The old connection goes first; otherwise a replaced sheet, or the signal of the other mode,
  // would keep repainting this item.
  disconnect(link_);
  // The copy changes with a new image; the visible square with every move as well.
  if (sheet_)
    link_ =
        connect(sheet_, preview_ ? &PhotoSheetLogic::cropChanged : &PhotoSheetLogic::imageChanged,
                this, [this] { update(); });
  update();
  Q_EMIT imageChanged();
}

void PhotoItem::setImageRect(const QRectF& rect) {
  if (rect_ == rect) return;
  rect_ = rect;
  update();
  Q_EMIT imageChanged();
}

void PhotoItem::setRadius(double radius) {
  if (radius_ == radius) return;
  radius_ = radius;
  update();
  Q_EMIT imageChanged();
}

void PhotoItem::paint(QPainter* painter) {
  if (!sheet_) return;
  // `sheet_` is a guarded pointer, so an item that outlives its sheet paints nothing and does not
  // reach this line.
  const QImage& image = preview_ ? sheet_->preview() : sheet_->display();
  if (image.isNull()) return;
  painter->setRenderHint(QPainter::SmoothPixmapTransform);
  painter->setRenderHint(QPainter::Antialiasing);
  if (radius_ > 0) {
    QPainterPath clip;
    clip.addRoundedRect(boundingRect(), radius_, radius_);
    // The clip follows the item's bounds and not `rect_`, so the corners stay in place while a
    // larger photo moves beneath them.
    painter->setClipPath(clip);
  }
  painter->drawImage(rect_.isEmpty() ? boundingRect() : rect_, image);
}

// ---------------------------------------------------------------------------------------------
// Member picker

std::vector<const MemberRecord*> pickable(const std::vector<MemberRecord>& members, bool excludeMe,
                                          const QStringList& excluding, bool onlyGuests,
                                          const QString& query) {
  // The pointers refer into `members` and are valid only while that vector lives unchanged.
  std::vector<const MemberRecord*> out;
  for (const auto& m : members) {
    if (excludeMe && m.isMe) continue;
    if (excluding.contains(qs(m.userId))) continue;
    if (onlyGuests && !m.isGuest) continue;
    // An empty query lets every name through; otherwise the text may match anywhere in the name.
    if (!query.isEmpty() && !qs(m.name).contains(query, Qt::CaseInsensitive)) continue;
    out.push_back(&m);
  }
  return out;
}

MemberPickerLogic::MemberPickerLogic(QObject* parent)
    : PeopleLogic(parent), rows_(app::KeyedList::of<PickRow>()) {}

MemberPickerLogic::~MemberPickerLogic() = default;

QAbstractItemModel* MemberPickerLogic::rows() const { return rows_.get(); }

void MemberPickerLogic::setSelection(const QStringList& v) {
  if (selection_ == v) return;
  selection_ = v;
  Q_EMIT selectionChanged();
  // The picked mark is stored in the rows, so a changed selection needs them rebuilt.
  reload();
}

void MemberPickerLogic::setExcludeMe(bool v) {
  if (excludeMe_ == v) return;
  excludeMe_ = v;
  Q_EMIT optionsChanged();
  reload();
}

void MemberPickerLogic::setExcluding(const QStringList& v) {
  if (excluding_ == v) return;
  excluding_ = v;
  Q_EMIT optionsChanged();
  reload();
}

void MemberPickerLogic::setOnlyGuests(bool v) {
  if (onlyGuests_ == v) return;
  onlyGuests_ = v;
  Q_EMIT optionsChanged();
  reload();
}

// Filtering changes the rows, not the selection: a member picked earlier and now hidden by the
// query stays picked, and addTo() still sends that id.
void MemberPickerLogic::setQuery(const QString& v) {
  if (query_ == v) return;
  query_ = v;
  Q_EMIT optionsChanged();
  reload();
}

void MemberPickerLogic::toggle(const QString& userId) {
  // Works on a copy because setSelection() compares with the current list; editing that in place
  // would look like no change and send no signal.
  QStringList next = selection_;
  if (!next.removeOne(userId)) next.push_back(userId);
  setSelection(next);
}

void MemberPickerLogic::addTo(const QString& channelId) const {
  auto* m = core();
  auto* chat = m ? m->state<app::Conversations>() : nullptr;
  if (!chat || selection_.isEmpty()) return;
  std::vector<std::string> ids;
  for (const auto& id : selection_) ids.push_back(str(id));
  (void)chat->addPeople(std::move(ids), str(channelId));
}

void MemberPickerLogic::reload() {
  auto* m = core();
  std::vector<PickRow> rows;
  if (m) {
    for (const auto* member : pickable(m->members(), excludeMe_, excluding_, onlyGuests_, query_))
      rows.push_back({*member, selection_.contains(qs(member->userId))});
  }
  // Without a core the empty list is assigned too, which removes rows left from before.
  rows_->assign(std::move(rows));
  // Compared after the assignment, so a handler of countChanged finds the new rows in place. Rows
  // that change while their number stays the same send no count signal.
  if (count_ != int(rows_->rowCount())) {
    count_ = int(rows_->rowCount());
    Q_EMIT countChanged();
  }
}

}  // namespace vusk::people
