// protocol/sync/changes.h alone: the change log and the live server events.

#include "protocol/sync/changes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tests/protocol/sync/test_support.h"

namespace vusk {
namespace changes_test {

using namespace sync_test;
using ::testing::EndsWith;
using ::testing::StartsWith;

// ---------------------------------------------------------------------------------------------
// Change log and server events

constexpr std::string_view kLabelChange =
    R"({"seq":7,"entity":"label","id":"11111111-1111-1111-1111-111111111111","op":"upsert","data":{"id":"11111111-1111-1111-1111-111111111111","name":"bug"}})";

// Reads one label change as an object in two key orders, then a deletion in the array form, where
// position replaces the keys.
TEST(ChangeReader, KeyOrderAndUnknownKeysDoNotMatter) {
  auto forward = json::from_text<Change>(kLabelChange);
  // The keys come in reverse, also inside the data, and "extra" holds a nested array that the
  // reader has to skip as a whole.
  auto reversed = json::from_text<Change>(
      R"({"data":{"name":"bug","id":"11111111-1111-1111-1111-111111111111"},"extra":[{"x":1}],"op":"upsert",)"
      R"("id":"11111111-1111-1111-1111-111111111111","entity":"label","seq":7})");
  ASSERT_TRUE(forward) << error_of(forward);
  ASSERT_TRUE(reversed) << error_of(reversed);
  // Equality goes by the parsed content, not by the text kept with the data, which differs between
  // the two.
  EXPECT_EQ(*forward, *reversed);
  EXPECT_EQ(forward->seq, 7);
  EXPECT_EQ(forward->entity, EntityKind::label);
  EXPECT_EQ(forward->op, ChangeOp::upsert);
  EXPECT_EQ(forward->data["name"], json::Value("bug"));
  // Each keeps the text its data arrived in; only the first is the stored form.
  EXPECT_EQ(forward->data.text, R"({"id":"11111111-1111-1111-1111-111111111111","name":"bug"})");
  EXPECT_TRUE(json::is_text_of(forward->data, forward->data.text));
  // The same members with "name" ahead of "id" are equal as a value but are not the text that
  // value is written as.
  EXPECT_FALSE(json::is_text_of(reversed->data, reversed->data.text));

  // The elements stand for seq, entity, id, op and data in that order. The operation is spelled as
  // an object with one key and a null value, which is accepted beside the plain string "delete".
  auto array = json::from_text<Change>(
      R"([8,"issue","22222222-2222-2222-2222-222222222222",{"delete":null},null])");
  ASSERT_TRUE(array) << error_of(array);
  EXPECT_EQ(array->op, ChangeOp::delete_);
  EXPECT_TRUE(array->data.is_null());
}

TEST(ChangeReader, DeleteNeedsDataEvenIfNull) {
  auto with_null = json::from_text<Change>(
      R"({"seq":9,"entity":"message","id":"11111111-1111-1111-1111-111111111111","op":"delete","data":null})");
  ASSERT_TRUE(with_null) << error_of(with_null);
  EXPECT_EQ(with_null->op, ChangeOp::delete_);
  // A missing key is not the same as null. A deletion has nothing to put in the data, yet a reader
  // that filled the gap with null would let a truncated change through as a valid one.
  EXPECT_THAT(
      error_of(json::from_text<Change>(
          R"({"seq":9,"entity":"message","id":"11111111-1111-1111-1111-111111111111","op":"delete"})")),
      StartsWith("missing field `data`"));
  // StartsWith is used because errors from text end with a line and column, which these cases
  // leave open.
  EXPECT_THAT(
      error_of(json::from_text<Change>(
          R"({"seq":9,"entity":"message","id":"11111111-1111-1111-1111-111111111111","op":"remove","data":null})")),
      StartsWith("unknown variant `remove`, expected `upsert` or `delete`"));
}

TEST(SyncResponseReader, Pages) {
  // A page without changes still carries its last_seq, here 12, so the number cannot be derived
  // from the last change in the list.
  auto empty = json::from_bytes<SyncResponse>(bytes(
      R"({"workspace_id":"33333333-3333-3333-3333-333333333333","changes":[],"last_seq":12,"has_more":false})"));
  ASSERT_TRUE(empty) << error_of(empty);
  EXPECT_TRUE(empty->changes.empty());
  EXPECT_EQ(empty->last_seq, 12);
  EXPECT_FALSE(empty->has_more);

  auto page = json::from_bytes<SyncResponse>(
      bytes(std::string(R"({"workspace_id":"33333333-3333-3333-3333-333333333333","changes":[)") +
            std::string(kLabelChange) + R"(],"last_seq":7,"has_more":true})"));
  ASSERT_TRUE(page) << error_of(page);
  ASSERT_EQ(page->changes.size(), 1u);
  // The change inside the page must equal the same text read alone, so nesting may not alter its
  // data.
  EXPECT_EQ(page->changes[0], json::from_text<Change>(kLabelChange).value());
  EXPECT_TRUE(page->has_more);

  // has_more has no default: leaving it out is an error, not a false.
  EXPECT_THAT(
      error_of(json::from_bytes<SyncResponse>(bytes(
          R"({"workspace_id":"33333333-3333-3333-3333-333333333333","changes":[],"last_seq":12})"))),
      StartsWith("missing field `has_more`"));
  // One change of an unknown kind spoils the whole page.
  EXPECT_THAT(
      error_of(json::from_bytes<SyncResponse>(bytes(
          R"({"workspace_id":"33333333-3333-3333-3333-333333333333","changes":[)"
          R"({"seq":1,"entity":"widget","id":"11111111-1111-1111-1111-111111111111","op":"upsert","data":{}}],)"
          R"("last_seq":1,"has_more":false})"))),
      StartsWith("unknown variant `widget`, expected one of `workspace`, `member`, `channel`,"));
}

// The type decides how the other keys are read, yet it may come after them, so the reader cannot
// depend on meeting it first.
TEST(ServerEventReader, TypeFirstOrLast) {
  auto changes = read_server_event(
      std::string(
          R"({"type":"changes","workspace_id":"33333333-3333-3333-3333-333333333333","first_seq":7,"last_seq":7,"changes":[)") +
      std::string(kLabelChange) + "]}");
  ASSERT_TRUE(changes) << error_of(changes);
  // get_if gives null when the event is another alternative; the assertion below has to stop the
  // test before c is used.
  const auto* c = std::get_if<server_event::Changes>(&*changes);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->workspace_id, k3);
  EXPECT_EQ(c->first_seq, 7);
  EXPECT_EQ(c->last_seq, 7);
  ASSERT_EQ(c->changes.size(), 1u);
  EXPECT_EQ(c->changes[0].entity, EntityKind::label);

