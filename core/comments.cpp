/*
 * Builds a page's comment threads from the cache and carries out the writes on them. A read takes
 * comments and members under one cache lock, then sorts, groups and names them without it. Add,
 * edit and resolve check their input first and pair a changed cache object with the mutation meant
 * for the server. Edit and resolve change a cached copy only where there is one, while a delete
 * sends just its mutation. Lookups by id use the text as the caller spelled it, and mutations use
 * the parsed id.
 */
#include <algorithm>
#include <unordered_map>
#include <utility>

#include "core/comments_p.h"
#include "core/engine/frame.h"
#include "core/engine/optimistic.h"
#include "core/engine/session.h"
#include "core/engine/text.h"
#include "core/issues_p.h"
#include "core/task_comments_p.h"

namespace vusk {

namespace comments {

namespace {

constexpr std::string_view kSomeone = "Someone";

class Names {
 public:
  // Keeps pointers to the names inside `members` and copies none, so that vector must outlive this
  // object and stay unchanged.
  explicit Names(const std::vector<Member>& members) {
    // The first member of a person names them.
    for (const Member& m : members) names_.try_emplace(m.user_id, &m.name);
  }
  // Returns a copy, so the finished records don't depend on the member list.
  [[nodiscard]] std::string of(const Uuid& user) const {
    const auto it = names_.find(user);
    return it == names_.end() ? std::string(kSomeone) : *it->second;
  }

