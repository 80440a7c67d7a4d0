#include "localserver/pages.h"

#include <algorithm>
#include <utility>

#include "protocol/json.h"

namespace vusk::local::pages {

namespace {

constexpr std::uint64_t kSync = 0;
constexpr std::uint64_t kAwareness = 1;
constexpr std::uint64_t kQueryAwareness = 3;
constexpr std::uint64_t kStep1 = 0;
constexpr std::uint64_t kStep2 = 1;
constexpr std::uint64_t kUpdate = 2;

// Reads lib0's forms from a frame; any read past the end or an integer beyond 53 bits (what the
// page's numbers hold) spoils the reader for good.
class FrameReader {
 public:
  explicit FrameReader(std::string_view bytes) : rest_(bytes) {}

  std::uint64_t var_uint() {
    std::uint64_t value = 0;
    for (int shift = 0; shift < 56; shift += 7) {
      if (rest_.empty()) return fail();
      const auto byte = static_cast<unsigned char>(rest_.front());
      rest_.remove_prefix(1);
      value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
      if ((byte & 0x80) == 0) return value < (std::uint64_t{1} << 53) ? value : fail();
    }
    return fail();
  }
  std::string_view bytes() {
    const std::uint64_t n = var_uint();
    if (!ok_ || n > rest_.size()) return fail(), std::string_view();
    std::string_view out = rest_.substr(0, n);
    rest_.remove_prefix(n);
    return out;
  }
  std::uint8_t byte() {
    if (rest_.empty()) return static_cast<std::uint8_t>(fail());
    const auto b = static_cast<std::uint8_t>(rest_.front());
    rest_.remove_prefix(1);
    return b;
  }
  void skip(std::size_t n) {
    if (n > rest_.size()) return static_cast<void>(fail());
    rest_.remove_prefix(n);
  }
  // A signed integer: sign and six bits in the first byte, then 7-bit groups.
  void var_int() {
    std::uint8_t b = byte();
    for (int groups = 0; ok_ && (b & 0x80) != 0; ++groups) {
      if (groups == 8) return static_cast<void>(fail());
      b = byte();
    }
  }
  [[nodiscard]] bool ok() const { return ok_; }
  [[nodiscard]] bool done() const { return rest_.empty(); }
  void spoil() { fail(); }

