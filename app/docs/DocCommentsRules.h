#pragma once
// The comments panel's rules: which threads show and in what order, the summary under a closed
// thread, and the texts of a comment's deletion.

#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

#include "core/comments.h"

namespace vusk::docs {

// The threads listed: open ones, resolved ones when shown, and the active one always; in the
// editor's order (an id's first place counts), threads it does not know last, then by their
// first comment's time; ties keep the order given.
[[nodiscard]] std::vector<CommentThread> visibleThreads(const std::vector<CommentThread>& threads,
                                                        const std::vector<std::string>& order,
                                                        bool showResolved,
                                                        const std::optional<std::string>& active);
// The replies' authors, each once, in order of first reply.
[[nodiscard]] QStringList replyAuthors(const CommentThread& thread);
// "1 reply", "3 replies"; empty for a thread without replies.
[[nodiscard]] QString repliesText(const CommentThread& thread);

inline constexpr const char* kDeleteCommentTitle = "Delete this comment?";
inline constexpr const char* kDeleteCommentAction = "Delete comment";
// The confirmation's message: a thread's first comment takes its replies and highlight with it.
[[nodiscard]] QString deleteCommentMessage(bool root);

}  // namespace vusk::docs
