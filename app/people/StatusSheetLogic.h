#pragma once
// The person's own sheets as the views see them: the status sheet's fields, the away sheet's
// days and switches, the photo sheet's crop and upload, and the member picker's rows. Each sheet
// makes its own face, so its fields live and die with the sheet; what they send goes through
// the session core's actions once the sheet has closed.

#include <QtQml/qqmlregistration.h>

#include <QImage>
#include <QObject>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <memory>
#include <optional>

#include "app/people/PeopleLogic.h"
#include "app/people/StatusRules.h"

namespace vusk::app {
class KeyedList;
}

namespace vusk::people {

class StatusSheetLogic : public vusk::people::PeopleLogic {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString icon READ icon WRITE setIcon NOTIFY fieldsChanged)
  Q_PROPERTY(QString text READ text WRITE setText NOTIFY fieldsChanged)
  Q_PROPERTY(bool pause READ pause WRITE setPause NOTIFY fieldsChanged)
  // The icon field's text: the icon unless it is a status code.
  Q_PROPERTY(QString emoji READ emoji NOTIFY fieldsChanged)
  Q_PROPERTY(QStringList segments READ segments NOTIFY fieldsChanged)
  // The segments as the segmented control takes them: [{value, title}], value the index.
  Q_PROPERTY(QVariantList segmentOptions READ segmentOptions NOTIFY fieldsChanged)
  Q_PROPERTY(int segment READ segment WRITE setSegment NOTIFY fieldsChanged)
  Q_PROPERTY(QVariantList suggestions READ suggestionRows CONSTANT)
  Q_PROPERTY(int suggested READ suggested NOTIFY fieldsChanged)
  Q_PROPERTY(bool canClear READ canClear NOTIFY canClearChanged)

 public:
  explicit StatusSheetLogic(QObject* parent = nullptr);

  [[nodiscard]] const QString& icon() const { return icon_; }
  void setIcon(const QString& v);
  [[nodiscard]] const QString& text() const { return text_; }
  void setText(const QString& v);
  [[nodiscard]] bool pause() const { return pause_; }
  void setPause(bool v);
  [[nodiscard]] QString emoji() const;
  [[nodiscard]] QStringList segments() const;
  [[nodiscard]] QVariantList segmentOptions() const;
  [[nodiscard]] int segment() const;
  void setSegment(int index);
  [[nodiscard]] QVariantList suggestionRows() const;
  [[nodiscard]] int suggested() const;
  [[nodiscard]] bool canClear() const { return canClear_; }
  [[nodiscard]] const ClearAfter& clearAfter() const { return clearAfter_; }

  // Fills the fields from the person's own record, once per opening.
  Q_INVOKABLE void load();
  // A suggestion row; true when it hands over to the away sheet (close, then `handOver`).
  Q_INVOKABLE bool pick(int index);
  // On the next turn, after this sheet has closed: the away sheet.
  Q_INVOKABLE void handOver();
  Q_INVOKABLE void typeEmoji(const QString& typed);
  // Reads the fields and the clear time now and starts the change; the sheet closes itself.
  Q_INVOKABLE void save();
  Q_INVOKABLE void clear();

 Q_SIGNALS:
  void fieldsChanged();
  void canClearChanged();

 protected:
  void reload() override;

 private:
  QString icon_;
  QString text_;
  bool pause_ = false;
  ClearAfter clearAfter_;
  std::vector<ClearAfter> segments_ = clearSegments(clearAfter_);
  bool canClear_ = false;
};

