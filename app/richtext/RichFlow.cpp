#include "app/richtext/RichFlow.h"

#include <QQmlContext>
#include <QQmlEngine>

#include "app/richtext/RichPieces.h"

namespace vusk::richtext {

namespace {

QString kindAt(const RichPieces& pieces, int row) {
  return pieces.data(pieces.index(row), RichPieces::KindRole).toString();
}

bool isChip(const QString& kind) {
  return kind == QLatin1String("person") || kind == QLatin1String("ref");
}

}  // namespace

RichFlow::RichFlow(QQuickItem* parent) : FlowLayout(parent) {}

RichFlow::~RichFlow() {
  for (const auto& c : links_) disconnect(c);
}

void RichFlow::setPieces(RichPieces* pieces) {
  if (pieces == pieces_) return;
  for (const auto& c : links_) disconnect(c);
  links_.clear();
  pieces_ = pieces;
  if (pieces) {
    links_ << connect(pieces, &QAbstractItemModel::modelReset, this, &RichFlow::rebuild);
    links_ << connect(pieces, &QAbstractItemModel::rowsInserted, this, &RichFlow::rebuild);
    links_ << connect(pieces, &QAbstractItemModel::rowsRemoved, this, &RichFlow::rebuild);
    links_ << connect(pieces, &QAbstractItemModel::layoutChanged, this, &RichFlow::rebuild);
    links_ << connect(pieces, &QAbstractItemModel::dataChanged, this, &RichFlow::changed);
  }
  emit piecesChanged();
  rebuild();
}

void RichFlow::setWord(QQmlComponent* component) {
  if (component == word_) return;
  word_ = component;
  emit delegatesChanged();
  rebuild();
}

void RichFlow::setChip(QQmlComponent* component) {
  if (component == chip_) return;
  chip_ = component;
  emit delegatesChanged();
  rebuild();
}

void RichFlow::setFont(const QFont& font) {
  if (font == font_) return;
  font_ = font;
  emit lookChanged();
  restyle();
}

void RichFlow::setColor(const QColor& color) {
  if (color == color_) return;
  color_ = color;
  emit lookChanged();
  restyle();
}

void RichFlow::setMutedColor(const QColor& color) {
  if (color == muted_) return;
  muted_ = color;
  emit lookChanged();
  restyle();
}

void RichFlow::componentComplete() {
  FlowLayout::componentComplete();
  rebuild();
}

void RichFlow::clear() {
  for (const QPointer<QQuickItem>& item : made_) {
    if (!item) continue;
    item->setParentItem(nullptr);
    item->deleteLater();
  }
  made_.clear();
}

void RichFlow::style(QQuickItem* item, int row) const {
  const QString kind = kindAt(*pieces_, row);
  QFont font = font_;
  if (kind == QLatin1String("prefix")) font.setWeight(QFont::DemiBold);
  item->setProperty("font", font);
  item->setProperty("color", kind == QLatin1String("suffix") ? muted_ : color_);
}

QQuickItem* RichFlow::make(int row) {
  const QModelIndex at = pieces_->index(row);
  const QString kind = kindAt(*pieces_, row);
  if (kind == QLatin1String("newline")) {
    auto* item = new QQuickItem;
    qobject_cast<FlowLayoutAttached*>(qmlAttachedPropertiesObject<FlowLayout>(item, true))
        ->setLineBreak(true);
    return item;
  }
  QQmlComponent* component = isChip(kind) ? chip_.data() : word_.data();
  if (!component) return nullptr;
  QVariantMap initial;
  if (isChip(kind)) {
    initial.insert(QStringLiteral("piece"), kind);
    initial.insert(QStringLiteral("ref"), pieces_->data(at, RichPieces::RefRole));
    initial.insert(QStringLiteral("item"), pieces_->data(at, RichPieces::EntryRole));
    initial.insert(QStringLiteral("gone"), pieces_->data(at, RichPieces::GoneRole));
  } else {
    QFont font = font_;
    if (kind == QLatin1String("prefix")) font.setWeight(QFont::DemiBold);
    initial.insert(QStringLiteral("text"), pieces_->data(at, RichPieces::TextRole));
    initial.insert(QStringLiteral("font"), font);
    initial.insert(QStringLiteral("color"), kind == QLatin1String("suffix") ? muted_ : color_);
  }
  QQmlContext* context =
      component->creationContext() ? component->creationContext() : qmlContext(this);
  QObject* object = component->createWithInitialProperties(initial, context);
  auto* item = qobject_cast<QQuickItem*>(object);
  if (!item) {
    qWarning() << "RichFlow: no piece made" << component->errorString();
    delete object;
    return nullptr;
  }
  QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
  return item;
}

void RichFlow::rebuild() {
  if (!isComponentComplete()) return;
  clear();
  if (!pieces_) return;
  const int rows = pieces_->rowCount();
  made_.reserve(static_cast<std::size_t>(rows));
  for (int row = 0; row < rows; ++row) {
    QQuickItem* item = make(row);
    if (item) {
      item->setParent(this);
      item->setParentItem(this);
    }
    made_.emplace_back(item);
  }
  // Lay out at once, so that a list placing this body learns its height before it draws.
  layoutNow();
}

void RichFlow::changed(const QModelIndex& from, const QModelIndex& to) {
  if (!isComponentComplete() || !pieces_) return;
  for (int row = from.row(); row <= to.row(); ++row) {
    if (row < 0 || static_cast<std::size_t>(row) >= made_.size()) return rebuild();
    QQuickItem* item = made_[static_cast<std::size_t>(row)];
    const QModelIndex at = pieces_->index(row);
    const QString kind = kindAt(*pieces_, row);
    const bool chipNow = isChip(kind);
    const bool chipBefore = item && item->property("piece").isValid();
    if (!item || chipNow != chipBefore || kind == QLatin1String("newline")) return rebuild();
    if (chipNow) {
      item->setProperty("piece", kind);
      item->setProperty("ref", pieces_->data(at, RichPieces::RefRole));
      item->setProperty("item", pieces_->data(at, RichPieces::EntryRole));
      item->setProperty("gone", pieces_->data(at, RichPieces::GoneRole));
    } else {
      item->setProperty("text", pieces_->data(at, RichPieces::TextRole));
      style(item, row);
    }
  }
}

void RichFlow::restyle() {
  if (!pieces_) return;
  for (std::size_t row = 0; row < made_.size(); ++row) {
    QQuickItem* item = made_[row];
    if (item && !item->property("piece").isValid() &&
        kindAt(*pieces_, static_cast<int>(row)) != QLatin1String("newline"))
      style(item, static_cast<int>(row));
  }
}

}  // namespace vusk::richtext
