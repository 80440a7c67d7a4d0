/*
 * Exercises the client core end to end: error texts and id parsing, opening and releasing a
 * client, listener delivery, operations, the live task and refusal of stale writes. The fixture
 * opens a client on a temporary folder with a recording listener attached, and tests reach past
 * the public class through inner_of to notify or touch the cache directly. Operations pair a local
 * lambda with one of the small coroutines defined near the top, which report their thread, fail,
 * throw, wait on a gate or sleep for an hour. Worker lifetime is checked by counting the process's
 * threads named "vusk-core", so those tests compare against a count taken beforehand. Gates and
 * stages are shared atomics, letting a test hold a task at a known point before it releases or
 * cancels it.
 */
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <chrono>
#include <fstream>
#include <future>
#include <mutex>
#include <thread>

#include "core/engine/asio_bridge.h"
#include "core/engine/frame.h"
#include "tests/support/test_support.h"

namespace vusk {
namespace client_test {

using namespace std::chrono_literals;
using test::eventually;
using test::id;
using test::sid;
using test::TempDir;

// ---------------------------------------------------------------------------------------------
// Helpers

std::string thread_name() {
  // Zero-filled, so a failed lookup yields an empty string. Linux limits a thread name to 16 bytes
  // with its terminator, so 32 is ample.
  char name[32] = {};
  pthread_getname_np(pthread_self(), name, sizeof name);
  return name;
}

// Counts by reading Linux's per-thread directories under /proc. The result covers the whole
// process, not one client, which is why callers compare it with an earlier count.
int core_threads() {
  int count = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    // A thread may exit between the listing and this open; the read then leaves the name empty and
    // it isn't counted. getline also drops the newline that ends comm, so the exact comparison
    // below works.
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    if (name == "vusk-core") ++count;
  }
  return count;
}

// One listener call flattened to strings, so whole sequences can be compared with ==. The detail
// is empty for a change, the status number for a status and the title for a notification.
struct Call {
  std::string kind;
  std::string workspace;
  std::string detail;
  bool operator==(const Call&) const = default;
};

// Stores the calls it receives in arrival order, along with the thread each came in on, and
// notices when two calls are inside it at once.
class RecordingListener : public ChangeListener {
 public:
  void onChange(const std::string& workspaceId) override { record({"change", workspaceId, ""}); }
  void onStatus(const std::string& workspaceId, LiveStatus status) override {
    record({"status", workspaceId, std::to_string(static_cast<int>(status))});
  }
  void onNotify(const std::string& workspaceId, const NotificationRecord& n) override {
    record({"notify", workspaceId, n.title});
  }

  // Returns a copy taken under the lock, so a test can walk it while workers may still be calling
  // in.
  std::vector<Call> calls() {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  std::size_t count() { return calls().size(); }
  bool overlapped() const { return overlapped_; }
  std::vector<std::string> threads() {
    std::lock_guard lock(mutex_);
    return threads_;
  }

 private:
  void record(Call call) {
    // The counter is raised before the mutex is taken. Under the mutex, two callers could never be
    // seen together and an overlap would go unnoticed. With one caller inside, a second gets 1
    // back from fetch_add and sets the flag, which then stays set.
    if (active_.fetch_add(1) != 0) overlapped_ = true;
    {
      std::lock_guard lock(mutex_);
      calls_.push_back(std::move(call));
      threads_.push_back(thread_name());
    }
    // Yielding while still counted as active, but without the mutex, widens the window in which a
    // second caller would be caught.
    std::this_thread::yield();
    active_.fetch_sub(1);
  }

  // Guards the two vectors, which grow together so that equal indexes describe the same call. The
  // atomics below are deliberately used outside it.
  std::mutex mutex_;
  std::vector<Call> calls_;
  std::vector<std::string> threads_;
  std::atomic<int> active_{0};
  std::atomic<bool> overlapped_{false};
};

// Members are destroyed in reverse order: the client goes first, then the listener, and the folder
// last, so the cache's directory outlives the client that has it open.
class ClientTest : public ::testing::Test {
 protected:
  std::shared_ptr<VuskClient> make(const std::string& folder) {
    auto client = VuskClient::create("https://vusk.test/", folder);
    // Throws because gtest's ASSERT macros return void and can't be used in a function that
    // returns a value.
    if (!client) throw std::runtime_error(client.error().text());
    return *client;
  }
  void SetUp() override {
    client = make(dir.file("data"));
    client->setListener(listener);
  }

