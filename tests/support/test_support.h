#pragma once
// Small helpers shared by the core tests: a temporary folder and deterministic ids and records.

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "protocol/entities.h"
#include "protocol/json.h"
#include "protocol/record.h"
#include "protocol/time.h"
#include "protocol/uuid.h"

namespace vusk::test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vusk-core-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }
  [[nodiscard]] std::string file(std::string_view name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Distinct, readable ids: id(5) is 00000000-0000-7000-8000-000000000005.
inline Uuid id(unsigned n) {
  return *Uuid::parse(fmt::format("00000000-0000-7000-8000-{:012x}", n));
}
inline std::string sid(unsigned n) { return id(n).str(); }

inline DateTime at_seconds(std::int64_t s) { return DateTime::from_unix_seconds(s); }

inline Message message(unsigned message_id, unsigned channel_id, std::optional<unsigned> parent,
                       DateTime created_at, unsigned workspace_id = 1) {
  Message m;
  m.id = id(message_id);
  m.workspace_id = id(workspace_id);
  m.channel_id = id(channel_id);
  if (parent) m.parent_id = id(*parent);
  m.author_id = id(999);
  m.author_name = "Ada";
  m.body = fmt::format("message {}", message_id);
  m.created_at = created_at;
  return m;
}

inline Label label(unsigned label_id, unsigned workspace_id, std::string name) {
  Label l;
  l.id = id(label_id);
  l.workspace_id = id(workspace_id);
  l.name = std::move(name);
  l.color = "#FF0000";
  return l;
}

}  // namespace vusk::test
