#pragma once
// A page's comment threads as the comments panel shows them. A thread is named by its root
// comment's id; times are whole seconds since 1970 UTC.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vusk {

struct CommentRecord {
  std::string id;
  std::string authorId;
  std::string authorName;  // "Someone" without a member
  std::string body;
  std::int64_t createdAt = 0;
  bool mine = false;
  bool pending = false;  // a local write still waits for the server
  bool edited = false;

  bool operator==(const CommentRecord&) const = default;
};

struct CommentThread {
  std::string id;
  std::string quote;
  bool resolved = false;
  std::optional<std::string> resolvedByName;  // "Someone" without a member
  std::vector<CommentRecord> comments;        // the root first, then its replies by time

  bool operator==(const CommentThread&) const = default;
};

}  // namespace vusk
