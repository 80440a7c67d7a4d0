#pragma once
// What the reference chips and the picker's rows show: each chip's face, its colours and hover
// help, where its click goes, and the picker's rows under their headings. The views only lay
// these out; lengths here are points at scale 1.0, which the views scale.

#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <optional>
#include <vector>

#include "app/kit/Theme.h"
#include "app/richtext/RefItem.h"
#include "protocol/refs.h"

namespace vusk::richtext {

// `color` moved `fraction` of the way toward `target` in OKLab, where equal steps look equally
// large; alpha moves linearly.
[[nodiscard]] QColor mixPerceptual(const QColor& color, double fraction, const QColor& target);

// A reference as QML holds it: kind, id, label and comment (absent: undefined).
[[nodiscard]] QVariantMap refMap(const refs::Ref& ref);
// An unknown kind reads as a page; the chip then opens nothing of its own.
[[nodiscard]] refs::Ref refFromMap(const QVariantMap& map);

enum class ChipKind { comment, person, page, task, project, channel };

// One chip, from its left: a status glyph, a project square, a symbol, a lead text, the main
// text and a tail text, each shown only when set, in one row.
struct ChipLook {
  Q_GADGET
  Q_PROPERTY(QString face READ faceName CONSTANT)
  Q_PROPERTY(QString help MEMBER help CONSTANT)
  Q_PROPERTY(double opacity MEMBER opacity CONSTANT)
  Q_PROPERTY(bool struck MEMBER struck CONSTANT)
  Q_PROPERTY(double spacing MEMBER spacing CONSTANT)
  Q_PROPERTY(double padX MEMBER padX CONSTANT)
  Q_PROPERTY(double padY MEMBER padY CONSTANT)
  Q_PROPERTY(double height MEMBER height CONSTANT)
  Q_PROPERTY(double radius MEMBER radius CONSTANT)
  Q_PROPERTY(QColor fill MEMBER fill CONSTANT)
  Q_PROPERTY(QColor border MEMBER border CONSTANT)
  Q_PROPERTY(double fontSize MEMBER fontSize CONSTANT)
  Q_PROPERTY(QVariant status MEMBER status CONSTANT)
  Q_PROPERTY(bool square MEMBER square CONSTANT)
  Q_PROPERTY(QColor squareColor MEMBER squareColor CONSTANT)
  Q_PROPERTY(QString symbol MEMBER symbol CONSTANT)
  Q_PROPERTY(double symbolSize MEMBER symbolSize CONSTANT)
  Q_PROPERTY(QColor symbolColor MEMBER symbolColor CONSTANT)
  Q_PROPERTY(QString lead MEMBER lead CONSTANT)
  Q_PROPERTY(QColor leadColor MEMBER leadColor CONSTANT)
  Q_PROPERTY(QString text MEMBER text CONSTANT)
  Q_PROPERTY(QColor textColor MEMBER textColor CONSTANT)
  Q_PROPERTY(QString tail MEMBER tail CONSTANT)
  Q_PROPERTY(QColor tailColor MEMBER tailColor CONSTANT)

 public:
  ChipKind face = ChipKind::page;
  QString help;
  double opacity = 1;
  bool struck = false;  // every text of the chip
  double spacing = 0;
  double padX = 0;
  double padY = 0;
  double height = 0;  // 0: as high as the content and its padding
  double radius = 0;
  QColor fill = Qt::transparent;
  QColor border = Qt::transparent;  // one point inside the edge
  double fontSize = 0;              // 0: the surrounding text's size
  QVariant status;                  // the status record for the glyph, undefined for none
  bool square = false;
  QColor squareColor;
  QString symbol;  // a system symbol's name, empty for none
  double symbolSize = 0;
  QColor symbolColor;
  QString lead;  // in medium weight, like the main text
  QColor leadColor;
  QString text;
  QColor textColor;
  QString tail;  // in regular weight
  QColor tailColor;

  [[nodiscard]] QString faceName() const;
  bool operator==(const ChipLook&) const = default;
};

// The chip's hover help when it is not gone.
[[nodiscard]] QString chipHelp(const refs::Ref& ref, const RefItem* item);
// The chip of a reference, with its catalogue entry when known, at the surrounding font size.
[[nodiscard]] ChipLook chipLook(const refs::Ref& ref, const RefItem* item, bool gone, double size,
                                const kit::Theme& theme);

// Where a click on a chip goes: the comment's link for the router when the reference points at a
// comment and its link is a valid address; else the item by kind and id.
struct ChipClick {
  std::optional<QString> link;
  QString kind;
  QString id;
  bool operator==(const ChipClick&) const = default;
};
[[nodiscard]] ChipClick chipClick(const refs::Ref& ref);
// An absolute address of printable ASCII that Qt reads in its strict mode.
[[nodiscard]] bool isValidLink(const QString& text);

// One row of the picker, with the heading that stands above it when it starts a kind.
struct PickerRow {
  Q_GADGET
  Q_PROPERTY(QString key MEMBER key CONSTANT)
  Q_PROPERTY(int index MEMBER index CONSTANT)
  Q_PROPERTY(QString heading MEMBER heading CONSTANT)
  Q_PROPERTY(QString kind MEMBER kind CONSTANT)
  Q_PROPERTY(QString mark MEMBER mark CONSTANT)
  Q_PROPERTY(QString ident MEMBER ident CONSTANT)
  Q_PROPERTY(QString label MEMBER label CONSTANT)
  Q_PROPERTY(QString sub MEMBER sub CONSTANT)
  Q_PROPERTY(QColor squareColor MEMBER squareColor CONSTANT)
  Q_PROPERTY(QVariant status MEMBER status CONSTANT)

 public:
  QString key;
  int index = 0;    // into the editor's results
  QString heading;  // empty: the row continues its kind
  QString kind;
  // "avatar" (the label is the person's name), "doc", "status", "empty", "square", "hash" or
  // "lock".
  QString mark;
  QString ident;  // a task's identifier, shown muted before the label
  QString label;
  QString sub;
  QColor squareColor;
  QVariant status;

  bool operator==(const PickerRow&) const = default;
};
[[nodiscard]] QString kindTitle(refs::RefKind kind);
[[nodiscard]] std::vector<PickerRow> pickerRows(const std::vector<RefItem>& results);

// The grey of a project without a colour.
inline constexpr char kNoProjectColor[] = "#8A8F98";

// The faces for QML.
class RefChips : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  // `item` is a RefItem or undefined.
  Q_INVOKABLE [[nodiscard]] static vusk::richtext::ChipLook look(const QVariantMap& ref,
                                                                 const QVariant& item, bool gone,
                                                                 double size,
                                                                 const vusk::kit::Theme& theme);
};

}  // namespace vusk::richtext

Q_DECLARE_METATYPE(vusk::richtext::ChipLook)
Q_DECLARE_METATYPE(vusk::richtext::PickerRow)
