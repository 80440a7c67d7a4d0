#pragma once
// A client signed in against the local workspace server, with a listener that records every
// call: the fixture of the tests of the core's synced features.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/engine/frame.h"
#include "localserver/server.h"
#include "tests/support/local_server.h"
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

const char* status_name(LiveStatus status);
Call change(const Uuid& ws);
Call status(const Uuid& ws, const char* name);

class Recorder : public ChangeListener {
 public:
  void onChange(const std::string& workspaceId) override;
  void onStatus(const std::string& workspaceId, LiveStatus status) override;
  void onNotify(const std::string& workspaceId, const NotificationRecord& n) override;

  std::vector<Call> calls();
  std::size_t size();
  void clear();
  // Waits until the calls satisfy `done`; false after `timeout`.
  bool wait(const std::function<bool(const std::vector<Call>&)>& done,
            std::chrono::milliseconds timeout = 10s);
  // Waits for at least `n` calls.
  bool wait_for(std::size_t n, std::chrono::milliseconds timeout = 10s);
  // Waits until a call equal to `call` has been recorded `times` times in all.
  bool wait_for(const Call& call, std::size_t times = 1, std::chrono::milliseconds timeout = 10s);

 private:
  void record(Call call);

  std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<Call> calls_;
};

// Diagnostics the client wrote, thread-safe.
class DiagnosticLog {
 public:
  DiagnosticSink sink();
  std::vector<Diagnostic> entries();

 private:
  std::mutex mutex_;
  std::vector<Diagnostic> entries_;
};

class SyncFixture : public ::testing::Test {
 protected:
  explicit SyncFixture(local::Options server_options = {});

  void SetUp() override;

  [[nodiscard]] ClientOptions client_options();
  std::shared_ptr<VuskClient> make_client(std::optional<ClientOptions> options = {},
                                          std::string folder = "data");
  void sign_in();

  // Runs `f` with the cache under its lock.
  template <class F>
  decltype(auto) with_store(F&& f) {
    CacheLock lock = inner_of(*client)->lock_store();
    return f(*lock);
  }
  std::int64_t stored_seq();
  std::optional<std::string> cached(EntityKind kind, const Uuid& id);
  // The row's pending mark; nothing when there is no row.
  std::optional<bool> pending(EntityKind kind, const Uuid& id);
  // Compared as a set: the order of the people online means nothing.
  std::set<Uuid> online();

  // Starts `op` with the server holding its mutation request, so the cache shows the local copy.
  // Requests already held count: this one is the next.
  template <class T>
  std::future<Result<T>> start_held(Op<T> op) {
    const std::size_t held = server.hung_count();
    server.hang_next("POST", "/v1/mutations");
    auto future = started(std::move(op));
    EXPECT_TRUE(wait_for_hung(server, held + 1));
    return future;
  }
  // The bodies of the mutation requests, in the order they came.
  std::vector<std::string> mutation_bodies();
  // An image with that id uploaded by the person, as the server wants of a picture they set.
  void upload_image(const Uuid& id);
  // The mutation request of this workspace carrying `mutations`.
  [[nodiscard]] std::string mutation_body(std::string_view mutations) const;

  local::Server server;
  TempDir dir;
  std::shared_ptr<MemoryCredentialStore> credentials = std::make_shared<MemoryCredentialStore>();
  DiagnosticLog log;
  std::shared_ptr<Recorder> listener = std::make_shared<Recorder>();
  std::shared_ptr<VuskClient> client;
  Uuid workspace, me, member_id;
};

}  // namespace vusk::test
