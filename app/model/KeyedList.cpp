#include "app/model/KeyedList.h"

#include <QList>
#include <algorithm>
#include <iterator>

namespace vusk::app {

KeyedList::KeyedList(std::vector<QByteArray> roles, QObject* parent) : QAbstractListModel(parent) {
  for (std::size_t i = 0; i < roles.size(); ++i)
    roleNames_.insert(FirstRole + static_cast<int>(i), std::move(roles[i]));
}

int KeyedList::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

const std::vector<QVariant>& KeyedList::valuesAt(std::size_t row) const {
  const Row& r = rows_[row];
  if (r.values.empty() && readRoles_ && r.record.has_value()) r.values = readRoles_(r.record);
  return r.values;
}

QVariant KeyedList::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= count()) return {};
  const auto& values = valuesAt(static_cast<std::size_t>(index.row()));
  const int at = role - FirstRole;
  if (at < 0 || at >= static_cast<int>(values.size())) return {};
  return values[static_cast<std::size_t>(at)];
}

QHash<int, QByteArray> KeyedList::roleNames() const { return roleNames_; }

QVariant KeyedList::get(int row) const { return data(index(row), FirstRole); }

bool KeyedList::KeyArg::equals(const QString& key) const {
  if (string_) return key == *string_;
  const auto n = static_cast<std::size_t>(key.size());
  const QChar* k = key.constData();
  std::size_t at = 0;
  for (const std::string_view part : {ref_.prefix, ref_.text}) {
    for (const char c : part) {
      const auto u = static_cast<unsigned char>(c);
      if (u >= 0x80) return key == text();  // not one unit a byte
      if (at == n || k[at].unicode() != u) return false;
      ++at;
    }
  }
  return at == n;
}

std::size_t KeyedList::hashOf(QStringView key) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (const QChar c : key) h = (h ^ c.unicode()) * 0x100000001b3ull;
  return static_cast<std::size_t>(h ^ (h >> 29));
}

std::size_t KeyedList::KeyArg::hash() const {
  if (string_) return hashOf(*string_);
  // The same as the hash of the key as text, one unit a byte while it is ASCII.
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (const std::string_view part : {ref_.prefix, ref_.text}) {
    for (const char c : part) {
      const auto u = static_cast<unsigned char>(c);
      if (u >= 0x80) return hashOf(text());
      h = (h ^ u) * 0x100000001b3ull;
    }
  }
  return static_cast<std::size_t>(h ^ (h >> 29));
}

QString KeyedList::KeyArg::text() const {
  if (string_) return *string_;
  if (ref_.prefix.empty())
    return QString::fromUtf8(ref_.text.data(), static_cast<qsizetype>(ref_.text.size()));
  QString out = QString::fromUtf8(ref_.prefix.data(), static_cast<qsizetype>(ref_.prefix.size()));
  out += QString::fromUtf8(ref_.text.data(), static_cast<qsizetype>(ref_.text.size()));
  return out;
}

namespace {

// Open addressing over 1-based positions; a power of two at least twice the entries.
std::size_t tableSize(std::size_t entries) {
  std::size_t n = 16;
  while (n < 2 * entries) n *= 2;
  return n;
}

}  // namespace

KeyedList::Matcher::Matcher(const KeyedList& list, std::vector<Row>& next)
    : list_(list), next_(next), from_(next.size(), -1), taken_(list.rows_.size(), false) {}

std::ptrdiff_t KeyedList::Matcher::shown(const QString& key, std::size_t hash) {
  return shown(KeyArg(key), hash);
}

std::ptrdiff_t KeyedList::Matcher::shown(const KeyArg& key, std::size_t hash) {
  const auto& rows = list_.rows_;
  if (rows.empty()) return -1;
  if (table_.empty()) {
    table_.assign(tableSize(rows.size()), 0);
    const std::size_t mask = table_.size() - 1;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      std::size_t s = rows[r].hash & mask;
      while (table_[s] != 0) s = (s + 1) & mask;
      table_[s] = static_cast<std::uint32_t>(r + 1);
    }
  }
  const std::size_t mask = table_.size() - 1;
  for (std::size_t s = hash & mask; table_[s] != 0; s = (s + 1) & mask) {
    const std::size_t r = table_[s] - 1;
    if (rows[r].hash == hash && key.equals(rows[r].key)) return static_cast<std::ptrdiff_t>(r);
  }
  return -1;
}

