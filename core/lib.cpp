#include "core/lib.h"

#include <openssl/ssl.h>

#include <cassert>
#include <filesystem>
#include <system_error>
#include <thread>

namespace vusk {

namespace {

thread_local int t_cache_locks = 0;
thread_local bool t_in_listener_call = false;

void install_tls_once() {
  static std::once_flag once;
  // Later clients keep what the first one set up; this never fails a client.
  std::call_once(once, [] {
    OPENSSL_init_ssl(OPENSSL_INIT_LOAD_SSL_STRINGS | OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr);
    http_global_init();
  });
}

}  // namespace

namespace debug {
int cache_locks_held() { return t_cache_locks; }
}  // namespace debug

Result<Uuid> parse_id(std::string_view text) {
  auto id = Uuid::parse(text);
  if (!id) return std::unexpected(CoreError::Invalid{fmt::format("not an id: {}", text)});
  return *id;
}

// ---------------------------------------------------------------------------------------------
// CacheLock

CacheLock::CacheLock(std::mutex& mutex, Store& store) : lock_(mutex), store_(&store) {
  ++t_cache_locks;
}

CacheLock::CacheLock(CacheLock&& other) noexcept
    : lock_(std::move(other.lock_)), store_(other.store_) {}

CacheLock::~CacheLock() {
  if (lock_.owns_lock()) --t_cache_locks;
}

// ---------------------------------------------------------------------------------------------
// Inner

Inner::Inner(Api api, Store store, std::string data_dir,
             asio::thread_pool::executor_type blocking_executor, CredentialEntry credentials)
    : api_(std::move(api)),
      store_(std::move(store)),
      data_dir_(std::move(data_dir)),
      blocking_(std::move(blocking_executor)),
      credentials_(std::move(credentials)) {}

CacheLock Inner::lock_store() { return CacheLock(store_mutex_, store_); }

std::optional<CacheLock> Inner::lock_store_at(std::uint64_t generation) {
  CacheLock lock = lock_store();
  if (lock->generation() != generation) return std::nullopt;
  return std::optional<CacheLock>(std::move(lock));
}

std::uint64_t Inner::generation() { return lock_store()->generation(); }

void Inner::set_listener(std::shared_ptr<ChangeListener> listener) {
  assert(!t_in_listener_call && "set_listener called from inside a listener call");
  {
    std::lock_guard lock(listener_mutex_);
    listener_.swap(listener);
  }
  // The previous listener is let go outside the lock, in case its destructor calls in.
}

template <class Call>
void Inner::call_listener(const Uuid& workspace_id, Call&& call) {
  assert(t_cache_locks == 0 && "listener called with the cache lock held");
  assert(!t_in_listener_call && "listener called from inside a listener call");
  std::lock_guard lock(listener_mutex_);
  if (!listener_) return;
  std::shared_ptr<ChangeListener> listener = listener_;
  const std::string id = workspace_id.str();
  t_in_listener_call = true;
  try {
    call(*listener, id);
  } catch (const std::exception& e) {
    t_in_listener_call = false;
    throw InternalFault(fmt::format("Callback interface failure: {}", e.what()));
  } catch (...) {
    t_in_listener_call = false;
    throw InternalFault("Callback interface method returned unexpected error");
  }
  t_in_listener_call = false;
}

void Inner::notify(const Uuid& workspace_id) {
  call_listener(workspace_id,
                [](ChangeListener& listener, const std::string& id) { listener.onChange(id); });
}

void Inner::notify_status(const Uuid& workspace_id, LiveStatus status) {
  call_listener(workspace_id, [status](ChangeListener& listener, const std::string& id) {
    listener.onStatus(id, status);
  });
}

void Inner::notify_message(const Uuid& workspace_id, NotificationRecord notification) {
  call_listener(workspace_id, [&notification](ChangeListener& listener, const std::string& id) {
    listener.onNotify(id, notification);
  });
}

// ---------------------------------------------------------------------------------------------
// VuskClient

Result<std::shared_ptr<VuskClient>> VuskClient::create(std::string_view serverUrl,
                                                       std::string_view dataDir, Options options) {
  install_tls_once();

  const std::filesystem::path folder(dataDir);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (!ec && !std::filesystem::is_directory(folder, ec) && !ec) {
    ec = std::make_error_code(std::errc::not_a_directory);
  }
  if (ec) return std::unexpected(CoreError::Storage{ec.message()});

  VUSK_TRY(Store store, Store::open((folder / "vusk.sqlite").string(), options.busyTimeout));

  // A failure here closes the database again as `store` goes.
  VUSK_TRY(auto runtime,
           Runtime::start({.workers = 2, .blocking_threads = options.blockingThreads}));

  HttpOptions http = options.http;
  http.fileExecutor = runtime->blocking_executor();
  auto credentials = options.credentials ? options.credentials
                                         : std::make_shared<SecretServiceStore>();
  auto inner = std::make_shared<Inner>(
      Api(serverUrl, runtime->executor(), std::move(http)), std::move(store),
      std::string(dataDir), runtime->blocking_executor(),
      CredentialEntry(std::move(credentials), credential_folder(dataDir)));
  return std::shared_ptr<VuskClient>(
      new VuskClient(std::move(runtime), std::move(inner), std::move(options)),
      &VuskClient::release);
}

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

void VuskClient::stopLive() const {
  std::lock_guard lock(live_mutex_);
  if (live_) {
    live_->cancel();
    live_.reset();
  }
}

void VuskClient::replaceLive(TaskHandle task) const {
  std::lock_guard lock(live_mutex_);
  if (live_) live_->cancel();
  live_ = std::move(task);
}

}  // namespace vusk
