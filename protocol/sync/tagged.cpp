/*
 * Finds which case of a tagged union a piece of JSON holds, before any field of that case is read.
 * scan_tag does this on text and tag_of on a parsed value tree; both take an object with a "type"
 * key or an array led by the case name, and both turn the name into its position in names.
 * TaggedCodec uses that position to pick the reader of the case, so names must be in the variant's
 * order.
 */
#include "protocol/sync/tagged.h"

#include <algorithm>

namespace vusk {

namespace sync_detail {

namespace {

// index is written only on a match, so after a false return it still holds what the caller put
// there.
bool lookup(std::string_view name, std::span<const std::string_view> names, std::size_t& index) {
  auto it = std::find(names.begin(), names.end(), name);
  if (it == names.end()) return false;
  index = static_cast<std::size_t>(it - names.begin());
  return true;
}

bool read_name(json::Reader& in, std::span<const std::string_view> names, std::size_t& index) {
  if (in.peek() != '"') return in.invalid_type("variant identifier");
  std::string_view name;
  if (!in.read_string(name)) return false;
  if (lookup(name, names, index)) return true;
  return in.fail_after(json::unknown_variant(name, names));
}

}  // namespace

bool scan_tag(std::string_view doc, std::span<const std::string_view> names, std::string_view what,
              TagScan& scan, json::Error& error) {
  json::Reader in(doc);
  auto failed = [&] {
    error = in.take_error();
    return false;
  };
  using Next = json::Reader::Next;
  const int c = in.peek();
  if (c == '{') {
    if (!in.begin_object()) return failed();
    bool first = true;
    bool seen = false;
    for (;;) {
      std::string_view key;
      Next next = in.next_key_only(first, key);
      if (next == Next::fail) return failed();
      if (next == Next::end) break;
      if (key == "type") {
        // The scan goes on after the first "type" so that a second one is caught here. The case
        // readers could not tell, as "type" is a key unknown to them.
        if (seen) {
          in.fail_after(json::duplicate_field("type"));
          return failed();
        }
        seen = true;
        if (!in.take_colon() || !read_name(in, names, scan.index)) return failed();
      } else if (!in.take_colon() || !in.skip_value()) {
        return failed();
      }
    }
    if (!seen) {
      in.fail_after(json::missing_field("type"));
      return failed();
    }
    if (!in.finish()) return failed();
    scan.array = false;
    return true;
  }
  if (c == '[') {
    if (!in.begin_array()) return failed();
    bool first = true;
    Next next = in.next_element(first);
    if (next == Next::fail) return failed();
    if (next == Next::end) {
      in.fail_after(json::invalid_length(0, what));
      return failed();
    }
    if (!read_name(in, names, scan.index)) return failed();
    // The offset just past the name marks where the case's own fields begin. The loop below checks
    // the remaining syntax before the text is cut there.
    const std::size_t after_name = in.offset();
    for (;;) {
      next = in.next_element(first);
      if (next == Next::fail) return failed();
      if (next == Next::end) break;
      if (!in.skip_value()) return failed();
    }
    if (!in.finish()) return failed();
    // The syntax is known to be sound, so what follows the name is a comma or the bracket.
    std::string_view rest = doc.substr(after_name);
    // find_first_not_of gives npos when nothing but blanks is left, and min turns that into the
    // full length, which remove_prefix can take. For ["a", 1, 2] the rest becomes [ 1, 2] and for
    // ["a"] it becomes [].
    rest.remove_prefix(std::min(rest.find_first_not_of(" \t\r\n"), rest.size()));
    if (!rest.empty() && rest.front() == ',') rest.remove_prefix(1);
    // Not assign("["): GCC 12 takes the replace under it for a copy past any object's size.
    scan.rest.clear();
    scan.rest.push_back('[');
    scan.rest.append(rest);
    scan.array = true;
    return true;
  }
  in.invalid_type(what);
  return failed();
}

bool tag_of(const json::Value& v, std::span<const std::string_view> names, std::string_view what,
            std::size_t& index, std::string& error) {
  const json::Value* name = nullptr;
  if (v.is_object()) {
    name = v.find("type");
    if (name == nullptr) {
      error = json::missing_field("type");
      return false;
    }
  } else if (const json::Value::Array* a = v.get_array()) {
    // TaggedCodec::read copies from begin() + 1 after a true return, so an empty array has to fail
    // here.
    if (a->empty()) {
      error = json::invalid_length(0, what);
      return false;
    }
    name = &a->front();
  } else {
    error = json::invalid_type(json::found_text(v), what);
    return false;
  }
  const std::string* s = name->get_string();
  if (s == nullptr) {
    error = json::invalid_type(json::found_text(*name), "variant identifier");
    return false;
  }
  if (lookup(*s, names, index)) return true;
  error = json::unknown_variant(*s, names);
  return false;
}

// A nested reader counts lines and columns from the start of its own piece, so its position would
// mislead in the outer document. Cutting at the last " at line " leaves the same words alone if
// they occur earlier in the message; a message without them comes back unchanged.
std::string without_position(std::string message) {
  std::size_t at = message.rfind(" at line ");
  if (at != std::string::npos) message.resize(at);
  return message;
}

}  // namespace sync_detail

}  // namespace vusk
