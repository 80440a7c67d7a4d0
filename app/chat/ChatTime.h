#pragma once
// The times the chat views write: the day dividers, the row's header and compact times with the
// compact time's tooltip, the last reply and the pinned list's time. Every text is worked out in
// a Days' zone and clock and the given locale, so tests pin all three.

#include <QLocale>
#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "app/kit/Days.h"

namespace vusk::chat {

namespace detail {
struct ChatFormats;
}

// Formatters are made once per skeleton and kept: making one costs far more than using it.
// Main thread only.
class ChatTime {
 public:
  explicit ChatTime(const kit::Days& days, QLocale locale = QLocale());
  ~ChatTime();
  ChatTime(const ChatTime&) = delete;
  ChatTime& operator=(const ChatTime&) = delete;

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
  [[nodiscard]] QString skeleton(const char* skeleton, std::int64_t ms) const;

  const kit::Days& days_;
  QLocale locale_;
  std::unique_ptr<detail::ChatFormats> formats_;
};

}  // namespace vusk::chat
