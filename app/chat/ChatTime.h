#pragma once
// The times the chat views write: the day dividers, the row's header and compact times with the
// compact time's tooltip, the last reply and the pinned list's time. Every text is worked out in
// a Days' zone, clock and locale, on the Days' own formatters, so tests pin all three.

#include <QString>
#include <cstdint>

#include "app/kit/Days.h"

namespace vusk::chat {

// Main thread only, as the day clock's formatters are.
class ChatTime {
 public:
  explicit ChatTime(const kit::Days& days) : days_(days) {}

  [[nodiscard]] static const ChatTime& shared();

  [[nodiscard]] bool sameDay(std::int64_t aMs, std::int64_t bMs) const;
  // "Today", "Yesterday", else "Monday, March 3" with no year.
  [[nodiscard]] QString dayLabel(std::int64_t ms) const;
  // "2:05 PM".
  [[nodiscard]] QString headerTime(std::int64_t ms) const;
  // "2:05", no day period.
  [[nodiscard]] QString shortTime(std::int64_t ms) const;
  // "Mar 3, 2026, 2:05 PM".
  [[nodiscard]] QString fullTime(std::int64_t ms) const;
  // "Mar 3, 2:05 PM".
  [[nodiscard]] QString pinnedTime(std::int64_t ms) const;
  // "yesterday", "3 hours ago": the largest whole unit, words where the language has them.
  [[nodiscard]] QString relative(std::int64_t ms) const;

 private:
  const kit::Days& days_;
};

}  // namespace vusk::chat