  TempDir dir;
  std::shared_ptr<RecordingListener> listener = std::make_shared<RecordingListener>();
  std::shared_ptr<VuskClient> client;
};

// Network parts used by the tests below; free coroutines, arguments by value.

Task<Result<int>> add_and_notify(std::shared_ptr<Inner> inner, Uuid ws, int a, int b) {
  inner->notify(ws);
  co_return a + b;
}

// The name is taken inside the coroutine body, so it tells where the body runs, not who called it.
Task<Result<std::string>> report_thread(std::shared_ptr<Inner>) { co_return thread_name(); }

Task<Result<int>> throwing(std::shared_ptr<Inner>) {
  // The co_return after the throw is unreachable, but it makes this function a coroutine. Without
  // it the exception would leave the plain call instead of arising inside the task.
  throw std::runtime_error("boom");
  co_return 0;
}

// Fails through the returned Result, in contrast to the thrown exception above.
Task<Result<void>> failing(std::shared_ptr<Inner>) {
  co_return std::unexpected(CoreError::NotSignedIn{});
}

// Waits for the gate, then writes to the cache and notifies, as a confirmed write would.
asio::awaitable<Result<int>> after_gate_asio(std::shared_ptr<Inner> inner,
                                             std::shared_ptr<std::atomic<bool>> gate, Uuid ws) {
  // Polls the gate every 2 ms with a timer on its own executor. Awaiting suspends the coroutine,
  // so the worker stays free for other tasks meanwhile.
  asio::steady_timer timer(co_await asio::this_coro::executor);
  while (!gate->load()) {
    timer.expires_after(2ms);
    co_await timer.async_wait(asio::use_awaitable);
  }
  {
    // The inner scope drops the cache lock before the notify below, since notifying with that lock
    // held trips an assertion.
    auto lock = inner->lock_store();
    VUSK_CO_TRY_VOID(lock->set_kv("task", "finished"));
  }
  inner->notify(ws);
  co_return 7;
}

Task<Result<int>> after_gate(std::shared_ptr<Inner> inner, std::shared_ptr<std::atomic<bool>> gate,
                             Uuid ws) {
  // Taken in a separate statement because the next one moves inner away. Function arguments have
  // no fixed evaluation order, so reading inner->runtime() in the same call could meet an already
  // emptied pointer.
  auto executor = io_executor(inner->runtime());
  return from_asio(executor, after_gate_asio(std::move(inner), std::move(gate), ws));
}

// An hour far outlasts a test, so in practice this ends by cancellation and the co_return isn't
// reached.
asio::awaitable<Result<void>> sleep_an_hour_asio() {
  asio::steady_timer timer(co_await asio::this_coro::executor, std::chrono::hours(1));
  co_await timer.async_wait(asio::use_awaitable);
  co_return Result<void>{};
}

Task<Result<void>> sleep_an_hour(std::shared_ptr<Inner> inner) {
  return from_asio(io_executor(inner->runtime()), sleep_an_hour_asio());
}

// The stage tells a test how far the task got: 0 before it runs, 1 when it is about to wait, 2 if
// it ever got past the wait.
asio::awaitable<void> live_like(std::shared_ptr<std::atomic<int>> stage) {
  asio::steady_timer timer(co_await asio::this_coro::executor, std::chrono::hours(1));
  stage->store(1);
  co_await timer.async_wait(asio::use_awaitable);
  stage->store(2);  // never reached: the wait throws when cancelled
}

// Joins two thread names with "|": the one the blocking function ran on, and the one the coroutine
// resumed on after the await.
Task<Result<std::string>> blocking_hop(std::shared_ptr<Inner> inner) {
  std::string pool_thread = co_await blocking(inner->runtime(), [] { return thread_name(); });
  co_return pool_thread + "|" + thread_name();
}

// ---------------------------------------------------------------------------------------------
// Errors and ids

TEST(CoreErrorTest, CasesNumbersAndTexts) {
  // Pins the numeric value of each kind as well as its text. Network and Storage put a prefix
  // before the message, Server and Invalid show the message alone, and NotSignedIn has a fixed
  // text.
  struct Case {
    CoreError error;
    int number;
    const char* text;
  };
  const Case cases[] = {
      {CoreError::Network{"timed out"}, 1, "can't reach the server: timed out"},
      {CoreError::Server{403, "not allowed"}, 2, "not allowed"},
      {CoreError::NotSignedIn{}, 3, "sign in required"},
      {CoreError::Storage{"disk full"}, 4, "local storage failed: disk full"},
      {CoreError::Invalid{"not an id: x"}, 5, "not an id: x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<int>(c.error.kind()), c.number) << c.text;
    EXPECT_EQ(c.error.text(), c.text);
    EXPECT_EQ(fmt::format("{}", c.error), c.text);
  }
  CoreError server = CoreError::Server{502, "502 Bad Gateway"};
  ASSERT_TRUE(server.get_if<CoreError::Server>());
  EXPECT_EQ(server.get_if<CoreError::Server>()->status, 502);
  EXPECT_EQ(server.message(), "502 Bad Gateway");
  // message() carries just the stored detail, so it is empty here although text() gives "sign in
  // required".
  EXPECT_EQ(CoreError(CoreError::NotSignedIn{}).message(), "");
  Result<int> failed = std::unexpected(CoreError::Storage{"x"});
  EXPECT_EQ(failed.error().kind(), CoreError::Kind::Storage);
}

// Case, missing hyphens, braces and a urn:uuid: prefix are all normalised to lower case with
// hyphens.
TEST(ParseIdTest, AcceptsEveryTextualFormAndGivesTheCanonicalOne) {
  const std::string canonical = "0190a0e4-7b1c-7d2e-8f3a-0123456789ab";
  for (const char* text :
       {"0190a0e4-7b1c-7d2e-8f3a-0123456789ab", "0190A0E4-7B1C-7D2E-8F3A-0123456789AB",
        "0190a0e47b1c7d2e8f3a0123456789ab", "{0190a0e4-7b1c-7d2e-8f3a-0123456789ab}",
        "urn:uuid:0190a0e4-7b1c-7d2e-8f3a-0123456789ab",
        "URN:UUID:0190A0E4-7B1C-7D2E-8F3A-0123456789AB"}) {
    auto parsed = parse_id(text);
    ASSERT_TRUE(parsed) << text;
    EXPECT_EQ(parsed->str(), canonical) << text;
  }
  // Rejected in turn: empty, far too short, one digit short, a leading space, an unclosed brace, a
  // non-hex digit, and the urn prefix combined with braces.
  for (const char* text :
       {"", "abc", "0190a0e4-7b1c-7d2e-8f3a-0123456789a", " 0190a0e4-7b1c-7d2e-8f3a-0123456789ab",
        "{0190a0e4-7b1c-7d2e-8f3a-0123456789ab", "0190a0e4-7b1c-7d2e-8f3a-0123456789ag",
        "urn:uuid:{0190a0e4-7b1c-7d2e-8f3a-0123456789ab}"}) {
    auto parsed = parse_id(text);
    ASSERT_FALSE(parsed) << text;
    // The message repeats the input unchanged, so the empty string gives "not an id: " with
    // nothing after it.
    EXPECT_EQ(parsed.error(), CoreError(CoreError::Invalid{std::string("not an id: ") + text}));
  }
}

// ---------------------------------------------------------------------------------------------
// Making and releasing a client

TEST(ClientCreateTest, MakesTheDataFolderWithItsParentsAndTheCache) {
  TempDir dir;
  const auto folder = dir.path() / "a" / "b" / "c";
  {
    // The three trailing slashes are dropped from the server base, while the data folder keeps the
    // slash it was given. The scope releases this client before the same folder is opened again.
    auto client = VuskClient::create("http://127.0.0.1:4000///", folder.string() + "/");
    ASSERT_TRUE(client) << client.error().text();
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_TRUE(std::filesystem::exists(folder / "vusk.sqlite"));
    EXPECT_EQ(inner_of(*(*client))->data_dir(), folder.string() + "/");
    EXPECT_EQ(inner_of(*(*client))->api().base(), "http://127.0.0.1:4000");
  }
  // An existing folder is used as it is.
  EXPECT_TRUE(VuskClient::create("https://vusk.test", folder.string()));
}

TEST(ClientCreateTest, ADataFolderThatIsARegularFileFails) {
  TempDir dir;
  const std::string file = dir.file("plain");
  // The temporary stream is destroyed at the end of this statement, so the file is written and
  // closed before a client tries the path.
  std::ofstream(file) << "x";
  // Covers both ways to fail: the folder itself is a regular file, and a parent of the folder is
  // one.
  for (const std::string& path : {file, file + "/below"}) {
    auto client = VuskClient::create("https://vusk.test", path);
    ASSERT_FALSE(client) << path;
    EXPECT_TRUE(client.error().is<CoreError::Storage>()) << client.error().text();
    EXPECT_FALSE(client.error().message().empty());
  }
}

TEST(ClientCreateTest, RunsTwoNamedWorkersAndJoinsThemOnRelease) {
  TempDir dir;
  const int before = core_threads();
  auto first = VuskClient::create("https://vusk.test", dir.file("one"));
  ASSERT_TRUE(first);
  EXPECT_EQ(core_threads(), before + 2);
  // A second client in the same process, on the same folder even, is fine.
  auto second = VuskClient::create("https://vusk.test", dir.file("one"));
  ASSERT_TRUE(second) << second.error().text();
  EXPECT_EQ(core_threads(), before + 4);
  // The arrow reaches the shared_ptr inside the Result, so this drops the last reference and
  // destroys the client. The count is read straight afterwards without polling, so release has to
  // wait for the workers.
  first->reset();
  second->reset();
  EXPECT_EQ(core_threads(), before);
}

TEST(ClientCreateTest, TheCacheSurvivesReleaseAndReopen) {
  TempDir dir;
  {
    auto client = VuskClient::create("https://vusk.test", dir.file("data"));
    ASSERT_TRUE(client);
    // Declared after the client, so the lock is released before the client closes at the end of
    // the scope.
    auto lock = inner_of(*(*client))->lock_store();
    ASSERT_TRUE(lock->set_kv("session.json", "{\"kept\":true}"));
  }
  auto client = VuskClient::create("https://vusk.test", dir.file("data"));
  ASSERT_TRUE(client) << client.error().text();
  auto lock = inner_of(*(*client))->lock_store();
  EXPECT_EQ(lock->get_kv("session.json").value(), std::optional<std::string>("{\"kept\":true}"));
}

// ---------------------------------------------------------------------------------------------
// The listener

TEST_F(ClientTest, ListenerGetsCanonicalIdsAndIsReplacedCleanly) {
  // Given in upper case without hyphens, to show that listeners receive the lower-case hyphenated
  // form whatever was parsed.
  const Uuid ws = *Uuid::parse("0190A0E47B1C7D2E8F3A0123456789AB");
  inner_of(*client)->notify(ws);
  inner_of(*client)->notify_status(ws, LiveStatus::offline);
  NotificationRecord n;
  n.title = "hello";
  inner_of(*client)->notify_message(ws, n);
  const std::string text = "0190a0e4-7b1c-7d2e-8f3a-0123456789ab";
  EXPECT_EQ(
      listener->calls(),
      (std::vector<Call>{{"change", text, ""}, {"status", text, "3"}, {"notify", text, "hello"}}));

  auto second = std::make_shared<RecordingListener>();
  client->setListener(second);
  inner_of(*client)->notify(ws);
  // Still the three calls from before the swap; the fourth notification went to the second
  // listener alone.
  EXPECT_EQ(listener->count(), 3u);
  EXPECT_EQ(second->count(), 1u);
  // The slot held the only other reference to the first listener.
  EXPECT_EQ(listener.use_count(), 1);

  // A null listener empties the slot. The next notify is then dropped quietly and the second
  // listener stays at one call.
  client->setListener(nullptr);
  inner_of(*client)->notify(ws);
  EXPECT_EQ(second->count(), 1u);
}

// Each thread sends numbered titles for its own workspace. The two streams may interleave freely,
// but calls must come one at a time and each stream must stay in order.
TEST_F(ClientTest, CallsFromTwoThreadsNeverOverlapAndKeepEachThreadsOrder) {
  constexpr int kEach = 300;
  auto send = [this](unsigned ws) {
    for (int i = 0; i < kEach; ++i) {
      NotificationRecord n;
      n.title = std::to_string(i);
      inner_of(*client)->notify_message(id(ws), n);
    }
  };
  std::thread a(send, 1), b(send, 2);
  a.join();
  b.join();
  EXPECT_FALSE(listener->overlapped());
  // Holds the next number expected per workspace, starting at 0 on first use. For the sequence
  // 1:0, 2:0, 1:1 the expected values are 0, 0 and 1, so interleaving passes while a gap or swap
  // within a workspace fails.
  std::map<std::string, int> next;
  for (const Call& call : listener->calls()) {
    EXPECT_EQ(call.detail, std::to_string(next[call.workspace]++)) << call.workspace;
  }
  // Without the totals, calls missing from the end of a stream would go unnoticed by the loop.
  EXPECT_EQ(next[sid(1)], kEach);
  EXPECT_EQ(next[sid(2)], kEach);
}

class ThrowingListener : public RecordingListener {
 public:
  void onChange(const std::string&) override { throw std::runtime_error("bridge gone"); }
};

// An exception from a listener comes back to the notifying thread as an InternalFault whose text
// wraps the original message. The second half shows that delivery still works afterwards.
TEST_F(ClientTest, AListenerThatThrowsIsAnInternalFault) {
  client->setListener(std::make_shared<ThrowingListener>());
  try {
    inner_of(*client)->notify(id(1));
    FAIL() << "no fault";
  } catch (const InternalFault& fault) {
    EXPECT_STREQ(fault.what(), "Callback interface failure: bridge gone");
  }
  // Nothing is left locked.
  client->setListener(listener);
  inner_of(*client)->notify(id(1));
  EXPECT_EQ(listener->count(), 1u);
}

TEST_F(ClientTest, CacheLockIsCountedPerThread) {
  EXPECT_EQ(debug::cache_locks_held(), 0);
  {
    auto lock = inner_of(*client)->lock_store();
    EXPECT_EQ(debug::cache_locks_held(), 1);
    // Joined within the statement, so the other thread reads its count while this one still holds
    // the lock. It sees 0 because the count belongs to each thread.
    std::thread([] { EXPECT_EQ(debug::cache_locks_held(), 0); }).join();
  }
  EXPECT_EQ(debug::cache_locks_held(), 0);
}

#ifndef NDEBUG
TEST(ClientDeathTest, NotifyingUnderTheCacheLockAsserts) {
  // The threadsafe style runs the test program afresh in the child rather than continuing from a
  // bare fork, which matters because clients run threads of their own.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        TempDir dir;
        auto client = *VuskClient::create("https://vusk.test", dir.file("data"));
        client->setListener(std::make_shared<RecordingListener>());
        auto lock = inner_of(*client)->lock_store();
        inner_of(*client)->notify(id(1));
      },
      "cache lock held");
}
#endif

// ---------------------------------------------------------------------------------------------
// Operations

TEST_F(ClientTest, AnOpNeverStartedLeavesNoTrace) {
  // Making an operation must run nothing: the lambda would set this flag, and its task would
  // notify the listener.
  bool local_ran = false;
  std::weak_ptr<VuskClient> weak = client;
  {
    auto made = op<int>(*client, [&local_ran](const VuskClient& self) -> Step<int> {
      local_ran = true;
      return run(self, add_and_notify, id(1), 1, 2);
    });
    // The operation keeps the client alive until it goes.
    client.reset();
    EXPECT_FALSE(weak.expired());
    EXPECT_FALSE(made.started());
  }
  // Destroying the unstarted operation drops the last reference, so the client goes with it.
  EXPECT_TRUE(weak.expired());
  EXPECT_FALSE(local_ran);
  EXPECT_EQ(listener->count(), 0u);
}

TEST_F(ClientTest, LocalDecisionsArriveInlineAndNetworkResultsOnACoreThread) {
  const auto caller = std::this_thread::get_id();
  std::thread::id called_on;
  std::optional<Result<int>> decided;
  auto refuse = op<int>(*client, [](const VuskClient&) -> Step<int> {
    // "nope" fails to parse, so the lambda returns the error here and never gets as far as the
    // id's bytes or a network task.
    VUSK_TRY(Uuid ws, parse_id("nope"));
    return static_cast<int>(ws.bytes()[0]);
  });
  refuse.start([&](Result<int> r) {
    called_on = std::this_thread::get_id();
    decided = std::move(r);
  });
  // Checked directly after start, with no waiting, because a result decided locally is handed to
  // the callback before start returns.
  ASSERT_TRUE(decided);
  EXPECT_EQ(called_on, caller);
  EXPECT_EQ(decided->error(), CoreError(CoreError::Invalid{"not an id: nope"}));

  auto where = op<std::string>(*client, [](const VuskClient& self) -> Step<std::string> {
    return run(self, report_thread);
  });
  EXPECT_EQ(where.wait(), Result<std::string>("vusk-core"));

  auto sum = op<int>(*client, [](const VuskClient& self) -> Step<int> {
    return run(self, add_and_notify, id(1), 20, 22);
  });
  EXPECT_EQ(sum.wait(), Result<int>(42));
  // Exactly one entry: of the operations so far, only the sum notifies, and it does so from a
  // worker.
  EXPECT_EQ(listener->threads(), std::vector<std::string>{"vusk-core"});

  auto declined =
      op<void>(*client, [](const VuskClient& self) -> Step<void> { return run(self, failing); });
  EXPECT_EQ(declined.wait(), Result<void>(std::unexpected(CoreError::NotSignedIn{})));
  // An operation can be used once; it was already run by wait, so starting it again is a fault.
  EXPECT_THROW(declined.start(), InternalFault);
}

// The operation object is destroyed while its task is still held at the gate, so what follows
// shows that neither the task nor its callback depends on that object.
TEST_F(ClientTest, ADroppedOpStillFinishesItsTask) {
  auto gate = std::make_shared<std::atomic<bool>>(false);
  std::atomic<bool> called{false};
  {
    auto made = op<int>(*client, [gate](const VuskClient& self) -> Step<int> {
      return run(self, after_gate, gate, id(1));
    });
    made.start([&called](Result<int> r) { called = r == Result<int>(7); });
  }
  gate->store(true);
  // The callback fires after the coroutine has returned, and by then it has written the cache and
  // notified. Both can therefore be checked without further polling.
  EXPECT_TRUE(eventually([&] { return called.load(); }));
  EXPECT_EQ(listener->calls(), (std::vector<Call>{{"change", sid(1), ""}}));
  auto lock = inner_of(*client)->lock_store();
  EXPECT_EQ(lock->get_kv("task").value(), std::optional<std::string>("finished"));
}

// The exception becomes a Storage error of the form "task ... failed: boom". Only the two ends are
// compared, leaving the middle open.
TEST_F(ClientTest, ATaskThatThrowsEndsAsStorage) {
  auto made =
      op<int>(*client, [](const VuskClient& self) -> Step<int> { return run(self, throwing); });
  auto result = made.wait();
  ASSERT_FALSE(result);
  ASSERT_TRUE(result.error().is<CoreError::Storage>());
  EXPECT_TRUE(result.error().message().starts_with("task ")) << result.error().message();
  EXPECT_TRUE(result.error().message().ends_with(" failed: boom")) << result.error().message();
}

TEST_F(ClientTest, ReleasingTheClientCancelsWhatIsLeft) {
  std::promise<Result<void>> outcome;
  {
    auto made = op<void>(
        *client, [](const VuskClient& self) -> Step<void> { return run(self, sleep_an_hour); });
    made.start([&outcome](Result<void> r) { outcome.set_value(std::move(r)); });
  }
  const int before = core_threads();
  // The operation is gone by now, so this is the last reference. Releasing it ends the hour-long
  // wait, and the callback still receives a result, a Storage error saying the task was cancelled.
  client.reset();
  EXPECT_EQ(core_threads(), before - 2);
  auto result = outcome.get_future().get();
  ASSERT_FALSE(result);
  ASSERT_TRUE(result.error().is<CoreError::Storage>());
  EXPECT_TRUE(result.error().message().ends_with(" was cancelled")) << result.error().message();
}

// A thread that joined itself would deadlock or fail, so release has to cope with happening on one
// of the client's own workers.
TEST_F(ClientTest, TheLastReleaseOnAWorkerThreadDoesNotJoinItself) {
  auto gate = std::make_shared<std::atomic<bool>>(false);
  std::weak_ptr<VuskClient> weak = client;
  const int before = core_threads();
  {
    auto made = op<int>(*client, [gate](const VuskClient& self) -> Step<int> {
      return run(self, after_gate, gate, id(1));
    });
    // The callback ends up holding the last reference; it is dropped on a worker.
    made.start([keep = std::move(client)](Result<int>) {});
  }
  gate->store(true);
  // Polled, since the release happens on another thread at a time the test doesn't control. Both
  // workers must disappear, not just the one that didn't drop the reference.
  EXPECT_TRUE(eventually([&] { return weak.expired() && core_threads() == before - 2; }));
}

TEST_F(ClientTest, BlockingWorkRunsOffTheWorkers) {
  auto made = op<std::string>(
      *client, [](const VuskClient& self) -> Step<std::string> { return run(self, blocking_hop); });
  auto result = made.wait();
  ASSERT_TRUE(result);
  // Only requires that the blocking half ran somewhere other than a core thread; the pool's own
  // naming isn't fixed here. The next check shows the coroutine came back to a worker.
  EXPECT_NE(result->substr(0, result->find('|')), "vusk-core");
  EXPECT_TRUE(result->ends_with("|vusk-core")) << *result;
}

TEST_F(ClientTest, StopLiveCancelsTheLiveTaskWithoutAStatus) {
  auto spawn = [this](std::shared_ptr<std::atomic<int>> stage) {
    return spawn_cancellable(runtime_of(*client), live_like(stage));
  };
  auto first_stage = std::make_shared<std::atomic<int>>(0);
  TaskHandle first = spawn(first_stage);
  replace_live(*client, first);
  // Waits until the task has started, so that stopping it interrupts its wait rather than a task
  // that never ran.
  ASSERT_TRUE(eventually([&] { return first_stage->load() == 1; }));
  client->stopLive();
  client->stopLive();  // nothing left to stop
  // It ends at its wait, which would have lasted an hour.
  EXPECT_TRUE(eventually([&] { return first.done(); }));
  // Still 1, so nothing after the wait was executed.
  EXPECT_EQ(first_stage->load(), 1);

  // A new live task displaces and stops the running one.
  auto second_stage = std::make_shared<std::atomic<int>>(0);
  TaskHandle second = spawn(second_stage);
  replace_live(*client, second);
  ASSERT_TRUE(eventually([&] { return second_stage->load() == 1; }));
  TaskHandle third = spawn(std::make_shared<std::atomic<int>>(0));
  replace_live(*client, third);
  EXPECT_TRUE(eventually([&] { return second.done(); }));
  EXPECT_FALSE(third.done());
  // Neither stopping nor displacing a live task reached the listener.
  EXPECT_EQ(listener->count(), 0u);

  // Releasing the client while a live task runs returns once both workers are gone.
  const int before = core_threads();
  // The third task is still running here, so release has to cancel it as well.
  client.reset();
  EXPECT_EQ(core_threads(), before - 2);
}

// A caller remembers the generation it began with and presents it when it wants to write. Wiping
// the cache changes the generation, so the old number is refused and a freshly read one is
// accepted.
TEST_F(ClientTest, WritesOfAnEarlierSessionAreRefused) {
  auto inner = inner_of(*client);
  const auto generation = inner->generation();
  EXPECT_TRUE(inner->lock_store_at(generation));
  {
    // Scoped so the lock is released before the checks below ask for it again.
    auto lock = inner->lock_store();
    ASSERT_TRUE(lock->wipe());
  }
  EXPECT_FALSE(inner->lock_store_at(generation));
  EXPECT_TRUE(inner->lock_store_at(inner->generation()));
  // The locks granted inside the expectations were temporaries, released at the end of each
  // statement, and the refused attempt left none behind.
  EXPECT_EQ(debug::cache_locks_held(), 0);
}

}  // namespace client_test
}  // namespace vusk