  // The type is the last key, and white space around the frame is accepted.
  auto presence = read_server_event(
      " {\"workspace_id\":\"33333333-3333-3333-3333-333333333333\",\"user_id\":\"11111111-1111-"
      "1111-1111-111111111111\",\"online\":false,\"type\":\"presence\"}\n");
  ASSERT_TRUE(presence) << error_of(presence);
  // online is left at its default here, and the frame says false, so the comparison also fixes
  // that default.
  EXPECT_EQ(*presence, ServerEvent(server_event::Presence{.workspace_id = k3, .user_id = k1}));
  EXPECT_EQ(workspace_of(*presence), k3);

  // The "type" inside "extra" belongs to an ignored value and must not be taken for the event's
  // own, nor counted as a duplicate.
  auto snapshot = read_server_event(
      R"({"online":["11111111-1111-1111-1111-111111111111","22222222-2222-2222-2222-222222222222"],)"
      R"("type":"presence_snapshot","extra":{"type":"nested"},"workspace_id":"33333333-3333-3333-3333-333333333333"})");
  ASSERT_TRUE(snapshot) << error_of(snapshot);
  EXPECT_EQ(*snapshot,
            ServerEvent(server_event::PresenceSnapshot{.workspace_id = k3, .online = {k1, k2}}));
}

TEST(ServerEventReader, ArrayForm) {
  // The type comes first and the fields follow in order: workspace, user, online.
  auto presence = read_server_event(
      R"(["presence","33333333-3333-3333-3333-333333333333","11111111-1111-1111-1111-111111111111",true])");
  ASSERT_TRUE(presence) << error_of(presence);
  EXPECT_EQ(*presence,
            ServerEvent(server_event::Presence{.workspace_id = k3, .user_id = k1, .online = true}));
  auto snapshot =
      read_server_event(R"([ "presence_snapshot" , "33333333-3333-3333-3333-333333333333",[]])");
  ASSERT_TRUE(snapshot) << error_of(snapshot);
  EXPECT_EQ(*snapshot, ServerEvent(server_event::PresenceSnapshot{.workspace_id = k3}));

  EXPECT_THAT(error_of(read_server_event("[]")), StartsWith("invalid length 0"));
  // The count leaves out the type: two elements were sent, so one of the three fields is present.
  EXPECT_THAT(error_of(read_server_event(R"(["presence","33333333-3333-3333-3333-333333333333"])")),
              StartsWith("invalid length 1, expected struct Presence with 3 elements"));
  EXPECT_THAT(error_of(read_server_event(R"(["presence",)")), StartsWith("EOF while parsing"));
}

TEST(ServerEventReader, RefusesBadFrames) {
  struct Bad {
    std::string_view frame;
    std::string_view error;
  };
  // Each row gives a frame and the start of its error. 9223372036854775808 is 2 to the power 63,
  // one more than a signed 64-bit number holds, and it is tried in both sequence fields. Type
  // names are matched by case, and a repeated key is an error even if both values agree.
  const std::vector<Bad> cases{
      {R"({"type":"presence","workspace_id":"33333333-3333-3333-3333-333333333333","user_id":"11111111-1111-1111-1111-111111111111","online":true,"type":"presence"})",
       "duplicate field `type`"},
      {R"({"workspace_id":"33333333-3333-3333-3333-333333333333","user_id":"11111111-1111-1111-1111-111111111111","online":true})",
       "missing field `type`"},
      {R"({"type":"typing","workspace_id":"33333333-3333-3333-3333-333333333333"})",
       "unknown variant `typing`, expected one of `changes`, `presence_snapshot`, `presence`"},
      {R"({"type":"Presence","workspace_id":"33333333-3333-3333-3333-333333333333"})",
       "unknown variant `Presence`"},
      {R"({"type":5})", "invalid type: integer `5`, expected variant identifier"},
      {R"({"type":"presence","workspace_id":"33333333-3333-3333-3333-333333333333","user_id":"11111111-1111-1111-1111-111111111111"})",
       "missing field `online`"},
      {R"({"type":"presence","workspace_id":"33333333-3333-3333-3333-333333333333","user_id":"11111111-1111-1111-1111-111111111111","online":true,"online":false})",
       "duplicate field `online`"},
      {R"({"type":"changes","workspace_id":"33333333-3333-3333-3333-333333333333","first_seq":9223372036854775808,"last_seq":1,"changes":[]})",
       "invalid value"},
      {R"({"type":"changes","workspace_id":"33333333-3333-3333-3333-333333333333","first_seq":1,"last_seq":9223372036854775808,"changes":[]})",
       "invalid value"},
      // A key repeated inside a nested change still fails, though the frame is looked at
      // whole first.
      {R"({"type":"changes","workspace_id":"33333333-3333-3333-3333-333333333333","first_seq":1,"last_seq":1,"changes":[{"seq":1,"seq":2,"entity":"label","id":"11111111-1111-1111-1111-111111111111","op":"delete","data":null}]})",
       "duplicate field `seq`"},
      {R"({"type":"changes","workspace_id":"33333333-3333-3333-3333-333333333333","first_seq":1,"last_seq":1,"changes":[{"seq":1,"entity":"gadget","id":"11111111-1111-1111-1111-111111111111","op":"delete","data":null}]})",
       "unknown variant `gadget`"},
      {R"({"type":"presence_snapshot","workspace_id":"33333333-3333-3333-3333-333333333333","online":[]} {})",
       "trailing characters"},
      {R"({"type":"presence_snapshot","workspace_id":"33333333-3333-3333-3333-333333333333","online":[],})",
       "trailing comma"},
      {R"("presence")",
       "invalid type: string \"presence\", expected internally tagged enum ServerEvent"},
  };
  for (const Bad& b : cases) {
    EXPECT_THAT(error_of(read_server_event(b.frame)), StartsWith(b.error)) << b.frame;
  }
  // The frame is 19 characters long, so the missing field is reported at the closing brace, where
  // it is known that no more keys will come.
  EXPECT_THAT(error_of(read_server_event(R"({"type":"presence"})")),
              EndsWith("at line 1 column 19"));
}

TEST(ServerEventReader, FromValueTreeAndNested) {
  // Here the frame becomes a generic value first and the event is read from that, so both paths
  // have to agree on the rules for the type.
  auto tree = json::parse(
      R"({"online":true,"user_id":"11111111-1111-1111-1111-111111111111","workspace_id":"33333333-3333-3333-3333-333333333333","type":"presence"})");
  ASSERT_TRUE(tree);
  auto from_tree = json::from_value<ServerEvent>(*tree);
  ASSERT_TRUE(from_tree) << error_of(from_tree);
  EXPECT_EQ(*from_tree,
            ServerEvent(server_event::Presence{.workspace_id = k3, .user_id = k1, .online = true}));

  auto array_tree =
      json::parse(R"(["presence_snapshot","33333333-3333-3333-3333-333333333333",[]])");
  ASSERT_TRUE(array_tree);
  EXPECT_EQ(json::from_value<ServerEvent>(*array_tree).value(),
            ServerEvent(server_event::PresenceSnapshot{.workspace_id = k3}));
  // Compared in full, unlike the cases read from text: a value tree has no line or column to add
  // to the message.
  EXPECT_EQ(error_of(json::from_value<ServerEvent>(json::parse(R"({"online":true})").value())),
            "missing field `type`");

  // Inside a larger document the event is read by the same rules.
  auto list = json::from_text<std::vector<ServerEvent>>(
      R"([{"workspace_id":"33333333-3333-3333-3333-333333333333","online":[],"type":"presence_snapshot"}])");
  ASSERT_TRUE(list) << error_of(list);
  EXPECT_EQ(list->size(), 1u);
  // Read from text again, so the same message now ends with a position.
  EXPECT_THAT(error_of(json::from_text<std::vector<ServerEvent>>(R"([{"online":[]}])")),
              StartsWith("missing field `type` at line 1 column"));
}

}  // namespace changes_test
}  // namespace vusk
