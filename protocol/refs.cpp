#include "protocol/refs.h"

#include <array>

namespace vusk::refs {

namespace {

constexpr std::string_view kOpen = "](vusk://";
constexpr std::string_view kComment = "?comment=";
constexpr std::array<std::string_view, 5> kKinds{"page", "task", "person", "project", "channel"};

bool is_kind(std::string_view kind) {
  for (std::string_view k : kKinds) {
    if (k == kind) return true;
  }
  return false;
}

// The label's length when `at` (just after a "[") starts a recognised link, and where the link
// ends; nothing otherwise.
struct Link {
  std::size_t label_end;
  std::size_t end;
};

bool read_link(std::string_view text, std::size_t at, Link& link) {
  const std::size_t open = text.find(kOpen, at);
  if (open == std::string_view::npos) return false;
  const std::string_view label = text.substr(at, open - at);
  if (label.find_first_of("\r\n[") != std::string_view::npos) return false;
  const std::size_t path_begin = open + kOpen.size();
  const std::size_t close = text.find(')', path_begin);
  if (close == std::string_view::npos) return false;
  const std::string_view path = text.substr(path_begin, close - path_begin);
  const std::size_t slash = path.find('/');
  if (slash == std::string_view::npos) return false;
  if (!is_kind(path.substr(0, slash))) return false;
  const std::string_view target = path.substr(slash + 1);
  const std::size_t comment = target.find(kComment);
  if (comment == std::string_view::npos) {
    if (!is_ref_id(target)) return false;
  } else if (!is_ref_id(target.substr(0, comment)) ||
             !is_ref_id(target.substr(comment + kComment.size()))) {
    return false;
  }
  link = {open, close + 1};
  return true;
}

}  // namespace

bool is_ref_id(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex && c != '-') return false;
  }
  return true;
}

std::string plain_refs(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t rest = 0;
  while (true) {
    const std::size_t bracket = text.find('[', rest);
    if (bracket == std::string_view::npos) {
      out.append(text.substr(rest));
      return out;
    }
    out.append(text.substr(rest, bracket - rest));
    Link link{};
    if (read_link(text, bracket + 1, link)) {
      out.append(text.substr(bracket + 1, link.label_end - bracket - 1));
      rest = link.end;
    } else {
      out.push_back('[');
      rest = bracket + 1;
    }
  }
}

}  // namespace vusk::refs
