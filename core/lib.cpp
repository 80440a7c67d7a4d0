#include "core/lib.h"

#include <openssl/ssl.h>

#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "core/engine/api.h"
#include "core/engine/client_p.h"
#include "core/engine/clock.h"
#include "core/engine/credentials.h"
#include "core/engine/files.h"
#include "core/engine/frame.h"
#include "core/engine/inner.h"
#include "core/engine/runtime.h"
#include "core/engine/store.h"
#include "core/memory.h"

namespace vusk {

namespace {

void install_tls_once() {
  static std::once_flag once;
  // Later clients keep what the first one set up; this never fails a client.
  std::call_once(once, [] {
    OPENSSL_init_ssl(OPENSSL_INIT_LOAD_SSL_STRINGS | OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr);
  });
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// VuskClient

Result<std::shared_ptr<VuskClient>> VuskClient::create(std::string_view serverUrl,
                                                       std::string_view dataDir) {
  return create(serverUrl, dataDir, Options{});
}

Result<std::shared_ptr<VuskClient>> VuskClient::create(std::string_view serverUrl,
                                                       std::string_view dataDir, Options options) {
  install_tls_once();

  const std::filesystem::path folder(dataDir);
  VUSK_TRY_VOID(open_data_folder(folder));

  VUSK_TRY(Store store, Store::open((folder / "vusk.sqlite").string(), options.busyTimeout));

  // A failure here closes the database again as `store` goes.
  VUSK_TRY(auto runtime,
           Runtime::start({.workers = 2, .blocking_threads = options.blockingThreads}));

  HttpOptions http;
  static_cast<HttpLimits&>(http) = options.http;
  auto credentials =
      options.credentials ? options.credentials : std::make_shared<SecretServiceStore>();
  auto inner = std::make_shared<Inner>(
      Api(serverUrl, *runtime, std::move(http)), std::move(store), std::string(dataDir), *runtime,
      CredentialEntry(std::move(credentials), credential_folder(dataDir)),
      ClientClock(options.clock, options.zone));
  return std::shared_ptr<VuskClient>(
      new VuskClient(std::move(runtime), std::move(inner),
                     std::make_unique<const Options>(std::move(options))),
      &VuskClient::release);
}

// The running live task, if any.
struct VuskClient::LiveSlot {
  std::mutex mutex;
  std::optional<TaskHandle> task;
};

VuskClient::VuskClient(std::unique_ptr<Runtime> runtime, std::shared_ptr<Inner> inner,
                       std::unique_ptr<const Options> options)
    : runtime_(std::move(runtime)),
      inner_(std::move(inner)),
      options_(std::move(options)),
      live_(std::make_unique<LiveSlot>()) {}

void VuskClient::release(const VuskClient* client) {
  // Joining the workers from one of them would never return.
  if (client->runtime_->on_own_thread()) {
    std::thread([client] { delete client; }).detach();
    return;
  }
  delete client;
}

VuskClient::~VuskClient() {
  stopLive();
  // Destroying the runtime drops every task still on it, and with them their references to
  // Inner; each operation among them reports Storage.
  runtime_.reset();
  inner_.reset();
}

void VuskClient::setListener(std::shared_ptr<ChangeListener> listener) const {
  inner_->set_listener(std::move(listener));
}

void release_cache_memory(const VuskClient& client) {
  // On the blocking pool: a long write may hold the cache lock.
  const auto& inner = inner_of(client);
  inner->runtime().post_work([inner] { (void)inner->lock_store()->release_mapping(); });
}

void VuskClient::stopLive() const {
  std::lock_guard lock(live_->mutex);
  if (live_->task) {
    live_->task->cancel();
    live_->task.reset();
  }
}

void ClientEngine::replace_live(const VuskClient& client, TaskHandle task) {
  VuskClient::LiveSlot& live = *client.live_;
  std::lock_guard lock(live.mutex);
  if (live.task) live.task->cancel();
  live.task = std::move(task);
}

DateTime VuskClient::now() const { return inner_->now(); }

Zone VuskClient::zone() const { return inner_->zone(); }

}  // namespace vusk
