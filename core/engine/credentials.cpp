#include "core/engine/credentials.h"

#include <libsecret/secret.h>

#include <filesystem>

#include "core/engine/keyring.h"

namespace vusk {

namespace {

const SecretSchema* token_schema() {
  static const SecretSchema schema = {"app.vusk.SessionToken",
                                      SECRET_SCHEMA_NONE,
                                      {
                                          {"application", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                          {"data_folder", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                          {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                      },
                                      0,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr};
  return &schema;
}

CoreError secret_error(GError* error, const char* fallback) {
  std::string text = error ? keyring_reason(error->domain, error->code) : fallback;
  if (error) g_error_free(error);
  return CoreError::Storage{std::move(text)};
}

}  // namespace

std::string keyring_reason(std::uint32_t domain, int code) {
  if (domain == SECRET_ERROR && code == SECRET_ERROR_IS_LOCKED) {
    return "the system keyring is locked";
  }
  if ((domain == G_DBUS_ERROR && (code == G_DBUS_ERROR_NO_REPLY || code == G_DBUS_ERROR_TIMEOUT ||
                                  code == G_DBUS_ERROR_TIMED_OUT)) ||
      (domain == G_IO_ERROR && code == G_IO_ERROR_TIMED_OUT)) {
    return "the system keyring did not answer";
  }
  return "the system keyring is not available";
}

// ---------------------------------------------------------------------------------------------
// In memory

Result<std::optional<std::string>> MemoryCredentialStore::read(const std::string& folder) {
  std::lock_guard lock(mutex_);
  if (failure_ && failing_ == Calls::all) return std::unexpected(CoreError::Storage{*failure_});
  auto it = entries_.find(folder);
  if (it == entries_.end()) return std::optional<std::string>{};
  return std::optional<std::string>(it->second);
}

Result<void> MemoryCredentialStore::write(const std::string& folder, const std::string& token) {
  std::lock_guard lock(mutex_);
  if (failure_) return std::unexpected(CoreError::Storage{*failure_});
  entries_[folder] = token;
  return {};
}

Result<void> MemoryCredentialStore::remove(const std::string& folder) {
  std::lock_guard lock(mutex_);
  if (failure_) return std::unexpected(CoreError::Storage{*failure_});
  entries_.erase(folder);
  return {};
}

void MemoryCredentialStore::fail_with(std::optional<std::string> text, Calls calls) {
  std::lock_guard lock(mutex_);
  failure_ = std::move(text);
  failing_ = calls;
}

// ---------------------------------------------------------------------------------------------
// Secret Service

SecretServiceStore::SecretServiceStore(std::string application)
    : application_(std::move(application)) {}

Result<std::optional<std::string>> SecretServiceStore::read(const std::string& folder) {
  GError* error = nullptr;
  gchar* secret =
      secret_password_lookup_sync(token_schema(), nullptr, &error, "application",
                                  application_.c_str(), "data_folder", folder.c_str(), nullptr);
  if (error) {
    if (secret) secret_password_free(secret);
    return std::unexpected(secret_error(error, "the secret service failed"));
  }
  if (!secret) return std::optional<std::string>{};
  std::optional<std::string> token(secret);
  secret_password_free(secret);  // wipes the copy libsecret held
  return token;
}

Result<void> SecretServiceStore::write(const std::string& folder, const std::string& token) {
  GError* error = nullptr;
  const std::string label = "Vusk session (" + folder + ")";
  gboolean ok = secret_password_store_sync(
      token_schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), token.c_str(), nullptr, &error,
      "application", application_.c_str(), "data_folder", folder.c_str(), nullptr);
  if (error || !ok) return std::unexpected(secret_error(error, "the secret was not stored"));
  return {};
}

Result<void> SecretServiceStore::remove(const std::string& folder) {
  GError* error = nullptr;
  // False without an error means there was nothing to remove.
  secret_password_clear_sync(token_schema(), nullptr, &error, "application", application_.c_str(),
                             "data_folder", folder.c_str(), nullptr);
  if (error) return std::unexpected(secret_error(error, "the secret service failed"));
  return {};
}

// ---------------------------------------------------------------------------------------------

Result<std::optional<std::string>> CredentialEntry::read() const {
  if (!store_) return std::unexpected(CoreError::Storage{"no credential store"});
  return store_->read(folder_);
}

Result<void> CredentialEntry::write(const std::string& token) const {
  if (!store_) return std::unexpected(CoreError::Storage{"no credential store"});
  return store_->write(folder_, token);
}

Result<void> CredentialEntry::remove() const {
  if (!store_) return std::unexpected(CoreError::Storage{"no credential store"});
  return store_->remove(folder_);
}

std::string credential_folder(std::string_view data_dir) {
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::absolute(std::filesystem::path(data_dir), ec);
  if (ec) folder = std::filesystem::path(data_dir);
  folder = folder.lexically_normal();
  // "a/b/" and "a/b" are one folder.
  if (!folder.has_filename() && folder.has_parent_path() && folder != folder.root_path()) {
    folder = folder.parent_path();
  }
  return folder.string();
}

}  // namespace vusk
