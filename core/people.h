#pragma once
// The signed-in person's own settings in one workspace as the app edits them: the out-of-office
// period and the notification preferences.

#include <string>
#include <vector>

namespace vusk {

struct Date;
struct OutOfOffice;

// An out-of-office period as the app shows and edits it; days as "%Y-%m-%d".
struct OutOfOfficeRecord {
  std::string startsOn{};
  std::string endsOn{};  // the last day away
  std::string note{};
  bool pause = false;
  bool block = false;
  bool decline = false;
  // Today lies within the period; made on output, never read.
  bool active = false;

  static OutOfOfficeRecord from(const OutOfOffice& ooo, const Date& today);

  bool operator==(const OutOfOfficeRecord&) const = default;
};

struct NotifyRowRecord {
  std::string key;
  bool inbox = false;
  bool desktop = false;
  bool phone = false;

  bool operator==(const NotifyRowRecord&) const = default;
};

struct NotifyPrefsRecord {
  std::vector<NotifyRowRecord> rows;
  bool quiet = false;
  std::string quietSchedule;
  std::string digest;

  bool operator==(const NotifyPrefsRecord&) const = default;
};

}  // namespace vusk
