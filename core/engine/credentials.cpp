/*
 * Keeps one session token per folder key, either in a mutex-guarded map or in the desktop's Secret
 * Service. CredentialEntry binds a store to one key and forwards to it, while credential_folder
 * reduces the spellings of a path to one text. Secret Service calls go through function pointers
 * looked up once, at first use, and their failures become CoreError::Storage with a short reason.
 * A token that isn't there is a successful read of an empty optional, not an error.
 */
#include "core/engine/credentials.h"

#include <libsecret/secret.h>

#include <filesystem>

#include "core/engine/keyring.h"
#include "core/engine/system_library.h"

namespace vusk {

namespace {

// libsecret and the GLib error functions it hands out, opened at the first keyring call: linked,
// it and GIO's tree would load before main for a read that comes after the first window.
struct Secret {
  // Must stay the first member: the pointers below are initialised from it, and members are
  // initialised in declaration order.
  SystemLibrary library{"libsecret-1.so.0"};
// decltype only takes the type from the header, so naming the function here makes no link-time
// reference to it.
#define VUSK_SECRET(field, name) decltype(::name)* field = library.function<decltype(::name)>(#name)
  VUSK_SECRET(lookup, secret_password_lookup_sync);
  VUSK_SECRET(store, secret_password_store_sync);
  VUSK_SECRET(clear, secret_password_clear_sync);
  VUSK_SECRET(free_secret, secret_password_free);
  VUSK_SECRET(secret_domain, secret_error_get_quark);
  VUSK_SECRET(dbus_domain, g_dbus_error_quark);
  VUSK_SECRET(io_domain, g_io_error_quark);
  VUSK_SECRET(free_error, g_error_free);
#undef VUSK_SECRET

  [[nodiscard]] bool usable() const { return library.failure().empty(); }
};

// Null when the library or one of its functions is missing: every call then fails as a desktop
// without a keyring does.
const Secret* secret() {
  // Initialised once, even with several threads calling; a failed load is kept too, so it isn't
  // tried again until the process restarts.
  static const Secret loaded;
  return loaded.usable() ? &loaded : nullptr;
}

CoreError unavailable() { return CoreError::Storage{"the system keyring is not available"}; }

// The attribute names must match those passed in the lookup, store and clear calls below. The
// schema is static because callers get a pointer to it.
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

// Takes ownership of `error` and frees it, after its domain and code have been read. `fallback` is
// used only when the call failed without giving an error.
CoreError secret_error(const Secret& lib, GError* error, const char* fallback) {
  std::string text = error ? keyring_reason(error->domain, error->code) : fallback;
  if (error) lib.free_error(error);
  return CoreError::Storage{std::move(text)};
}

}  // namespace

std::string keyring_reason(std::uint32_t domain, int code) {
  // Error domains are quarks, numbers handed out at run time, so they can only be compared by
  // asking the loaded library for them.
  const Secret* lib = secret();
  if (!lib) return "the system keyring is not available";
  if (domain == lib->secret_domain() && code == SECRET_ERROR_IS_LOCKED) {
    return "the system keyring is locked";
  }
  if ((domain == lib->dbus_domain() &&
       (code == G_DBUS_ERROR_NO_REPLY || code == G_DBUS_ERROR_TIMEOUT ||
        code == G_DBUS_ERROR_TIMED_OUT)) ||
      (domain == lib->io_domain() && code == G_IO_ERROR_TIMED_OUT)) {
    return "the system keyring did not answer";
  }
  return "the system keyring is not available";
}

// ---------------------------------------------------------------------------------------------
// In memory

Result<std::optional<std::string>> MemoryCredentialStore::read(const std::string& folder) {
  std::lock_guard lock(mutex_);
  // Reads fail only under Calls::all, whereas a write or remove fails whenever a failure text is
  // set.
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

// An empty `text` ends the failing; the stored entries are untouched either way.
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
  const Secret* lib = secret();
  if (!lib) return std::unexpected(unavailable());
  GError* error = nullptr;
  // The attributes are name and value pairs in a variable argument list, which the last nullptr
  // ends; without it the call would read past its arguments.
  gchar* found = lib->lookup(token_schema(), nullptr, &error, "application", application_.c_str(),
                             "data_folder", folder.c_str(), nullptr);
  if (error) {
    if (found) lib->free_secret(found);
    return std::unexpected(secret_error(*lib, error, "the secret service failed"));
  }
  if (!found) return std::optional<std::string>{};
  // Copied before the next line frees libsecret's buffer.
  std::optional<std::string> token(found);
  lib->free_secret(found);  // wipes the copy libsecret held
  return token;
}

Result<void> SecretServiceStore::write(const std::string& folder, const std::string& token) {
  const Secret* lib = secret();
  if (!lib) return std::unexpected(unavailable());
  GError* error = nullptr;
  // Only a text for people: lookup and removal go by the two attributes, so changing it loses no
  // stored token.
  const std::string label = "Vusk session (" + folder + ")";
  gboolean ok = lib->store(token_schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), token.c_str(),
                           nullptr, &error, "application", application_.c_str(), "data_folder",
                           folder.c_str(), nullptr);
  if (error || !ok) return std::unexpected(secret_error(*lib, error, "the secret was not stored"));
  return {};
}

Result<void> SecretServiceStore::remove(const std::string& folder) {
  const Secret* lib = secret();
  if (!lib) return std::unexpected(unavailable());
  GError* error = nullptr;
  // False without an error means there was nothing to remove.
  lib->clear(token_schema(), nullptr, &error, "application", application_.c_str(), "data_folder",
             folder.c_str(), nullptr);
  if (error) return std::unexpected(secret_error(*lib, error, "the secret service failed"));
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

// Works on the text of the path and doesn't resolve symbolic links, so two links to one directory
// give two keys. With /home/u as the current directory, "x/../data/" becomes "/home/u/x/../data/",
// then "/home/u/data/", and finally "/home/u/data".
std::string credential_folder(std::string_view data_dir) {
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::absolute(std::filesystem::path(data_dir), ec);
  // Without an absolute form the path is used as given, so a key is still returned.
  if (ec) folder = std::filesystem::path(data_dir);
  folder = folder.lexically_normal();
  // "a/b/" and "a/b" are one folder.
  if (!folder.has_filename() && folder.has_parent_path() && folder != folder.root_path()) {
    // For a path ending in a separator the parent is the same path without it. The root is
    // excluded above, as its separator is the whole path.
    folder = folder.parent_path();
  }
  return folder.string();
}

}  // namespace vusk
