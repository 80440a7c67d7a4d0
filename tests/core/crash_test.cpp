/*
 * Kills a process in the middle of a large batch of changes and checks that its store reopens with
 * exactly the batch before it. The forked child applies a small batch, reports over a pipe and
 * goes on to the large one; the parent waits for that report and for the write-ahead log to grow,
 * then sends SIGKILL. It then opens the same database itself to check it and to apply further
 * changes.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "core/engine/catch_up.h"
#include "core/engine/frame.h"
#include "tests/support/test_support.h"

namespace vusk {
namespace crash_test {

using namespace std::chrono_literals;
using test::id;

// The small batch covers sequence numbers 1 to 10 and the large one 11 to 150'010. The large one
// has to be still running when the kill arrives, which limits how far it can shrink.
constexpr std::int64_t kFirstBatch = 10;
constexpr int kLargeBatch = 150'000;

// The id is built from the sequence number as 12 hex digits, so 10 ends in 00a and the two batches
// share no label. The long name and description make the rows fill many pages.
std::vector<Change> labels(std::int64_t first_seq, int count, const Uuid& workspace) {
  std::vector<Change> out;
  out.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    Label l = test::label(0, 0, fmt::format("label {} with a name long enough to fill pages", i));
    l.id = *Uuid::parse(fmt::format("00000000-0000-7000-9000-{:012x}", first_seq + i));
    l.workspace_id = workspace;
    l.description = std::string(200, 'd');
    out.push_back(
        Change{first_seq + i, EntityKind::label, l.id, ChangeOp::upsert, json::to_value(l)});
  }
  return out;
}

// A file that cannot be examined counts as 0 bytes, so the log may be polled before it exists.
std::int64_t file_size(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<std::int64_t>(st.st_size) : 0;
}

// Applies a small batch, reports "1", applies a large one and reports "2"; never returns.
[[noreturn]] void child(const std::string& folder, const Uuid& workspace, int report) {
  ClientOptions options;
  options.credentials = std::make_shared<MemoryCredentialStore>();
  auto client = VuskClient::create("http://127.0.0.1:9", folder, options);
  // _exit skips the exit handlers and stream buffers copied from the parent by fork.
  if (!client) _exit(10);
  Inner& inner = *inner_of(*(*client));
  const std::uint64_t generation = inner.generation();
  auto small = labels(1, static_cast<int>(kFirstBatch), workspace);
  if (!apply_batch(inner, workspace, 1, kFirstBatch, small, generation)) _exit(11);
  auto large = labels(kFirstBatch + 1, kLargeBatch, workspace);
  if (write(report, "1", 1) != 1) _exit(12);
  (void)apply_batch(inner, workspace, kFirstBatch + 1, kFirstBatch + kLargeBatch, large,
                    generation);
  (void)!write(report, "2", 1);
  _exit(0);
}

TEST(CrashTest, KilledWhileApplyingLeavesThePreviousBatch) {
  test::TempDir dir;
  const std::string folder = dir.file("data");
  const Uuid workspace = id(1);
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);

  // The fork comes before the parent opens the store, because a SQLite connection must not be
  // carried across one.
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(pipe_fds[0]);
    child(folder, workspace, pipe_fds[1]);
  }
  // While the parent held a write end itself, the read after the kill would block instead of
  // returning 0 at end of file.
  close(pipe_fds[1]);

  char stage = 0;
  ASSERT_EQ(read(pipe_fds[0], &stage, 1), 1);
  ASSERT_EQ(stage, '1');
  // The large batch is under way once its pages spill into the write-ahead log.
  const std::string wal = folder + "/vusk.sqlite-wal";
  const std::int64_t before = file_size(wal);
  // Waits for 4 MiB of growth, or for 60 seconds at most; the kill follows in either case.
  for (auto deadline = std::chrono::steady_clock::now() + 60s;
       file_size(wal) < before + (4 << 20) && std::chrono::steady_clock::now() < deadline;) {
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_EQ(kill(pid, SIGKILL), 0);
  int wstatus = 0;
  ASSERT_EQ(waitpid(pid, &wstatus, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(wstatus)) << "the child ended by itself before the kill";
  // Killed before it finished: it never reported the end of the large batch.
  ASSERT_EQ(read(pipe_fds[0], &stage, 1), 0);
  close(pipe_fds[0]);

  auto store = Store::open(folder + "/vusk.sqlite");
  ASSERT_TRUE(store) << store.error().text();
  // The large batch's sequence numbers must be gone together with its rows.
  EXPECT_EQ(store->last_seq(workspace.str()), kFirstBatch);
  auto cached = store->all<Label>(workspace.str());
  ASSERT_TRUE(cached);
  EXPECT_EQ(cached->size(), static_cast<std::size_t>(kFirstBatch));
  auto check = store->db().prepare("PRAGMA integrity_check");
  ASSERT_TRUE(check);
  ASSERT_EQ(check->step(), Result<bool>(true));
  EXPECT_EQ(check->text(0), "ok");

  // And the cache takes the batch again afterwards.
  auto again = labels(kFirstBatch + 1, 5, workspace);
  // 11 follows directly on the stored 10, so the five changes are applied and end at 15.
  EXPECT_EQ(store->apply(workspace.str(), kFirstBatch + 1, kFirstBatch + 5, again),
            Result<ApplyOutcome>(Applied{kFirstBatch + 5}));
}

}  // namespace crash_test
}  // namespace vusk
