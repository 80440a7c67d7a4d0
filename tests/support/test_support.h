#pragma once
// Small helpers shared by the tests: a temporary folder, polling, and deterministic ids and
// records.

#include <fmt/format.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/entities.h"
#include "protocol/json.h"
#include "protocol/record.h"
#include "protocol/time.h"
#include "protocol/uuid.h"

namespace vusk::test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }
  [[nodiscard]] std::string file(std::string_view name) const;

 private:
  std::filesystem::path path_;
};

// Polls until `done` holds or `timeout` has passed; true when it held.
bool eventually(const std::function<bool()>& done,
                std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Distinct, readable ids: id(5) is 00000000-0000-7000-8000-000000000005.
Uuid id(unsigned n);
std::string sid(unsigned n);

DateTime at_seconds(std::int64_t s);

Message message(unsigned message_id, unsigned channel_id, std::optional<unsigned> parent,
                DateTime created_at, unsigned workspace_id = 1);
Label label(unsigned label_id, unsigned workspace_id, std::string name);
// The label's record as the server stores it.
json::Value label_json(const Uuid& label_id, const Uuid& workspace, std::string name);

}  // namespace vusk::test
