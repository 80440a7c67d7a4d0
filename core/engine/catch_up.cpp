#include "core/engine/catch_up.h"

#include <algorithm>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/system/system_error.hpp>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/engine/asio_forms.h"
#include "core/engine/frame.h"
#include "core/engine/notify_kinds.h"
#include "core/notify_p.h"
#include "protocol/coroutine_frames.h"

namespace vusk {

namespace asio = boost::asio;

namespace {

enum class GuestStatus { unknown, guest, not_guest };

GuestStatus guest_status(Store& store, std::string_view workspace, bool member_changed,
                         const std::optional<Uuid>& me) {
  if (!member_changed || !me) return GuestStatus::unknown;
  auto members = store.all<Member>(workspace);
  if (!members) return GuestStatus::unknown;
  for (const Member& member : *members) {
    if (member.user_id == *me) {
      return member.role == Role::guest ? GuestStatus::guest : GuestStatus::not_guest;
    }
  }
  return GuestStatus::unknown;
}

// The upserted kinds that can make an inbox item due.
bool pings_inbox(const Change& change) {
  if (change.op != ChangeOp::upsert) return false;
  switch (change.entity) {
    case EntityKind::activity:
    case EntityKind::event:
    case EntityKind::page_comment:
    case EntityKind::issue_comment:
    case EntityKind::update_comment:
      return true;
    default:
      return false;
  }
}

}  // namespace

CoreError session_changed() { return CoreError::NotSignedIn{}; }

namespace detail {

Result<std::string> bearer(Inner& inner, std::uint64_t generation) {
  VUSK_TRY(std::string token, inner.token());
  // Read after the token: an unchanged generation proves the token is this session's.
  if (inner.generation() != generation) return std::unexpected(session_changed());
  return token;
}

asio::awaitable<void> stop_if_cancelled() {
  asio::cancellation_state state = co_await asio::this_coro::cancellation_state;
  if (state.cancelled() != asio::cancellation_type::none) {
    throw boost::system::system_error(asio::error::operation_aborted);
  }
}

}  // namespace detail

Result<ApplyOutcome> apply_batch(Inner& inner, const Uuid& workspace, std::int64_t first_seq,
                                 std::int64_t last_seq, std::span<const Change> changes,
                                 std::uint64_t generation, bool may_forget) {
  const std::string ws = workspace.str();
  // Before the cache lock: it takes the lock itself.
  const std::optional<Uuid> me = inner.user_id();

  std::vector<NotificationRecord> records;
  ApplyOutcome outcome;
  bool forgotten = false;
  {
    auto lock = inner.lock_store_at(generation);
    if (!lock) return std::unexpected(session_changed());
    Store& store = **lock;

    // Looked up before applying, so that a message already cached (the person's own, written
    // optimistically) is not new. Without a signed-in person nothing would be notified.
    std::vector<Message> fresh;
    if (me) fresh = notify::new_messages(changes, store);
    const bool member_changed = std::any_of(changes.begin(), changes.end(), [](const Change& c) {
      return c.entity == EntityKind::member;
    });
    const GuestStatus before = guest_status(store, ws, member_changed, me);

    VUSK_TRY(outcome, store.apply(ws, first_seq, last_seq, changes));
    if (std::holds_alternative<Gap>(outcome)) return outcome;

    const GuestStatus after = guest_status(store, ws, member_changed, me);
    if (may_forget && before != GuestStatus::unknown && after != GuestStatus::unknown &&
        before != after) {
      // What the person may see changed as a whole: download the workspace again from 0.
      VUSK_TRY_VOID(store.forget(ws));
      forgotten = true;
    } else if (me) {
      notify::Batch batch(store, ws, *me, inner.now(), inner.zone());
      for (const Message& message : fresh) {
        if (auto record = notify::evaluate(batch, message)) {
          records.push_back(std::move(*record));
        }
      }
      if (std::any_of(changes.begin(), changes.end(), pings_inbox)) {
        for (auto& record : notify::inbox_pings(batch)) {
          records.push_back(std::move(record));
        }
      }
    }
  }

  if (forgotten) {
    inner.notify(workspace);
    return ApplyOutcome(Gap{0});
  }
  for (auto& record : records) inner.notify_message(workspace, std::move(record));
  return outcome;
}

namespace {

asio::awaitable<Result<SyncResponse>> fetch_page(std::shared_ptr<Inner> inner, std::string token,
                                                 Uuid workspace, std::int64_t after) {
  // Made apart from the co_await: GCC 12 destroys an argument made inside one twice.
  auto request = sync_asio(inner->api(), std::move(token), workspace, after);
  co_return co_await std::move(request);
}

}  // namespace

VUSK_COROUTINE_FRAMES_BEGIN
asio::awaitable<Result<std::int64_t>> catch_up_asio(std::shared_ptr<Inner> inner, Uuid workspace,
                                                    std::uint64_t generation) {
  using namespace asio::experimental::awaitable_operators;
  // Read once: a new session during the catch-up does not change the token it uses.
  VUSK_CO_TRY(std::string token, detail::bearer(*inner, generation));
  const std::string ws = workspace.str();
  // Whether this catch-up downloads the workspace from 0: then it never forgets it.
  std::optional<bool> from_zero;
  // The page after the one just applied, asked for while that one was applied, and the number
  // it was asked after. It is used only when the stored number is still that one.
  std::optional<Result<SyncResponse>> ahead;
  std::int64_t ahead_after = 0;
  for (;;) {
    std::int64_t stored = 0;
    {
      auto lock = inner->lock_store_at(generation);
      if (!lock) co_return std::unexpected(session_changed());
      VUSK_CO_TRY(stored, (*lock)->last_seq(ws));
    }
    if (!from_zero) from_zero = stored == 0;
    Result<SyncResponse> fetched;
    if (ahead && ahead_after == stored) {
      fetched = std::move(*ahead);
    } else {
      auto request = fetch_page(inner, token, workspace, stored);
      fetched = co_await std::move(request);
    }
    ahead.reset();
    co_await detail::stop_if_cancelled();
    if (!fetched) co_return std::unexpected(std::move(fetched).error());
    // Shared with the apply, which runs on the blocking pool while the next page is on its way.
    auto page = std::make_shared<const SyncResponse>(std::move(*fetched));

    const std::int64_t first =
        stored == std::numeric_limits<std::int64_t>::max() ? stored : stored + 1;
    const bool may_forget = !*from_zero;
    auto apply = [inner, workspace, first, page, generation, may_forget] {
      return apply_batch(*inner, workspace, first, page->last_seq, page->changes, generation,
                         may_forget);
    };
    Result<ApplyOutcome> applied;
    if (page->has_more) {
      auto next = fetch_page(inner, token, workspace, page->last_seq);
      auto work = blocking_asio(pool_executor(inner->runtime()), std::move(apply));
      auto both = co_await (std::move(next) && std::move(work));
      ahead.emplace(std::move(std::get<0>(both)));
      ahead_after = page->last_seq;
      applied = std::move(std::get<1>(both));
    } else {
      applied = apply();
    }
    VUSK_CO_TRY(ApplyOutcome outcome, std::move(applied));
    if (!page->changes.empty()) inner->notify(workspace, kinds_of(page->changes));

    if (const auto* done = std::get_if<Applied>(&outcome)) {
      if (!page->has_more) co_return done->seq;
      continue;
    }
    // Only a number that went down meanwhile makes a gap here; 0 means the workspace was
    // forgotten and is downloaded again from the start.
    if (std::get<Gap>(outcome).last_seq == 0) {
      from_zero = true;
      continue;
    }
    co_return std::unexpected(CoreError::Storage{"sync returned changes out of order"});
  }
}
VUSK_COROUTINE_FRAMES_END

Task<Result<std::int64_t>> catch_up(std::shared_ptr<Inner> inner, Uuid workspace,
                                    std::uint64_t generation) {
  auto executor = detail::ApiAccess::executor(inner->api());
  return from_asio(std::move(executor), catch_up_asio(std::move(inner), workspace, generation));
}

Task<Result<std::int64_t>> catch_up(std::shared_ptr<Inner> inner, Uuid workspace) {
  const std::uint64_t generation = inner->generation();
  return catch_up(std::move(inner), workspace, generation);
}

namespace {

Task<Result<std::int64_t>> sync_task(std::shared_ptr<Inner> inner, Uuid workspace,
                                     std::uint64_t generation) {
  auto task = catch_up(std::move(inner), workspace, generation);
  co_return co_await std::move(task);
}

}  // namespace

Op<std::int64_t> VuskClient::sync(std::string workspaceId) const {
  return op<std::int64_t>(
      *this, [workspaceId = std::move(workspaceId)](const VuskClient& self) -> Step<std::int64_t> {
        VUSK_TRY(Uuid workspace, parse_id(workspaceId));
        return run(self, sync_task, workspace, inner_of(self)->generation());
      });
}

}  // namespace vusk
