// Fuzzes the record readers: no input may crash them, and whatever reads must write and read back
// to the same record through every writer form.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <tuple>

#include "protocol/entities.h"
#include "protocol/json.h"
#include "protocol/record.h"

namespace {

using namespace vusk;

using Records =
    std::tuple<Workspace, WorkspacePermissions, User, OutOfOffice, Member, Channel, ChannelSettings,
               ReadState, Reaction, Attachment, Message, Issue, IssueComment, WorkflowState, Label,
               Favorite, Project, Milestone, ProjectUpdate, UpdateComment, Activity, WikiPage,
               PageFavorite, PageComment, EventGuest, Event, CallParticipant, Call, InboxState,
               NotifyRow, NotifyPrefs, AccessRequest, EntityKind, Role, std::vector<Message>>;

// Aborts instead of using assert, so the check also holds in builds with NDEBUG, and the fuzzer
// sees a failure as a crash.
void expect(bool ok) {
  if (!ok) std::abort();
}

// Input that doesn't read as a T is fine and ends here. The later results are compared with the
// record, not with the input text, which may spell the same record differently.
template <class T>
void round_trip(std::string_view text) {
  auto read = json::from_text<T>(text);
  if (!read) return;

  auto compact = json::from_text<T>(json::to_text(*read));
  expect(compact.has_value() && *compact == *read);

  const json::Value tree = json::to_value(*read);
  auto from_tree = json::from_value<T>(tree);
  expect(from_tree.has_value() && *from_tree == *read);

  // Goes through the tree and then text, a different path from to_text() above.
  auto stored = json::from_text<T>(json::dump(tree));
  expect(stored.has_value() && *stored == *read);
}

void value_round_trip(std::string_view text) {
  auto tree = json::parse(text);
  if (!tree) return;
  const std::string text_of_tree = json::dump(*tree);
  auto again = json::parse(text_of_tree);
  expect(again.has_value() && *again == *tree);
  // The writer's own text is recognised as such, and only it.
  expect(json::is_text_of(*tree, text_of_tree));
  // Holds both ways: other text that parses to the same tree must be refused.
  expect(json::is_text_of(*tree, text) == (text == text_of_tree));
}

// Turns the run-time number into a type: the fold compares it with each index and runs the one
// reader that matches.
template <std::size_t... I>
void dispatch(std::size_t which, std::string_view text, std::index_sequence<I...>) {
  ((which == I ? round_trip<std::tuple_element_t<I, Records>>(text) : void()), ...);
}

}  // namespace

// The first byte picks the reader, the rest is its text. With 35 types, 0 and 36 both give
// Workspace and 35 gives the plain value check. Inserting a type in Records shifts what saved
// inputs test.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  constexpr std::size_t kinds = std::tuple_size_v<Records>;
  const std::size_t which = data[0] % (kinds + 1);
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (which == kinds) {
    value_round_trip(text);
  } else {
    dispatch(which, text, std::make_index_sequence<kinds>{});
  }
  return 0;
}