 private:
  std::unordered_map<Uuid, const std::string*> names_;
};

// With nobody signed in `me` is empty and no comment counts as mine. `createdAt` drops the
// fraction of a second, so records can show equal times although they were sorted by the full
// time.
CommentRecord record(const WithPending<PageComment>& row, const Names& names,
                     const std::optional<Uuid>& me) {
  const PageComment& c = row.record;
  return CommentRecord{.id = c.id.str(),
                       .authorId = c.author_id.str(),
                       .authorName = names.of(c.author_id),
                       .body = c.body,
                       .createdAt = c.created_at.seconds,
                       .mine = me && *me == c.author_id,
                       .pending = row.pending,
                       .edited = c.edited_at.has_value()};
}

}  // namespace

// Takes the comments by value because it sorts them and then points into them. One pass groups the
// replies by root id and a second builds a thread for each root.
std::vector<CommentThread> threads(std::vector<WithPending<PageComment>> comments,
                                   const std::vector<Member>& members,
                                   const std::optional<Uuid>& me) {
  std::stable_sort(comments.begin(), comments.end(), [](const auto& a, const auto& b) {
    if (a.record.created_at != b.record.created_at)
      return a.record.created_at < b.record.created_at;
    // Comments of the same instant fall back to their id, so the order doesn't depend on how the
    // store listed them.
    return a.record.id < b.record.id;
  });
  // Holds pointers into `comments`, so it is filled only after the sort, which moves rows about,
  // and the vector must not change afterwards. Rows are visited in sorted order, so each list is
  // already in time order.
  std::unordered_map<Uuid, std::vector<const WithPending<PageComment>*>> replies;
  for (const auto& row : comments) {
    if (row.record.thread_id) replies[*row.record.thread_id].push_back(&row);
  }

  const Names names(members);
  std::vector<CommentThread> out;
  for (const auto& row : comments) {
    const PageComment& root = row.record;
    // Only roots look up replies. With root A, B replying to A and C replying to B, the result is
    // one thread of A and B; C sits under B's id, which nobody asks for.
    if (root.thread_id) continue;
    CommentThread thread{.id = root.id.str(),
                         .quote = root.quote,
                         .resolved = root.resolved_at.has_value(),
                         .resolvedByName = std::nullopt,
                         .comments = {record(row, names, me)}};
    // The flag comes from `resolved_at` and the name from `resolved_by`, each read on its own.
    if (root.resolved_by) thread.resolvedByName = names.of(*root.resolved_by);
    if (const auto it = replies.find(root.id); it != replies.end()) {
      for (const auto* reply : it->second) thread.comments.push_back(record(*reply, names, me));
    }
    out.push_back(std::move(thread));
  }
  return out;
}

}  // namespace comments

namespace {

using session::signed_in;

// Serialises the whole comment, not just the changed fields, so callers pass a complete one: a new
// comment or an altered cached copy.
Result<ObjectWrite> comment_write(const PageComment& comment) {
  VUSK_TRY(json::Value value, ser(comment));
  return ObjectWrite{EntityKind::page_comment, comment.id.str(), std::move(value)};
}

// The cached comment of that id text, in any workspace.
Result<std::optional<PageComment>> cached_comment(Inner& inner, std::string_view id) {
  // The lock lasts only for this lookup, so callers hold none when they go on to change the copy.
  const CacheLock store = inner.lock_store();
  return store->get<PageComment>(EntityKind::page_comment, id);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// VuskClient

Result<std::vector<CommentThread>> VuskClient::pageComments(std::string_view workspaceId,
                                                            std::string_view pageId) const {
  VUSK_TRY(const Uuid page, parse_id(pageId));
  std::vector<WithPending<PageComment>> rows;
  std::vector<Member> members;
  {
    // One lock covers both reads, so the names and comments come from the same state of the cache.
    // The scope ends before the sorting and building, which need no lock.
    const CacheLock store = inner_->lock_store();
    VUSK_TRY(rows, store->page_comments(workspaceId, page.str()));
    VUSK_TRY(members, store->all<Member>(workspaceId));
  }
  const std::optional<Uuid> me = inner_->user_id();
  // threads() expects the comments of one page, so a row that names another page is dropped here.
  std::erase_if(rows, [&](const auto& row) { return row.record.page_id != page; });
  return comments::threads(std::move(rows), members, me);
}

// Lets a caller know the id beforehand and pass it to addPageComment as `id`.
std::string VuskClient::newCommentId() const { return Uuid::new_v7().str(); }

Op<std::string> VuskClient::addPageComment(std::string workspaceId, std::string pageId,
                                           std::optional<std::string> id,
                                           std::optional<std::string> threadId, std::string body,
                                           std::string quote) const {
  return op<std::string>(
      *this,
      [workspaceId = std::move(workspaceId), pageId = std::move(pageId), id = std::move(id),
       threadId = std::move(threadId), body = std::move(body),
       quote = std::move(quote)](const VuskClient& self) -> Step<std::string> {
        // Ids, sign-in and body are all checked before the local write, so bad input ends the
        // operation with the cache unchanged.
        VUSK_TRY(const Uuid workspace, parse_id(workspaceId));
        VUSK_TRY(const Uuid page, parse_id(pageId));
        std::optional<Uuid> thread;
        if (threadId) {
          VUSK_TRY(thread, parse_id(*threadId));
        }
        VUSK_TRY(const Uuid me, signed_in(*inner_of(self)));
        VUSK_TRY(std::string text, comment_body(body));
        Uuid comment_id = Uuid::new_v7();
        // A given id that doesn't parse fails the operation; it doesn't fall back to the new one.
        if (id) {
          VUSK_TRY(comment_id, parse_id(*id));
        }

        PageComment c;
        c.id = comment_id;
        c.workspace_id = workspace;
        c.page_id = page;
        c.thread_id = thread;
        c.author_id = me;
        // Copied, because the mutation below takes `text` by move.
        c.body = text;
        // Only a thread's root quotes the page.
        c.quote = thread ? std::string() : quote;
        c.created_at = inner_of(self)->now();
        VUSK_TRY(ObjectWrite write, comment_write(c));
        // The comment goes into the cache before the mutation is run, and the pending write
        // travels on with that mutation.
        VUSK_TRY(PendingWrite pending,
                 optimistic_local(*inner_of(self), workspace, {std::move(write)}));
        // The quote comes from `c`, not from the parameter, so cache and server get the same one:
        // empty for a reply, whatever the caller passed.
        std::vector<Mutation> mutations{ops::AddPageComment{.id = c.id,
                                                            .page_id = page,
                                                            .thread_id = thread,
                                                            .body = std::move(text),
                                                            .quote = c.quote}};
        return run(self, optimistic_then<std::string>, workspace, std::move(mutations),
                   std::move(pending), c.id.str());
      });
}

Op<void> VuskClient::editPageComment(std::string workspaceId, std::string commentId,
                                     std::string body) const {
  // Copied before `commentId` is moved into the array, since the cache lookup needs the text as
  // given.
  std::string comment_text = commentId;
  return frame::optimistic_write(
      *this, std::array{std::move(workspaceId), std::move(commentId)},
      [comment_text = std::move(comment_text), body = std::move(body)](
          const VuskClient& self, const auto& id) -> Result<frame::Write> {
        VUSK_TRY(std::string text, comment_body(body));
        // Finding no copy is not an error: `comment` is then empty and only the mutation goes out.
        VUSK_TRY(auto comment, cached_comment(*inner_of(self), comment_text));
        // Whether the person may edit it is the server's answer.
        frame::Write write{.objects = {},
                           .mutations = {ops::EditPageComment{.id = id[1], .body = text}}};
        if (comment) {
          // The mutation already has its own copy of the text, so it can be moved here.
          comment->body = std::move(text);
          comment->edited_at = inner_of(self)->now();
          VUSK_TRY(ObjectWrite changed, comment_write(*comment));
          write.objects.push_back(std::move(changed));
        }
        return write;
      });
}

Op<void> VuskClient::resolvePageComment(std::string workspaceId, std::string threadId,
                                        bool resolved) const {
  std::string thread_text = threadId;
  return frame::optimistic_write(
      *this, std::array{std::move(workspaceId), std::move(threadId)},
      [thread_text = std::move(thread_text), resolved](const VuskClient& self,
                                                       const auto& id) -> Result<frame::Write> {
        // Reopening a thread needs a signed-in person too, although only resolving records who did
        // it.
        VUSK_TRY(const Uuid me, signed_in(*inner_of(self)));
        VUSK_TRY(auto root, cached_comment(*inner_of(self), thread_text));
        frame::Write write{
            .objects = {},
            .mutations = {ops::ResolvePageComment{.id = id[1], .resolved = resolved}}};
        if (root) {
          if (resolved) {
            root->resolved_at = inner_of(self)->now();
            root->resolved_by = me;
          } else {
            // Both fields are cleared together; otherwise threads() would still name a resolver on
            // an open thread.
            root->resolved_at.reset();
            root->resolved_by.reset();
          }
          VUSK_TRY(ObjectWrite changed, comment_write(*root));
          write.objects.push_back(std::move(changed));
        }
        return write;
      });
}

Op<void> VuskClient::deletePageComment(std::string workspaceId, std::string commentId) const {
  // Nothing changes here: the comment goes with the catch-up that follows.
  return frame::optimistic_write(
      *this, std::array{std::move(workspaceId), std::move(commentId)}, [](const auto& id) {
        return frame::Write{.objects = {}, .mutations = {ops::DeletePageComment{.id = id[1]}}};
      });
}

}  // namespace vusk
