#pragma once
// The rules of the chat views that tests check: which separators and headers the message list
// draws, the screen's texts, when a thread takes the whole screen, attachment symbols and
// preview sizes, the out-of-office mentions, when a message can be sent, where a failed send may
// return, the pending files and the files that can run programs.

#include <QSizeF>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/boundary.h"
#include "core/channels.h"
#include "core/chat.h"

namespace vusk::chat {

// What the list draws with one message: a day divider above it, the replies divider of a thread
// above the first reply, and whether the row starts a run with its author header.
struct RowPlan {
  bool dayDivider = false;
  std::optional<int> repliesDivider;  // the count shown
  bool showsHeader = false;

  bool operator==(const RowPlan&) const = default;
};

// `sameDay(a, b)` tells whether two instants (milliseconds) fall on one calendar day.
template <class SameDay>
[[nodiscard]] std::vector<RowPlan> planRows(const std::vector<MessageRecord>& messages,
                                            bool inThread, SameDay&& sameDay) {
  std::vector<RowPlan> plans(messages.size());
  for (std::size_t i = 0; i < messages.size(); ++i) {
    const MessageRecord& m = messages[i];
    RowPlan& plan = plans[i];
    const MessageRecord* p = i > 0 ? &messages[i - 1] : nullptr;
    plan.dayDivider = !p || !sameDay(p->createdAtMs, m.createdAtMs);
    if (inThread && i == 1) plan.repliesDivider = static_cast<int>(messages.size()) - 1;
    plan.showsHeader = !p || p->deleted || p->authorId != m.authorId || (inThread && i == 1) ||
                       m.createdAtMs - p->createdAtMs > 300000;
  }
  return plans;
}

// "1 reply", "3 replies".
[[nodiscard]] QString repliesText(std::int64_t count);

// The screen's title, name and texts.
[[nodiscard]] QString channelTitle(const std::optional<ChannelInfo>& info,
                                   const std::optional<std::string>& sidebarTitle);
[[nodiscard]] bool isDirect(const std::optional<ChannelInfo>& info);
[[nodiscard]] QString channelName(const QString& title, bool direct);
[[nodiscard]] QString emptyText(const std::optional<ChannelInfo>& info, const QString& title);
struct LeaveTexts {
  QString title, message, action;
};
[[nodiscard]] LeaveTexts leaveTexts(const QString& name, bool direct);

// The thread takes the whole screen below round(760 x scale) points of width.
[[nodiscard]] bool threadOnly(bool threadOpen, double width, double scale);

// The tile's symbol for a MIME type.
[[nodiscard]] QString attachmentSymbol(const std::string& mime);
// The shown size of an image preview: fitted into min(360 x scale, its width) by 280 x scale.
[[nodiscard]] QSizeF previewSize(QSizeF image, double scale);
// "12 KB", in the file style (decimal units).
[[nodiscard]] QString byteText(std::int64_t bytes);

// The mentioned teammates who are away: members in order, active record, not me, not the other
// person of the conversation, "@" + name somewhere in the visible text.
[[nodiscard]] std::vector<MemberRecord> awayMentioned(const QString& display,
                                                      const std::vector<MemberRecord>& members,
                                                      const std::optional<std::string>& excluded);

// One file of the message being written.
struct PendingFile {
  QString id;
  QString name;
  QString path;
  std::optional<AttachmentRecord> uploaded;

  bool operator==(const PendingFile&) const = default;
};

[[nodiscard]] bool uploading(const std::vector<PendingFile>& files);
[[nodiscard]] bool canSend(const QString& display, const std::vector<PendingFile>& files);
// The result of one upload, applied by id: kept in place with its record, or removed when the
// upload gave nothing. An id no longer listed changes nothing. False when nothing changed.
bool applyUpload(std::vector<PendingFile>& files, const QString& id,
                 const std::optional<AttachmentRecord>& record);
// Removes every entry with the id.
bool removeFile(std::vector<PendingFile>& files, const QString& id);

// Where a send was written and where the composer writes now.
struct Target {
  std::string channelId;
  std::optional<std::string> parentId;

  bool operator==(const Target&) const = default;
};
// A failed send returns only to an empty composer that still writes where it was sent from.
[[nodiscard]] bool putsBack(bool composerEmpty, const Target& sent, const Target& now);

// A local file that can run programs by its name or its content: executables, scripts, desktop
// entries and installers.
[[nodiscard]] bool isRunnable(const QString& path);

// The six emoji of the reaction palette; the hover bar offers the first three.
[[nodiscard]] const QStringList& reactionPalette();

}  // namespace vusk::chat
