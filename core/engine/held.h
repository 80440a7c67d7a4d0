#pragma once
// Records a caller holds from an earlier read, found again by id: a read that hands an unchanged
// record over as the one held lets its holder tell it by address, and nothing of it is made or
// freed again.

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace vusk {

template <class T>
class HeldRecords {
 public:
  using Shared = std::shared_ptr<const T>;

  explicit HeldRecords(std::span<const Shared> held) : held_(held) {}

  // The held record of that id: where the last one was found first (a reload mostly keeps the
  // order), else by a table of the held ids made at the first miss.
  [[nodiscard]] const Shared* find(const std::string& id) {
    if (next_ < held_.size() && held_[next_] && held_[next_]->id == id) return &held_[next_++];
    if (held_.empty()) return nullptr;
    if (by_id_.empty()) {
      by_id_.reserve(held_.size());
      for (std::size_t i = 0; i < held_.size(); ++i) {
        if (held_[i]) by_id_.try_emplace(held_[i]->id, i);
      }
    }
    const auto it = by_id_.find(id);
    if (it == by_id_.end()) return nullptr;
    next_ = it->second + 1;
    return &held_[it->second];
  }

  // The held record of the fresh one's id where it equals it, else the fresh one shared.
  [[nodiscard]] Shared share(T&& fresh) {
    if (const Shared* was = find(fresh.id); was && **was == fresh) return *was;
    return std::make_shared<const T>(std::move(fresh));
  }

 private:
  std::span<const Shared> held_;
  std::size_t next_ = 0;
  std::unordered_map<std::string_view, std::size_t> by_id_;
};

}  // namespace vusk
