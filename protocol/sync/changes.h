#pragma once
// The change log (Change, SyncResponse) and the live websocket's server events (`ServerEvent`, a
// tagged union). The union's codec is implemented in changes.cpp.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "protocol/entity_types.h"
#include "protocol/json.h"
#include "protocol/record.h"
#include "protocol/sync/tagged.h"
#include "protocol/uuid.h"

namespace vusk {

enum class ChangeOp { upsert, delete_ };

template <>
struct json::Describe<ChangeOp> {
  static constexpr std::array<std::string_view, 2> names{"upsert", "delete"};
};

// A change's object as a value tree, with the text it was read from (empty when made here).
// The cache stores that text as it stands whenever it is exactly what the tree is written as
// (json::is_text_of), so a tree changed after reading is still stored as it is now. Compares
// as its tree.
struct ChangeData : json::Value {
  using json::Value::Value;
  ChangeData() = default;
  ChangeData(json::Value v) : json::Value(std::move(v)) {}

  std::string text;
};

template <>
struct json::Codec<ChangeData> {
  static bool read(Reader& in, ChangeData& out) {
    std::string_view text;
    if (!in.read_value(out, text)) return false;
    out.text.assign(text);
    return true;
  }
  static bool read(const Value& in, ChangeData& out, std::string&) {
    out = ChangeData(in);
    return true;
  }
  static void write(const ChangeData& v, std::string& out) {
    json::append_text(static_cast<const Value&>(v), out);
  }
  static Value to_value(const ChangeData& v) { return static_cast<const Value&>(v); }
};

// One entry of a workspace's change log. `data` is the whole object for an upsert (kept untyped
// until a consumer needs the record) and unused for a delete, where it may be null but not absent.
struct Change {
  std::int64_t seq = 0;
  EntityKind entity = EntityKind::workspace;
  Uuid id{};
  ChangeOp op = ChangeOp::upsert;
  ChangeData data{};

  bool operator==(const Change&) const = default;
};

// A page of the log after the sequence number the client asked from.
struct SyncResponse {
  Uuid workspace_id{};
  std::vector<Change> changes{};
  std::int64_t last_seq = 0;
  bool has_more = false;

  bool operator==(const SyncResponse&) const = default;
};

namespace server_event {

// Log entries pushed as they happen; first_seq beyond the stored number plus one is a gap.
struct Changes {
  static constexpr std::string_view kType = "changes";
  Uuid workspace_id{};
  std::int64_t first_seq = 0;
  std::int64_t last_seq = 0;
  std::vector<Change> changes{};
  bool operator==(const Changes&) const = default;
};

// Everyone online in the workspace; replaces the client's set.
struct PresenceSnapshot {
  static constexpr std::string_view kType = "presence_snapshot";
  Uuid workspace_id{};
  std::vector<Uuid> online{};
  bool operator==(const PresenceSnapshot&) const = default;
};

// One person going online or offline.
struct Presence {
  static constexpr std::string_view kType = "presence";
  Uuid workspace_id{};
  Uuid user_id{};
  bool online = false;
  bool operator==(const Presence&) const = default;
};

}  // namespace server_event

// One text frame of the live websocket.
using ServerEvent =
    std::variant<server_event::Changes, server_event::PresenceSnapshot, server_event::Presence>;

template <>
struct json::Describe<Change> {
  using R = Change;
  static constexpr std::string_view name = "Change";
  static constexpr auto fields =
      FieldList{Field{"seq", &R::seq}, Field{"entity", &R::entity}, Field{"id", &R::id},
                Field{"op", &R::op}, Field{"data", &R::data}};
};

template <>
struct json::Describe<SyncResponse> {
  using R = SyncResponse;
  static constexpr std::string_view name = "SyncResponse";
  static constexpr auto fields =
      FieldList{Field{"workspace_id", &R::workspace_id}, Field{"changes", &R::changes},
                Field{"last_seq", &R::last_seq}, Field{"has_more", &R::has_more}};
};

template <>
struct json::Describe<server_event::Changes> {
  using R = server_event::Changes;
  static constexpr std::string_view name = "Changes";
  static constexpr auto fields =
      FieldList{Field{"workspace_id", &R::workspace_id}, Field{"first_seq", &R::first_seq},
                Field{"last_seq", &R::last_seq}, Field{"changes", &R::changes}};
};

template <>
struct json::Describe<server_event::PresenceSnapshot> {
  using R = server_event::PresenceSnapshot;
  static constexpr std::string_view name = "PresenceSnapshot";
  static constexpr auto fields =
      FieldList{Field{"workspace_id", &R::workspace_id}, Field{"online", &R::online}};
};

template <>
struct json::Describe<server_event::Presence> {
  using R = server_event::Presence;
  static constexpr std::string_view name = "Presence";
  static constexpr auto fields =
      FieldList{Field{"workspace_id", &R::workspace_id}, Field{"user_id", &R::user_id},
                Field{"online", &R::online}};
};

// The tagged form: {"type":"presence",...}. Implemented in changes.cpp.
template <>
struct json::Codec<ServerEvent> {
  static constexpr std::string_view name = "ServerEvent";
  static constexpr std::array<std::string_view, std::variant_size_v<ServerEvent>> names =
      sync_detail::case_names_of<ServerEvent>;

  static bool read(Reader& in, ServerEvent& out);
  static bool read(const Value& in, ServerEvent& out, std::string& error);
  static void write(const ServerEvent& v, std::string& out);
  static Value to_value(const ServerEvent& v);
  static bool has_non_finite(const ServerEvent& v);
  // One whole document; errors carry the position in it.
  static bool read_document(std::string_view doc, ServerEvent& out, Error& error);
};

// One whole frame; errors carry the position in the frame.
json::Result<ServerEvent> read_server_event(std::string_view frame);

// The workspace every case names.
const Uuid& workspace_of(const ServerEvent& event);

}  // namespace vusk
