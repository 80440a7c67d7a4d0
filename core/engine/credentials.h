#pragma once
// Where the session's bearer token is kept: the desktop's Secret Service (one entry per data
// folder) or, for tests, a store in memory. There is no clear-text fallback: without a Secret
// Service every call fails with Storage.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/errors.h"

namespace vusk {

// One entry per data folder, named by the folder's absolute path. Failures are Storage with the
// store's own text, which never holds the token.
class CredentialStore {
 public:
  virtual ~CredentialStore() = default;
  virtual Result<std::optional<std::string>> read(const std::string& folder) = 0;
  // Creates or replaces the entry.
  virtual Result<void> write(const std::string& folder, const std::string& token) = 0;
  // A missing entry is no error.
  virtual Result<void> remove(const std::string& folder) = 0;
};

class MemoryCredentialStore final : public CredentialStore {
 public:
  Result<std::optional<std::string>> read(const std::string& folder) override;
  Result<void> write(const std::string& folder, const std::string& token) override;
  Result<void> remove(const std::string& folder) override;

  enum class Calls : std::uint8_t { all, writes };
  // Makes later calls fail with Storage carrying `text` (nothing: work again).
  void fail_with(std::optional<std::string> text, Calls calls = Calls::all);

 private:
  std::mutex mutex_;
  std::map<std::string, std::string, std::less<>> entries_;
  std::optional<std::string> failure_;
  Calls failing_ = Calls::all;
};

// The Secret Service through libsecret. An entry carries the attributes "application" and
// "data_folder" and lives in the default collection.
class SecretServiceStore final : public CredentialStore {
 public:
  explicit SecretServiceStore(std::string application = "vusk");

  Result<std::optional<std::string>> read(const std::string& folder) override;
  Result<void> write(const std::string& folder, const std::string& token) override;
  Result<void> remove(const std::string& folder) override;

 private:
  std::string application_;
};

// The entry of one data folder.
class CredentialEntry {
 public:
  CredentialEntry() = default;
  CredentialEntry(std::shared_ptr<CredentialStore> store, std::string folder)
      : store_(std::move(store)), folder_(std::move(folder)) {}

  Result<std::optional<std::string>> read() const;
  Result<void> write(const std::string& token) const;
  Result<void> remove() const;

  [[nodiscard]] const std::string& folder() const { return folder_; }

 private:
  std::shared_ptr<CredentialStore> store_;
  std::string folder_;
};

// The name an entry is kept under: the folder made absolute and lexically normal, so that two
// spellings of one folder share one entry.
std::string credential_folder(std::string_view data_dir);

}  // namespace vusk