 private:
  std::uint64_t fail() {
    ok_ = false;
    rest_ = {};
    return 0;
  }
  std::string_view rest_;
  bool ok_ = true;
};

void append_bytes(std::string& out, std::string_view bytes) {
  append_var_uint(out, bytes.size());
  out.append(bytes);
}

std::optional<std::vector<Presence>> read_presences(std::string_view update) {
  FrameReader in(update);
  const std::uint64_t count = in.var_uint();
  std::vector<Presence> out;
  for (std::uint64_t i = 0; in.ok() && i < count; ++i) {
    Presence p;
    p.client = in.var_uint();
    p.clock = in.var_uint();
    p.state = std::string(in.bytes());
    out.push_back(std::move(p));
  }
  if (!in.ok() || !in.done()) return std::nullopt;
  return out;
}

// lib0's self-describing values (an item's "any" content), nested at most `depth` deep.
void read_any(FrameReader& in, int depth) {
  if (depth == 0) return in.spoil();
  switch (in.byte()) {
    case 127:  // undefined
    case 126:  // null
    case 121:  // false
    case 120:  // true
      return;
    case 125:
      return in.var_int();
    case 124:
      return in.skip(4);
    case 123:  // a double
    case 122:  // a 64-bit integer
      return in.skip(8);
    case 119:  // text
    case 116:  // bytes
      return static_cast<void>(in.bytes());
    case 118: {  // an object: keys and values
      const std::uint64_t n = in.var_uint();
      for (std::uint64_t i = 0; in.ok() && i < n; ++i) {
        (void)in.bytes();
        read_any(in, depth - 1);
      }
      return;
    }
    case 117: {
      const std::uint64_t n = in.var_uint();
      for (std::uint64_t i = 0; in.ok() && i < n; ++i) read_any(in, depth - 1);
      return;
    }
    default:
      return in.spoil();
  }
}

// JSON text as items carry it; "undefined" stands for a missing value in a list.
void read_json(FrameReader& in, bool undefined_too) {
  const std::string_view text = in.bytes();
  if (in.ok() && !(undefined_too && text == "undefined") && !json::parse(text)) in.spoil();
}

constexpr int kAnyDepth = 64;

// One item's content, by the low five bits of its info byte.
void read_content(FrameReader& in, std::uint8_t ref) {
  switch (ref) {
    case 1:  // deleted: a length
      return static_cast<void>(in.var_uint());
    case 2: {  // JSON values
      const std::uint64_t n = in.var_uint();
      for (std::uint64_t i = 0; in.ok() && i < n; ++i) read_json(in, true);
      return;
    }
    case 3:  // binary
    case 4:  // a string
      return static_cast<void>(in.bytes());
    case 5:  // an embed
      return read_json(in, false);
    case 6:  // a format: its key and value
      (void)in.bytes();
      return read_json(in, false);
    case 7: {  // a type; an element and a hook carry a name
      const std::uint64_t type = in.var_uint();
      if (type > 6) return in.spoil();
      if (type == 3 || type == 5) (void)in.bytes();
      return;
    }
    case 8: {  // values
      const std::uint64_t n = in.var_uint();
      for (std::uint64_t i = 0; in.ok() && i < n; ++i) read_any(in, kAnyDepth);
      return;
    }
    case 9:  // a subdocument: its id and options
      (void)in.bytes();
      return read_any(in, kAnyDepth);
    default:
      return in.spoil();
  }
}

void read_struct(FrameReader& in) {
  const std::uint8_t info = in.byte();
  const std::uint8_t ref = info & 0x1F;
  if (ref == 0 || ref == 10) return static_cast<void>(in.var_uint());  // garbage or a skip
  const auto id = [&] {
    (void)in.var_uint();
    (void)in.var_uint();
  };
  if (info & 0x80) id();  // the left origin
  if (info & 0x40) id();  // the right origin
  if ((info & 0xC0) == 0) {
    // Without origins the item names its parent: a root type's name or an item's id, and maybe
    // the key it sits under.
    if (in.var_uint() == 1) {
      (void)in.bytes();
    } else {
      id();
    }
    if (info & 0x20) (void)in.bytes();
  }
  read_content(in, ref);
}

}  // namespace

bool well_formed_update(std::string_view update) {
  FrameReader in(update);
  const std::uint64_t clients = in.var_uint();
  for (std::uint64_t c = 0; in.ok() && c < clients; ++c) {
    const std::uint64_t structs = in.var_uint();
    (void)in.var_uint();  // the client
    (void)in.var_uint();  // the first clock
    for (std::uint64_t i = 0; in.ok() && i < structs; ++i) read_struct(in);
  }
  // The deletions: per client, runs of a clock and a length.
  const std::uint64_t deleting = in.var_uint();
  for (std::uint64_t c = 0; in.ok() && c < deleting; ++c) {
    (void)in.var_uint();
    const std::uint64_t runs = in.var_uint();
    for (std::uint64_t i = 0; in.ok() && i < runs; ++i) {
      (void)in.var_uint();
      (void)in.var_uint();
    }
  }
  return in.ok() && in.done();
}

void append_var_uint(std::string& out, std::uint64_t value) {
  while (value >= 0x80) {
    out.push_back(static_cast<char>(0x80 | (value & 0x7F)));
    value >>= 7;
  }
  out.push_back(static_cast<char>(value));
}

std::optional<std::vector<Message>> read_frame(std::string_view frame) {
  FrameReader in(frame);
  std::vector<Message> out;
  if (in.done()) return std::nullopt;
  while (in.ok() && !in.done()) {
    Message m;
    const std::uint64_t type = in.var_uint();
    if (type == kSync) {
      const std::uint64_t step = in.var_uint();
      if (step == kStep1) {
        m.kind = Kind::sync_step1;
      } else if (step == kStep2 || step == kUpdate) {
        m.kind = Kind::sync_update;
      } else {
        return std::nullopt;
      }
      m.payload = std::string(in.bytes());
      // An edit others cannot apply would stop the page from opening for all of them.
      if (m.kind == Kind::sync_update && in.ok() && !well_formed_update(m.payload)) {
        return std::nullopt;
      }
    } else if (type == kAwareness) {
      m.kind = Kind::awareness;
      m.payload = std::string(in.bytes());
      if (!in.ok()) return std::nullopt;
      auto presences = read_presences(m.payload);
      if (!presences) return std::nullopt;
      m.presences = std::move(*presences);
    } else if (type == kQueryAwareness) {
      m.kind = Kind::query_awareness;
    } else {
      return std::nullopt;
    }
    if (!in.ok()) return std::nullopt;
    out.push_back(std::move(m));
  }
  if (!in.ok()) return std::nullopt;
  return out;
}

bool empty_update(std::string_view update) { return update == std::string_view("\0\0", 2); }

std::string update_message(std::string_view update) {
  std::string out;
  append_var_uint(out, kSync);
  append_var_uint(out, kUpdate);
  append_bytes(out, update);
  return out;
}

std::string sync_done_message() {
  std::string out;
  append_var_uint(out, kSync);
  append_var_uint(out, kStep2);
  append_bytes(out, std::string_view("\0\0", 2));
  return out;
}

std::string awareness_message(const std::vector<Presence>& presences) {
  std::string inner;
  append_var_uint(inner, presences.size());
  for (const Presence& p : presences) {
    append_var_uint(inner, p.client);
    append_var_uint(inner, p.clock);
    append_bytes(inner, p.state);
  }
  std::string out;
  append_var_uint(out, kAwareness);
  append_bytes(out, inner);
  return out;
}

namespace {

// The [first, end) runs of updates that make one version each, oldest first.
std::vector<std::pair<std::size_t, std::size_t>> version_runs(
    const std::vector<PageUpdate>& updates) {
  std::vector<std::pair<std::size_t, std::size_t>> runs;
  const std::int64_t quiet_micros =
      std::chrono::duration_cast<std::chrono::microseconds>(kVersionQuiet).count();
  for (std::size_t i = 0; i < updates.size(); ++i) {
    if (i == 0 || updates[i].at.unix_micros() - updates[i - 1].at.unix_micros() >= quiet_micros) {
      runs.emplace_back(i, i + 1);
    } else {
      runs.back().second = i + 1;
    }
  }
  return runs;
}

}  // namespace

std::vector<SavedVersion> versions_of(const std::vector<PageUpdate>& updates) {
  std::vector<SavedVersion> out;
  for (const auto& [first, end] : version_runs(updates)) {
    SavedVersion v;
    v.id = updates[first].id;
    v.created_at = updates[first].at;
    v.updated_at = updates[end - 1].at;
    for (std::size_t i = first; i < end; ++i) {
      if (std::ranges::find(v.authors, updates[i].author) == v.authors.end()) {
        v.authors.push_back(updates[i].author);
      }
    }
    v.summary = "edited";
    out.push_back(std::move(v));
  }
  std::ranges::reverse(out);
  return out;
}

std::optional<std::string> version_state(const std::vector<PageUpdate>& updates, Uuid version) {
  for (const auto& [first, end] : version_runs(updates)) {
    if (updates[first].id != version) continue;
    std::string out;
    append_var_uint(out, end);
    for (std::size_t i = 0; i < end; ++i) append_bytes(out, updates[i].bytes);
    return out;
  }
  return std::nullopt;
}

}  // namespace vusk::local::pages
