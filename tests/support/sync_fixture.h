#pragma once
// A client signed in against the local workspace server, with a listener that records every
// call: the fixture of the catch-up, optimistic-write and live tests.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/lib.h"
#include "localserver/server.h"
#include "tests/support/test_support.h"

namespace vusk::test {

using namespace std::chrono_literals;

struct Call {
  std::string kind;  // "change", "status", "notify"
  std::string workspace;
  std::string detail;  // the status name for "status"
  std::chrono::steady_clock::time_point at{};

  bool operator==(const Call& other) const {
    return kind == other.kind && workspace == other.workspace && detail == other.detail;
  }
  friend std::ostream& operator<<(std::ostream& out, const Call& call) {
    return out << call.kind << "(" << call.workspace.substr(0, 8) << ")" << call.detail;
  }
};

inline const char* status_name(LiveStatus status) {
  switch (status) {
    case LiveStatus::connecting:
      return "connecting";
    case LiveStatus::live:
      return "live";
    case LiveStatus::offline:
      return "offline";
  }
  return "?";
}

inline Call change(const Uuid& ws) { return {"change", ws.str(), ""}; }
inline Call status(const Uuid& ws, const char* name) { return {"status", ws.str(), name}; }

class Recorder : public ChangeListener {
 public:
  void onChange(const std::string& workspaceId) override { record({"change", workspaceId, ""}); }
  void onStatus(const std::string& workspaceId, LiveStatus status) override {
    record({"status", workspaceId, status_name(status)});
  }
  void onNotify(const std::string& workspaceId, const NotificationRecord& n) override {
    record({"notify", workspaceId, n.title});
  }

  std::vector<Call> calls() {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  std::size_t size() {
    std::lock_guard lock(mutex_);
    return calls_.size();
  }
  void clear() {
    std::lock_guard lock(mutex_);
    calls_.clear();
  }
  // Waits until the calls satisfy `done`; false after `timeout`.
  bool wait(const std::function<bool(const std::vector<Call>&)>& done,
            std::chrono::milliseconds timeout = 10s) {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, timeout, [&] { return done(calls_); });
  }
  // Waits for at least `n` calls.
  bool wait_for(std::size_t n, std::chrono::milliseconds timeout = 10s) {
    return wait([n](const std::vector<Call>& calls) { return calls.size() >= n; }, timeout);
  }
  // Waits until a call equal to `call` has been recorded `times` times in all.
  bool wait_for(const Call& call, std::size_t times = 1, std::chrono::milliseconds timeout = 10s) {
    return wait(
        [&](const std::vector<Call>& calls) {
          return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), call)) >= times;
        },
        timeout);
  }

 private:
  void record(Call call) {
    call.at = std::chrono::steady_clock::now();
    {
      std::lock_guard lock(mutex_);
      calls_.push_back(std::move(call));
    }
    cv_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<Call> calls_;
};

// Diagnostics the client wrote, thread-safe.
class DiagnosticLog {
 public:
  DiagnosticSink sink() {
    return [this](const Diagnostic& d) {
      std::lock_guard lock(mutex_);
      entries_.push_back(d);
    };
  }
  std::vector<Diagnostic> entries() {
    std::lock_guard lock(mutex_);
    return entries_;
  }

 private:
  std::mutex mutex_;
  std::vector<Diagnostic> entries_;
};

// Polls until `done` holds or a few seconds have passed.
template <class F>
bool eventually(F done, std::chrono::milliseconds timeout = 10s) {
  for (auto deadline = std::chrono::steady_clock::now() + timeout;
       std::chrono::steady_clock::now() < deadline;) {
    if (done()) return true;
    std::this_thread::sleep_for(2ms);
  }
  return done();
}

inline local::Change server_change(std::string entity, const Uuid& id, json::Value data) {
  return local::Change{0, std::move(entity), id, local::Op::upsert, std::move(data), std::nullopt};
}

inline json::Value label_json(const Uuid& label_id, const Uuid& workspace, std::string name) {
  Label l = test::label(0, 0, std::move(name));
  l.id = label_id;
  l.workspace_id = workspace;
  return json::to_value(l);
}

class SyncFixture : public ::testing::Test {
 protected:
  explicit SyncFixture(local::Options server_options = {}) : server(std::move(server_options)) {}

  void SetUp() override {
    workspace = server.add_workspace("Acme");
    me = server.add_person("ada@example.com", "Ada");
    member_id = server.add_member(workspace, me, "member");
    client = make_client();
    client->setListener(listener);
    sign_in();
  }

  [[nodiscard]] ClientOptions client_options() {
    ClientOptions options;
    options.live.unit = 20ms;
    options.live.idleTimeout = 2s;
    options.live.diagnostics = log.sink();
    options.credentials = credentials;
    return options;
  }

  std::shared_ptr<VuskClient> make_client(std::optional<ClientOptions> options = {},
                                          std::string folder = "data") {
    auto made = VuskClient::create(server.url(), dir.file(folder),
                                   options ? std::move(*options) : client_options());
    if (!made) throw std::runtime_error(made.error().text());
    return *made;
  }

  void sign_in() {
    auto session = client->signInDev("ada@example.com", "Ada").wait();
    ASSERT_TRUE(session) << session.error().text();
  }

  // Runs `f` with the cache under its lock.
  template <class F>
  decltype(auto) with_store(F&& f) {
    CacheLock lock = client->inner()->lock_store();
    return f(*lock);
  }
  std::int64_t stored_seq() {
    return with_store([&](Store& s) { return s.last_seq(workspace.str()).value(); });
  }
  std::optional<std::string> cached(EntityKind kind, const Uuid& id) {
    return with_store([&](Store& s) { return s.raw(kind, id.str()).value(); });
  }
  // The row's pending mark; nothing when there is no row.
  std::optional<bool> pending(EntityKind kind, const Uuid& id) {
    return with_store([&](Store& s) -> std::optional<bool> {
      auto statement =
          s.db().prepare("SELECT pending FROM objects WHERE entity = ?1 AND id = ?2").value();
      (void)statement.bind(1, to_string(kind));
      (void)statement.bind(2, id.str());
      if (!statement.step().value()) return std::nullopt;
      return statement.integer(0) != 0;
    });
  }
  // Compared as a set: the order of the people online means nothing.
  std::set<Uuid> online() {
    return client->inner()->with_online(
        [](const std::unordered_set<Uuid>& set) { return std::set<Uuid>(set.begin(), set.end()); });
  }

  local::Server server;
  TempDir dir;
  std::shared_ptr<MemoryCredentialStore> credentials = std::make_shared<MemoryCredentialStore>();
  DiagnosticLog log;
  std::shared_ptr<Recorder> listener = std::make_shared<Recorder>();
  std::shared_ptr<VuskClient> client;
  Uuid workspace, me, member_id;
};

}  // namespace vusk::test
