#pragma once
// A field of records that a reload hands over shared and never changed (the core's shared reads
// give an unchanged record as the one held): the field keeps its values, as everything reading it
// expects, and beside them the shared records they were taken from, so that the next reload tells
// the unchanged ones by address and copies, compares and frees only what changed.

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vusk::app {

template <class T>
using SharedOf = std::shared_ptr<const T>;

// Shared copies of the values, for a field set outright.
template <class T>
[[nodiscard]] std::vector<SharedOf<T>> shareAll(const std::vector<T>& values) {
  std::vector<SharedOf<T>> out;
  out.reserve(values.size());
  for (const T& value : values) out.push_back(std::make_shared<const T>(value));
  return out;
}

// Takes `next` (never null) as the records of `values`, held as `shown`; true when the values
// changed. Where the ids stand as shown only the records handed over anew are read, and one equal
// to the one shown becomes that one again.
template <class T>
bool takeShared(std::vector<T>& values, std::vector<SharedOf<T>>& shown,
                std::vector<SharedOf<T>> next) {
  bool aligned = next.size() == shown.size();
  std::vector<std::size_t> changed;
  for (std::size_t i = 0; aligned && i < next.size(); ++i) {
    if (next[i] == shown[i]) continue;
    if (next[i]->id != shown[i]->id) {
      aligned = false;
    } else if (*next[i] == *shown[i]) {
      next[i] = shown[i];
    } else {
      changed.push_back(i);
    }
  }
  if (aligned) {
    for (const std::size_t i : changed) values[i] = *next[i];
  } else {
    // Another order or other records: the value of a record still handed over moves to its new
    // place, the rest are copied.
    std::unordered_map<const T*, std::size_t> was;
    was.reserve(shown.size());
    for (std::size_t j = 0; j < shown.size(); ++j) was.try_emplace(shown[j].get(), j);
    std::vector<T> moved;
    moved.reserve(next.size());
    for (const SharedOf<T>& record : next) {
      const auto it = was.find(record.get());
      if (it == was.end()) {
        moved.push_back(*record);
        continue;
      }
      moved.push_back(std::move(values[it->second]));
      was.erase(it);
    }
    values = std::move(moved);
  }
  shown = std::move(next);
  return !aligned || !changed.empty();
}

// A list row standing for one shared record: equal to another when both hold one record, or
// records equal in every field.
template <class T>
struct SharedRow {
  SharedOf<T> record;  // never null

  bool operator==(const SharedRow& o) const { return record == o.record || *record == *o.record; }
};

}  // namespace vusk::app
