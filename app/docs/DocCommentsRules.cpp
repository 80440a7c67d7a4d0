/*
 * Turns comment threads into what a panel shows: a filtered, ordered list and short texts. The
 * functions share no state and hand back new values, so the caller's threads stay as they were.
 * The comment at index 0 is taken as the one that opened the thread, and those after it as
 * replies.
 */
#include "app/docs/DocCommentsRules.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <unordered_map>

#include "app/model/QmlValue.h"

namespace vusk::docs {

std::vector<CommentThread> visibleThreads(const std::vector<CommentThread>& threads,
                                          const std::vector<std::string>& order, bool showResolved,
                                          const std::optional<std::string>& active) {
  // The keys are views into the strings of `order`, so that vector must not change while the map
  // is in use.
  std::unordered_map<std::string_view, std::int64_t> place;
  place.reserve(order.size());
  for (std::size_t i = 0; i < order.size(); ++i) place.try_emplace(order[i], std::int64_t(i));
  struct Keyed {
    std::int64_t place;
    std::int64_t created;
    const CommentThread* thread;
  };
  std::vector<Keyed> kept;
  kept.reserve(threads.size());
  for (const auto& t : threads) {
    // An empty `active` equals no id, so it keeps no resolved thread in the list.
    if (t.resolved && !showResolved && active != t.id) continue;
    const auto it = place.find(t.id);
    kept.push_back({it == place.end() ? std::numeric_limits<std::int64_t>::max() : it->second,
                    t.comments.empty() ? 0 : t.comments.front().createdAt, &t});
  }
  // Threads the order does not name share the largest place, so the creation time decides among
  // them; one without comments sorts as time 0.
  std::stable_sort(kept.begin(), kept.end(), [](const Keyed& a, const Keyed& b) {
    return a.place != b.place ? a.place < b.place : a.created < b.created;
  });
  std::vector<CommentThread> out;
  out.reserve(kept.size());
  for (const auto& k : kept) out.push_back(*k.thread);
  return out;
}

QStringList replyAuthors(const CommentThread& thread) {
  QStringList names;
  for (std::size_t i = 1; i < thread.comments.size(); ++i) {
    const QString name = app::qs(thread.comments[i].authorName);
    if (!names.contains(name)) names << name;
  }
  return names;
}

QString repliesText(const CommentThread& thread) {
  // Tested before the subtraction because the size is unsigned: 0 - 1 would wrap to a huge count.
  if (thread.comments.size() < 2) return {};
  const auto n = thread.comments.size() - 1;
  return QString::number(n) + (n == 1 ? QStringLiteral(" reply") : QStringLiteral(" replies"));
}

QString deleteCommentMessage(bool root) {
  return root ? QStringLiteral(
                    "It's removed for everyone, with its replies, and its highlight goes. This "
                    "can't be undone.")
              : QStringLiteral("It's removed for everyone. This can't be undone.");
}

}  // namespace vusk::docs
