#pragma once
// Which kinds of record one change held, for a listener that re-reads only what they feed.

#include <cstdint>
#include <initializer_list>
#include <string>

#include "core/boundary.h"

namespace vusk {

enum class EntityKind;  // protocol/entity_types.h

// Who is online is no record and has a mark of its own; `everything` stands for a change the
// engine cannot break down (a workspace downloaded again from the start).
class ChangedKinds {
 public:
  [[nodiscard]] static ChangedKinds everything() { return ChangedKinds(~std::uint32_t{0}); }
  [[nodiscard]] static ChangedKinds presence() { return ChangedKinds(kPresence); }
  ChangedKinds() = default;
  ChangedKinds(std::initializer_list<EntityKind> kinds) {
    for (const EntityKind k : kinds) add(k);
  }

  void add(EntityKind kind) { bits_ |= bit(kind); }
  [[nodiscard]] bool has(EntityKind kind) const { return (bits_ & bit(kind)) != 0; }
  [[nodiscard]] bool hasPresence() const { return (bits_ & kPresence) != 0; }
  // True when any of `other`'s kinds (or its presence mark) is here.
  [[nodiscard]] bool meets(const ChangedKinds& other) const { return (bits_ & other.bits_) != 0; }
  [[nodiscard]] bool empty() const { return bits_ == 0; }
  ChangedKinds& operator|=(const ChangedKinds& other) {
    bits_ |= other.bits_;
    return *this;
  }
  bool operator==(const ChangedKinds&) const = default;

 private:
  static constexpr std::uint32_t kPresence = std::uint32_t{1} << 31;
  explicit ChangedKinds(std::uint32_t bits) : bits_(bits) {}
  static std::uint32_t bit(EntityKind kind) {
    return std::uint32_t{1} << static_cast<unsigned>(kind);
  }
  std::uint32_t bits_ = 0;
};

// A listener that wants the kinds as well: the engine calls onChangeOf in place of onChange, by
// the same rules. onChange stays for a call that comes without kinds.
class KindsListener : public ChangeListener {
 public:
  virtual void onChangeOf(const std::string& workspaceId, const ChangedKinds& kinds) = 0;
  void onChange(const std::string& workspaceId) override {
    onChangeOf(workspaceId, ChangedKinds::everything());
  }
};

}  // namespace vusk
