#pragma once
// What every benchmark's fixture needs: a scratch folder and ids that say what they number.

#include <fmt/format.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "protocol/uuid.h"

namespace vusk::bench {

// A fresh folder under the system's temporary one, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vusk-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  // Moving hands the folder over; a copy would remove it while the original still uses it.
  TempDir(TempDir&& other) noexcept : path_(std::exchange(other.path_, {})) {}
  TempDir& operator=(TempDir&&) = delete;
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  [[nodiscard]] std::string path() const { return path_.string(); }
  [[nodiscard]] std::string file(std::string_view name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// The n-th id of one kind of object; equal numbers of different kinds stay apart.
inline Uuid numbered(std::uint64_t n, unsigned kind) {
  return *Uuid::parse(fmt::format("0190a0e4-7b1c-7{:03x}-8000-{:012x}", kind, n));
}

}  // namespace vusk::bench