class AwaySheetLogic : public vusk::people::PeopleLogic {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString starts READ starts NOTIFY fieldsChanged)
  Q_PROPERTY(QString ends READ ends NOTIFY fieldsChanged)
  Q_PROPERTY(QString startsLabel READ startsLabel NOTIFY fieldsChanged)
  Q_PROPERTY(QString endsLabel READ endsLabel NOTIFY fieldsChanged)
  Q_PROPERTY(QString workingDays READ workingDays NOTIFY fieldsChanged)
  Q_PROPERTY(bool valid READ valid NOTIFY fieldsChanged)
  Q_PROPERTY(bool pause READ pause WRITE setPause NOTIFY fieldsChanged)
  Q_PROPERTY(bool block READ block WRITE setBlock NOTIFY fieldsChanged)
  Q_PROPERTY(bool decline READ decline WRITE setDecline NOTIFY fieldsChanged)
  // The stored note's markup, for the note's editor to load.
  Q_PROPERTY(QString storedNote READ storedNote NOTIFY fieldsChanged)
  Q_PROPERTY(bool canTurnOff READ canTurnOff NOTIFY canTurnOffChanged)

 public:
  explicit AwaySheetLogic(QObject* parent = nullptr);

  [[nodiscard]] const QString& starts() const { return draft_.starts; }
  [[nodiscard]] const QString& ends() const { return draft_.ends; }
  [[nodiscard]] QString startsLabel() const;
  [[nodiscard]] QString endsLabel() const;
  [[nodiscard]] QString workingDays() const;
  [[nodiscard]] bool valid() const { return draft_.valid(); }
  [[nodiscard]] bool pause() const { return draft_.pause; }
  void setPause(bool v);
  [[nodiscard]] bool block() const { return draft_.block; }
  void setBlock(bool v);
  [[nodiscard]] bool decline() const { return draft_.decline; }
  void setDecline(bool v);
  [[nodiscard]] const QString& storedNote() const { return draft_.note; }
  [[nodiscard]] bool canTurnOff() const { return canTurnOff_; }
  [[nodiscard]] const AwayDraft& draft() const { return draft_; }

  Q_INVOKABLE void load();
  Q_INVOKABLE void pick(int index, const QString& day);
  // With the note's markup as it stands; nothing while the days are not in order.
  Q_INVOKABLE void save(const QString& note);
  Q_INVOKABLE void turnOff();

 Q_SIGNALS:
  void fieldsChanged();
  void canTurnOffChanged();

 protected:
  void reload() override;

 private:
  AwayDraft draft_;
  bool canTurnOff_ = false;
};

// The photo being cropped: the original for the save, a copy of at most 768 pixels on its shorter
// side for the editor and the previews.
class PhotoSheetLogic : public vusk::people::PeopleLogic {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool hasImage READ hasImage NOTIFY imageChanged)
  Q_PROPERTY(double side READ side WRITE setSide NOTIFY cropChanged)
  Q_PROPERTY(double zoom READ zoom WRITE setZoom NOTIFY cropChanged)
  Q_PROPERTY(QPointF offset READ offset NOTIFY cropChanged)
  Q_PROPERTY(QSizeF shown READ shown NOTIFY cropChanged)
  Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)

 public:
  explicit PhotoSheetLogic(QObject* parent = nullptr);
  ~PhotoSheetLogic() override;

  [[nodiscard]] bool hasImage() const { return !original_.isNull(); }
  [[nodiscard]] const QImage& display() const { return display_; }
  [[nodiscard]] double side() const { return crop_.side; }
  void setSide(double side);
  [[nodiscard]] double zoom() const { return crop_.zoom; }
  void setZoom(double zoom);
  [[nodiscard]] QPointF offset() const { return offset_; }
  [[nodiscard]] QSizeF shown() const { return crop_.shown(); }
  // The visible square at 128 pixels, drawn anew on every move.
  [[nodiscard]] const QImage& preview() const;
  [[nodiscard]] bool saving() const { return saving_; }

  // The image the sheet opened with (the request's), or a file chosen with "Choose another"; a
  // file that gives no image keeps the current one.
  Q_INVOKABLE void setImage(const QImage& image);
  Q_INVOKABLE bool chooseFile(const QUrl& url);
  Q_INVOKABLE void drag(double dx, double dy);
  Q_INVOKABLE void dragEnded();
  // The crop at 256 pixels as PNG, uploaded and set as the avatar; `closing` is asked for
  // afterwards only while the request is still this sheet's.
  Q_INVOKABLE void save();

  [[nodiscard]] static std::optional<QImage> read(const QUrl& url);
  [[nodiscard]] QByteArray png() const;

 Q_SIGNALS:
  void imageChanged();
  void cropChanged();
  void savingChanged();
  void closing();

 protected:
  void reload() override {}

 private:
  QImage original_;
  QImage display_;
  PhotoCrop crop_;
  QPointF offset_;
  mutable std::optional<QImage> preview_;
  std::optional<QPointF> dragStart_;
  bool saving_ = false;
  int request_ = -1;  // the request generation the sheet opened in
  QObject* guard_ = nullptr;
};

