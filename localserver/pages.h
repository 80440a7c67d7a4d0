#pragma once
// The page-editing socket's wire: the editor's sync and awareness messages in lib0's framing
// (unsigned integers in 7-bit groups, byte strings as a length and the bytes), read and written
// here; an update inside is checked to be well formed, not applied. And a page's saved versions,
// made from its stored edits.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "localserver/store.h"

namespace vusk::local::pages {

enum class Kind {
  sync_step1,   // the peer's state: answered with every stored update
  sync_update,  // an edit (a step 2 counts as one)
  awareness,    // who is there
  query_awareness,
};

// One awareness entry: a client, its clock, and its state as JSON text ("null" once it left).
struct Presence {
  std::uint64_t client = 0;
  std::uint64_t clock = 0;
  std::string state;
};

struct Message {
  Kind kind = Kind::sync_update;
  std::string payload;              // the update's bytes, or the awareness update's
  std::vector<Presence> presences;  // of an awareness message
};

// Every message of one binary frame; nothing when any part of it is malformed (the frame is then
// refused whole).
[[nodiscard]] std::optional<std::vector<Message>> read_frame(std::string_view frame);

// Whether the bytes read whole as a document update (version 1 of its encoding): every struct,
// its content and the deletions, with nothing left over.
[[nodiscard]] bool well_formed_update(std::string_view update);

// An update with nothing in it: no structs and no deletions.
[[nodiscard]] bool empty_update(std::string_view update);

[[nodiscard]] std::string update_message(std::string_view update);
// The answer's end: a step 2 carrying an empty update.
[[nodiscard]] std::string sync_done_message();
[[nodiscard]] std::string awareness_message(const std::vector<Presence>& presences);

// A page's versions, newest first: one closes after `quiet` without edits. Authors in the order
// of their first edit; the states are left empty.
constexpr std::chrono::seconds kVersionQuiet{600};
[[nodiscard]] std::vector<SavedVersion> versions_of(const std::vector<PageUpdate>& updates);
// The state of the version with that id: the count, then each update's length and bytes, of
// every update up to its end.
[[nodiscard]] std::optional<std::string> version_state(const std::vector<PageUpdate>& updates,
                                                       Uuid version);

void append_var_uint(std::string& out, std::uint64_t value);

}  // namespace vusk::local::pages