bool KeyedList::Matcher::fresh(const KeyArg& key, std::size_t hash) const {
  if (freshTable_.empty()) return false;
  const std::size_t mask = freshTable_.size() - 1;
  for (std::size_t s = hash & mask; freshTable_[s] != 0; s = (s + 1) & mask) {
    const Row& r = next_[freshTable_[s] - 1];
    if (r.hash == hash && key.equals(r.key)) return true;
  }
  return false;
}

bool KeyedList::Matcher::fresh(const QString& key, std::size_t hash) const {
  return fresh(KeyArg(key), hash);
}

void KeyedList::Matcher::addFresh(std::size_t i) {
  if (2 * (freshCount_ + 1) > freshTable_.size()) {
    std::vector<std::uint32_t> old = std::move(freshTable_);
    freshTable_.assign(tableSize(std::max<std::size_t>(freshCount_ + 1, 2 * freshCount_)), 0);
    const std::size_t mask = freshTable_.size() - 1;
    for (const std::uint32_t e : old) {
      if (e == 0) continue;
      std::size_t s = next_[e - 1].hash & mask;
      while (freshTable_[s] != 0) s = (s + 1) & mask;
      freshTable_[s] = e;
    }
  }
  const std::size_t mask = freshTable_.size() - 1;
  std::size_t s = next_[i].hash & mask;
  while (freshTable_[s] != 0) s = (s + 1) & mask;
  freshTable_[s] = static_cast<std::uint32_t>(i + 1);
  ++freshCount_;
}

std::ptrdiff_t KeyedList::Matcher::take(std::size_t i, std::ptrdiff_t at) {
  taken_[static_cast<std::size_t>(at)] = true;
  from_[i] = at;
  offset_ = at - static_cast<std::ptrdiff_t>(i);
  return at;
}

std::ptrdiff_t KeyedList::Matcher::operator()(std::size_t i, const KeyArg& key) {
  const auto& rows = list_.rows_;
  // Where the rows before it were found: a kept order costs no hash and no table.
  const std::ptrdiff_t guess = static_cast<std::ptrdiff_t>(i) + offset_;
  if (guess >= 0 && guess < static_cast<std::ptrdiff_t>(rows.size()) &&
      !taken_[static_cast<std::size_t>(guess)] &&
      key.equals(rows[static_cast<std::size_t>(guess)].key))
    return take(i, guess);
  const std::size_t hash = key.hash();
  const std::ptrdiff_t at = shown(key, hash);
  Row& row = next_[i];
  // A key some row before it had: its repeat's own key. A shown row under this key that is taken
  // was found by an earlier key equal to it.
  if ((at >= 0 && taken_[static_cast<std::size_t>(at)]) || (at < 0 && fresh(key, hash))) {
    row.key = repeatKey(key.text(), repeats_);
    row.hash = hashOf(row.key);
    const std::ptrdiff_t again = shown(row.key, row.hash);
    if (again >= 0 && !taken_[static_cast<std::size_t>(again)]) {
      row.key.clear();
      return take(i, again);
    }
    addFresh(i);
    return -1;
  }
  if (at >= 0) return take(i, at);
  row.key = key.text();
  row.hash = hash;
  addFresh(i);
  return -1;
}

QString KeyedList::repeatKey(const QString& key, QHash<QString, int>& repeats) {
  return key + QChar(0x1e) + QString::number(++repeats[key]);
}

void KeyedList::move(int from, int to) {
  // `to` counts positions before the move, as the model's signal does.
  beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
  Row moved = std::move(rows_[static_cast<std::size_t>(from)]);
  rows_.erase(rows_.begin() + from);
  rows_.insert(rows_.begin() + to, std::move(moved));
  endMoveRows();
}

void KeyedList::update(std::size_t at, Row& next) {
  if (next.same) {
    if (next.record.has_value()) rows_[at].record = std::move(next.record);
    return;
  }
  Row& row = rows_[at];
  row.record = std::move(next.record);
  // A row no view has read has nothing on screen to redraw; its roles are read when asked for.
  if (row.values.empty()) {
    row.values = std::move(next.values);
    return;
  }
  if (next.values.empty() && readRoles_) next.values = readRoles_(row.record);
  QList<int> changed;
  for (std::size_t r = 0; r < next.values.size(); ++r) {
    if (r >= row.values.size() || !(row.values[r] == next.values[r]))
      changed.push_back(FirstRole + static_cast<int>(r));
  }
  row.values = std::move(next.values);
  if (!changed.isEmpty()) {
    const QModelIndex i = index(static_cast<int>(at));
    Q_EMIT dataChanged(i, i, changed);
  }
}