// Draws the sheet's photo into `imageRect` (the whole item when empty), clipped to the item's
// rounded square of corner `radius`: the editor's copy, or the visible square when `preview`.
class PhotoItem : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(vusk::people::PhotoSheetLogic* sheet READ sheet WRITE setSheet NOTIFY imageChanged)
  Q_PROPERTY(bool preview READ preview WRITE setPreview NOTIFY imageChanged)
  Q_PROPERTY(QRectF imageRect READ imageRect WRITE setImageRect NOTIFY imageChanged)
  Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY imageChanged)

 public:
  explicit PhotoItem(QQuickItem* parent = nullptr);
  [[nodiscard]] PhotoSheetLogic* sheet() const { return sheet_.data(); }
  void setSheet(PhotoSheetLogic* sheet);
  [[nodiscard]] bool preview() const { return preview_; }
  void setPreview(bool preview);
  [[nodiscard]] QRectF imageRect() const { return rect_; }
  void setImageRect(const QRectF& rect);
  [[nodiscard]] double radius() const { return radius_; }
  void setRadius(double radius);
  void paint(QPainter* painter) override;

 Q_SIGNALS:
  void imageChanged();

 private:
  void follow();

  QPointer<PhotoSheetLogic> sheet_;
  QMetaObject::Connection link_;
  bool preview_ = false;
  QRectF rect_;
  double radius_ = 0;
};

// One row of the member picker.
struct PickRow {
  MemberRecord member;
  bool picked = false;

  bool operator==(const PickRow&) const = default;
};
// The members offered, in the model's order: not the person when asked, none of `excluding`,
// guests only when asked, and names containing the query (case ignored by the locale's rules).
[[nodiscard]] std::vector<const MemberRecord*> pickable(const std::vector<MemberRecord>& members,
                                                        bool excludeMe,
                                                        const QStringList& excluding,
                                                        bool onlyGuests, const QString& query);

class MemberPickerLogic : public vusk::people::PeopleLogic {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QStringList selection READ selection WRITE setSelection NOTIFY selectionChanged)
  Q_PROPERTY(bool excludeMe READ excludeMe WRITE setExcludeMe NOTIFY optionsChanged)
  Q_PROPERTY(QStringList excluding READ excluding WRITE setExcluding NOTIFY optionsChanged)
  Q_PROPERTY(bool onlyGuests READ onlyGuests WRITE setOnlyGuests NOTIFY optionsChanged)
  Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY optionsChanged)
  Q_PROPERTY(QAbstractItemModel* rows READ rows CONSTANT)
  Q_PROPERTY(int count READ count NOTIFY countChanged)

 public:
  explicit MemberPickerLogic(QObject* parent = nullptr);
  ~MemberPickerLogic() override;

  [[nodiscard]] const QStringList& selection() const { return selection_; }
  void setSelection(const QStringList& v);
  [[nodiscard]] bool excludeMe() const { return excludeMe_; }
  void setExcludeMe(bool v);
  [[nodiscard]] const QStringList& excluding() const { return excluding_; }
  void setExcluding(const QStringList& v);
  [[nodiscard]] bool onlyGuests() const { return onlyGuests_; }
  void setOnlyGuests(bool v);
  [[nodiscard]] const QString& query() const { return query_; }
  void setQuery(const QString& v);
  [[nodiscard]] QAbstractItemModel* rows() const;
  [[nodiscard]] int count() const { return count_; }

  Q_INVOKABLE void toggle(const QString& userId);
  // The picked ids to a channel in one call; the sheet closes itself first.
  Q_INVOKABLE void addTo(const QString& channelId) const;

 Q_SIGNALS:
  void selectionChanged();
  void optionsChanged();
  void countChanged();

 protected:
  void reload() override;

 private:
  QStringList selection_;
  bool excludeMe_ = false;
  QStringList excluding_;
  bool onlyGuests_ = false;
  QString query_;
  std::unique_ptr<app::KeyedList> rows_;
  int count_ = 0;
};

}  // namespace vusk::people
