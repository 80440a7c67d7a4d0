/*
 * Gives tests a client signed in to a local server, and the means to watch both. The client's
 * listener calls and diagnostics arrive in two mutex-guarded logs, and tests wait on the first
 * through a condition variable. The other helpers look into the client's cache or the server's
 * recorded requests. Setup must run first, since it creates the client and the ids they use.
 */
#include "tests/support/sync_fixture.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "core/engine/client_p.h"

namespace vusk::test {

const char* status_name(LiveStatus status) {
  switch (status) {
    case LiveStatus::connecting:
      return "connecting";
    case LiveStatus::live:
      return "live";
    case LiveStatus::offline:
      return "offline";
  }
  // Reached only by a value outside the enumerators above; with no default case, compilers can
  // warn when one is left out.
  return "?";
}

// Builds an expected call to compare with recorded ones; equality ignores `at`, so the time can
// stay unset.
Call change(const Uuid& ws) { return {"change", ws.str(), ""}; }
Call status(const Uuid& ws, const char* name) { return {"status", ws.str(), name}; }

// ---------------------------------------------------------------------------------------------
// Recorder

void Recorder::onChange(const std::string& workspaceId) { record({"change", workspaceId, ""}); }

void Recorder::onStatus(const std::string& workspaceId, LiveStatus status) {
  record({"status", workspaceId, status_name(status)});
}

void Recorder::onNotify(const std::string& workspaceId, const NotificationRecord& n) {
  record({"notify", workspaceId, n.title});
}

// Returns a copy, so the caller can inspect it while more calls arrive.
std::vector<Call> Recorder::calls() {
  std::lock_guard lock(mutex_);
  return calls_;
}

std::size_t Recorder::size() {
  std::lock_guard lock(mutex_);
  return calls_.size();
}

void Recorder::clear() {
  std::lock_guard lock(mutex_);
  calls_.clear();
}

// Calls recorded earlier count, since the condition is checked before sleeping. `done` runs with
// the mutex held, so it must not call back into this recorder.
bool Recorder::wait(const std::function<bool(const std::vector<Call>&)>& done,
                    std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return cv_.wait_for(lock, timeout, [&] { return done(calls_); });
}

bool Recorder::wait_for(std::size_t n, std::chrono::milliseconds timeout) {
  return wait([n](const std::vector<Call>& calls) { return calls.size() >= n; }, timeout);
}

// Counts from the start or the last `clear()`: with one equal call already there, `times` = 2
// waits for just one more.
bool Recorder::wait_for(const Call& call, std::size_t times, std::chrono::milliseconds timeout) {
  return wait(
      [&](const std::vector<Call>& calls) {
        return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), call)) >= times;
      },
      timeout);
}

void Recorder::record(Call call) {
  // Stamped before taking the lock, so waiting for the mutex doesn't shift the time.
  call.at = std::chrono::steady_clock::now();
  {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
  }
  cv_.notify_all();
}

// ---------------------------------------------------------------------------------------------
// DiagnosticLog

DiagnosticSink DiagnosticLog::sink() {
  // The sink holds a bare `this`, so the log must outlive whoever keeps the sink.
  return [this](const Diagnostic& d) {
    std::lock_guard lock(mutex_);
    entries_.push_back(d);
  };
}

std::vector<Diagnostic> DiagnosticLog::entries() {
  std::lock_guard lock(mutex_);
  return entries_;
}

// ---------------------------------------------------------------------------------------------
// SyncFixture

SyncFixture::SyncFixture(local::Options server_options) : server(std::move(server_options)) {}

// The workspace and person come first because the membership needs both ids. The listener is
// attached before signing in, so calls made during sign-in are recorded too.
void SyncFixture::SetUp() {
  workspace = server.add_workspace("Acme");
  me = server.add_person("ada@example.com", "Ada");
  member_id = server.add_member(workspace, me, "member");
  client = make_client();
  client->setListener(listener);
  sign_in();
}

ClientOptions SyncFixture::client_options() {
  ClientOptions options;
  options.live.unit = 20ms;
  options.live.idleTimeout = 2s;
  options.live.diagnostics = log.sink();
  options.credentials = credentials;
  return options;
}

// Given options replace the fixture's defaults entirely; start from `client_options()` to keep the
// shared credentials and log. Clients given the same `folder` get the same path.
std::shared_ptr<VuskClient> SyncFixture::make_client(std::optional<ClientOptions> options,
                                                     std::string folder) {
  return test::make_client(server.url(), dir.file(folder),
                           options ? std::move(*options) : client_options());
}

void SyncFixture::sign_in() {
  // Uses the same address and name as the person added in `SetUp`.
  auto session = client->signInDev("ada@example.com", "Ada").wait();
  ASSERT_TRUE(session) << session.error().text();
}

std::int64_t SyncFixture::stored_seq() {
  return with_store([&](Store& s) { return s.last_seq(workspace.str()).value(); });
}

std::optional<std::string> SyncFixture::cached(EntityKind kind, const Uuid& id) {
  return with_store([&](Store& s) { return s.raw(kind, id.str()).value(); });
}

// Tells a missing row from a settled one: no row gives nullopt, a stored 0 gives false, any other
// number true.
std::optional<bool> SyncFixture::pending(EntityKind kind, const Uuid& id) {
  return with_store([&](Store& s) -> std::optional<bool> {
    auto statement =
        s.db().prepare("SELECT pending FROM objects WHERE entity = ?1 AND id = ?2").value();
    (void)statement.bind(1, to_string(kind));
    (void)statement.bind(2, id.str());
    if (!statement.step().value()) return std::nullopt;
    return statement.integer(0) != 0;
  });
}

std::set<Uuid> SyncFixture::online() {
  return inner_of(*client)->with_online(
      [](const std::unordered_set<Uuid>& set) { return std::set<Uuid>(set.begin(), set.end()); });
}

void SyncFixture::upload_image(const Uuid& id) {
  // Writes to the server's store, not the client's cache; the content is just the three characters
  // "PNG".
  server.with_store([&](local::Store& store) {
    return store.add_file(
        local::StoredFile{id, me, std::nullopt, std::nullopt, "image", "image/png"}, "PNG");
  });
}

std::vector<std::string> SyncFixture::mutation_bodies() {
  return request_bodies(server, "POST", "/v1/mutations");
}

std::string SyncFixture::mutation_body(std::string_view mutations) const {
  // The qualifier is needed: the member's own name hides the free function.
  return test::mutation_body(workspace, mutations);
}

}  // namespace vusk::test