void KeyedList::replace(std::vector<Row> next) {
  std::vector<Row> keyed(next.size());
  Matcher match(*this, keyed);
  for (std::size_t i = 0; i < next.size(); ++i) {
    if (match(i, KeyArg(next[i].key)) < 0) next[i].hash = keyed[i].hash;
  }
  place(std::move(next), match.from());
}

void KeyedList::place(std::vector<Row> next, const std::vector<std::ptrdiff_t>& from) {
  const int before = count();
  for (Row& r : rows_) r.target = next.size();  // not wanted
  for (std::size_t i = 0; i < next.size(); ++i)
    if (from[i] >= 0) rows_[static_cast<std::size_t>(from[i])].target = i;
  // Rows that went, from the end so the positions of the others hold.
  for (int i = count() - 1; i >= 0; --i) {
    if (rows_[static_cast<std::size_t>(i)].target == next.size()) {
      beginRemoveRows({}, i, i);
      rows_.erase(rows_.begin() + i);
      endRemoveRows();
    }
  }
  // The rows that stay in place are the longest run already in the new order; the others move.
  std::vector<std::size_t> order;  // each kept row's new position
  order.reserve(rows_.size());
  for (const Row& r : rows_) order.push_back(r.target);
  std::vector<bool> stays(next.size(), false);
  {
    std::vector<std::size_t> tails;  // positions in `order` ending the best run of each length
    std::vector<std::ptrdiff_t> back(order.size(), -1);
    for (std::size_t k = 0; k < order.size(); ++k) {
      const auto it = std::lower_bound(tails.begin(), tails.end(), order[k],
                                       [&](std::size_t t, std::size_t v) { return order[t] < v; });
      const auto length = static_cast<std::size_t>(it - tails.begin());
      back[k] = length > 0 ? static_cast<std::ptrdiff_t>(tails[length - 1]) : -1;
      if (it == tails.end()) {
        tails.push_back(k);
      } else {
        *it = k;
      }
    }
    for (std::ptrdiff_t k = tails.empty() ? -1 : static_cast<std::ptrdiff_t>(tails.back()); k >= 0;
         k = back[static_cast<std::size_t>(k)]) {
      stays[order[static_cast<std::size_t>(k)]] = true;
    }
  }
  // Each row that does not stay moves once, to just after the row before it in the new order;
  // the rows that stay are never touched, so they end in order around the others. New rows side
  // by side go in as one insertion. Rows are found by their new position, which every row in the
  // list holds from here on (an inserted one its own).
  const auto isNew = [&](std::size_t i) { return from[i] < 0; };
  int last = -1;  // where the row before the i-th now is
  for (std::size_t i = 0; i < next.size();) {
    const auto is = [&](const Row& r) { return r.target == i; };
    if (stays[i]) {
      last =
          static_cast<int>(std::find_if(rows_.begin() + last + 1, rows_.end(), is) - rows_.begin());
      ++i;
      continue;
    }
    if (isNew(i)) {
      std::size_t end = i + 1;
      while (end < next.size() && isNew(end)) ++end;
      const int at = last + 1;
      const int n = static_cast<int>(end - i);
      for (std::size_t k = i; k < end; ++k) next[k].target = k;
      beginInsertRows({}, at, at + n - 1);
      rows_.insert(rows_.begin() + at, std::make_move_iterator(next.begin() + std::ptrdiff_t(i)),
                   std::make_move_iterator(next.begin() + std::ptrdiff_t(end)));
      endInsertRows();
      for (std::size_t k = i; k < end; ++k) {  // nothing left to apply
        next[k].same = true;
        next[k].record.reset();
      }
      last = at + n - 1;
      i = end;
      continue;
    }
    const auto found = std::find_if(rows_.begin(), rows_.end(), is);
    const int at = static_cast<int>(found - rows_.begin());
    const int to = at > last ? last + 1 : last;
    if (at != to) move(at, to);
    last = to;
    ++i;
  }
  for (std::size_t i = 0; i < next.size(); ++i) update(i, next[i]);
  if (count() != before) Q_EMIT countChanged();
}

}  // namespace vusk::app
