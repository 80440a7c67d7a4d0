#pragma once
// The messages between the client and the workspace server: mutations and their patch objects,
// the change log and live server events, sign-in and session messages, and the workspace, join,
// member-administration, call and image messages.
//
// Every plain message is a described record, so the json entry points read and write it:
// json::from_bytes<SyncResponse>(body), json::to_text(request), json::from_text<SessionResponse>().
// Readers are lenient (unknown keys skipped, the array form accepted); writers write every key in
// declaration order. Patch objects alone leave keys out. `Mutation` and `ServerEvent` are tagged
// unions whose "type" key names the case.

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "protocol/entities.h"
#include "protocol/json.h"
#include "protocol/record.h"
#include "protocol/time.h"
#include "protocol/uuid.h"

namespace vusk {

// ---------------------------------------------------------------------------------------------
// Patch fields

// One field of a patch object whose key is left out while the field is unset. A Clearable field
// can also be cleared, which writes the key with null.
//
// Note that `.label_ids = {}` value-initialises the field (unset); an empty list needs
// `.label_ids = std::vector<Uuid>{}`.
template <class T, bool kClearable>
class PatchField {
 public:
  PatchField() = default;
  // Implicit, so that a designated initializer sets (`.title = "x"`) or clears
  // (`.assignee_id = std::nullopt`).
  PatchField(T value) : value_(std::move(value)) {}
  template <class U>
  requires(!std::is_same_v<std::remove_cvref_t<U>, T> &&
           !std::is_same_v<std::remove_cvref_t<U>, PatchField> &&
           !std::is_same_v<std::remove_cvref_t<U>, std::nullopt_t> && std::is_constructible_v<T, U>)
      PatchField(U&& value)
      : value_(T(std::forward<U>(value))) {}
  PatchField(std::nullopt_t) requires kClearable : value_(std::optional<T>{}) {}

  [[nodiscard]] bool is_unset() const { return !value_.has_value(); }
  [[nodiscard]] bool is_cleared() const { return value_.has_value() && !value_->has_value(); }
  [[nodiscard]] bool has_value() const { return value_.has_value() && value_->has_value(); }
  // Only when has_value().
  [[nodiscard]] const T& value() const { return **value_; }

  void reset() { value_.reset(); }
  void clear() requires kClearable { value_.emplace(); }

  bool operator==(const PatchField&) const = default;

 private:
  // Outer empty: unset; inner empty: cleared.
  std::optional<std::optional<T>> value_{};
};

// Unset or a value.
template <class T>
using Patch = PatchField<T, false>;
// Unset, cleared or a value.
template <class T>
using Clearable = PatchField<T, true>;

template <class T, bool kClearable>
struct json::Codec<PatchField<T, kClearable>> {
  using P = PatchField<T, kClearable>;

  static bool omit(const P& v) { return v.is_unset(); }

  static bool read(Reader& in, P& out) {
    if constexpr (kClearable) {
      if (in.peek() == 'n') {
        out.clear();
        return in.read_null();
      }
    }
    T value{};
    if (!Codec<T>::read(in, value)) return false;
    out = P(std::move(value));
    return true;
  }
  static bool read(const Value& in, P& out, std::string& error) {
    if constexpr (kClearable) {
      if (in.is_null()) {
        out.clear();
        return true;
      }
    }
    T value{};
    if (!Codec<T>::read(in, value, error)) return false;
    out = P(std::move(value));
    return true;
  }
  static void write(const P& v, std::string& out) {
    if (v.has_value()) {
      Codec<T>::write(v.value(), out);
    } else {
      out.append("null", 4);
    }
  }
  static Value to_value(const P& v) {
    return v.has_value() ? Codec<T>::to_value(v.value()) : Value();
  }
  // A non-finite double goes out as null, which would clear the field or fail to read.
  static bool has_non_finite(const P& v) {
    return v.has_value() && json::has_non_finite(v.value());
  }
};

// ---------------------------------------------------------------------------------------------
// Patch and draft objects

struct ChannelPatch {
  Patch<std::string> description{};
  Clearable<Uuid> project_id{};

  bool operator==(const ChannelPatch&) const = default;
};

struct IssuePatch {
  Patch<std::string> title{};
  Patch<std::string> description{};
  Patch<Uuid> state_id{};
  Patch<Priority> priority{};
  Clearable<Size> size{};
  Clearable<Uuid> assignee_id{};
  Clearable<Date> due_date{};
  Patch<std::vector<Uuid>> label_ids{};  // the whole list
  Patch<Uuid> project_id{};
  Clearable<Uuid> milestone_id{};
  Clearable<Uuid> parent_id{};
  Patch<double> sort_order{};

  bool operator==(const IssuePatch&) const = default;
};

struct ProjectPatch {
  Patch<std::string> name{};
  Patch<std::string> color{};
  Patch<std::string> key{};
  Patch<ProjectStatus> status{};
  Clearable<Uuid> lead_id{};
  Patch<std::vector<Uuid>> member_ids{};
  Clearable<Date> start_date{};
  Clearable<Date> target_date{};
  Patch<std::string> about{};
  Patch<std::vector<Uuid>> label_ids{};

  bool operator==(const ProjectPatch&) const = default;
};

struct MilestonePatch {
  Patch<std::string> name{};
  Clearable<Date> target_date{};
  Patch<double> sort_order{};

  bool operator==(const MilestonePatch&) const = default;
};

struct EventPatch {
  Patch<std::string> title{};
  Patch<EventCalendar> calendar{};
  Patch<DateTime> starts_at{};
  Patch<DateTime> ends_at{};
  Patch<bool> all_day{};
  Patch<bool> busy{};
  Patch<std::vector<Uuid>> guest_ids{};
  Clearable<Uuid> channel_id{};
  Clearable<Uuid> project_id{};
  Patch<std::string> notes{};
  Patch<Repeat> repeat{};
  Clearable<Date> repeat_until{};
  Patch<bool> out_of_office{};

  bool operator==(const EventPatch&) const = default;
};

// Every key written; an unchanged field is null.
struct LabelPatch {
  std::optional<std::string> name{};
  std::optional<std::string> color{};
  std::optional<std::string> description{};

  bool operator==(const LabelPatch&) const = default;
};

// Every key written; an unchanged field is null.
struct StatePatch {
  std::optional<std::string> name{};
  std::optional<std::string> color{};
  std::optional<std::string> description{};
  std::optional<StateKind> kind{};
  std::optional<double> position{};

  bool operator==(const StatePatch&) const = default;
};

// Every key written but avatar_id, which is left out while unset.
struct ProfilePatch {
  std::optional<std::string> full_name{};
  std::optional<std::string> name{};
  std::optional<std::string> time_zone{};
  Clearable<Uuid> avatar_id{};
  std::optional<std::string> phone{};

  bool operator==(const ProfilePatch&) const = default;
};

// Every key written but icon_id, which is left out while unset.
struct WorkspacePatch {
  std::optional<std::string> name{};
  std::optional<std::string> slug{};
  std::optional<bool> members_pick_theme{};
  std::optional<WorkspacePermissions> permissions{};
  std::optional<bool> sign_in_apple{};
  std::optional<bool> sign_in_google{};
  Clearable<Uuid> icon_id{};
  std::optional<std::string> region{};
  std::optional<bool> domain_join{};

  bool operator==(const WorkspacePatch&) const = default;
};

// The whole new event of create_event.
struct EventDraft {
  std::string title{};
  EventCalendar calendar = EventCalendar::mine;
  DateTime starts_at{};
  DateTime ends_at{};
  bool all_day = false;
  bool busy = true;
  std::vector<Uuid> guest_ids{};
  std::optional<Uuid> channel_id{};
  std::optional<Uuid> project_id{};
  std::string notes{};
  Repeat repeat = Repeat::none;
  std::optional<Date> repeat_until{};
  bool out_of_office = false;

  bool operator==(const EventDraft&) const = default;
};

template <>
struct json::Describe<ChannelPatch> {
  using R = ChannelPatch;
  static constexpr std::string_view name = "ChannelPatch";
  static constexpr auto fields = std::tuple{Field{"description", &R::description, Missing::Default},
                                            Field{"project_id", &R::project_id, Missing::Default}};
};

template <>
struct json::Describe<IssuePatch> {
  using R = IssuePatch;
  static constexpr std::string_view name = "IssuePatch";
  static constexpr auto fields =
      std::tuple{Field{"title", &R::title, Missing::Default},
                 Field{"description", &R::description, Missing::Default},
                 Field{"state_id", &R::state_id, Missing::Default},
                 Field{"priority", &R::priority, Missing::Default},
                 Field{"size", &R::size, Missing::Default},
                 Field{"assignee_id", &R::assignee_id, Missing::Default},
                 Field{"due_date", &R::due_date, Missing::Default},
                 Field{"label_ids", &R::label_ids, Missing::Default},
                 Field{"project_id", &R::project_id, Missing::Default},
                 Field{"milestone_id", &R::milestone_id, Missing::Default},
                 Field{"parent_id", &R::parent_id, Missing::Default},
                 Field{"sort_order", &R::sort_order, Missing::Default}};
};

template <>
struct json::Describe<ProjectPatch> {
  using R = ProjectPatch;
  static constexpr std::string_view name = "ProjectPatch";
  static constexpr auto fields = std::tuple{Field{"name", &R::name, Missing::Default},
                                            Field{"color", &R::color, Missing::Default},
                                            Field{"key", &R::key, Missing::Default},
                                            Field{"status", &R::status, Missing::Default},
                                            Field{"lead_id", &R::lead_id, Missing::Default},
                                            Field{"member_ids", &R::member_ids, Missing::Default},
                                            Field{"start_date", &R::start_date, Missing::Default},
                                            Field{"target_date", &R::target_date, Missing::Default},
                                            Field{"about", &R::about, Missing::Default},
                                            Field{"label_ids", &R::label_ids, Missing::Default}};
};

template <>
struct json::Describe<MilestonePatch> {
  using R = MilestonePatch;
  static constexpr std::string_view name = "MilestonePatch";
  static constexpr auto fields = std::tuple{Field{"name", &R::name, Missing::Default},
                                            Field{"target_date", &R::target_date, Missing::Default},
                                            Field{"sort_order", &R::sort_order, Missing::Default}};
};

template <>
struct json::Describe<EventPatch> {
  using R = EventPatch;
  static constexpr std::string_view name = "EventPatch";
  static constexpr auto fields =
      std::tuple{Field{"title", &R::title, Missing::Default},
                 Field{"calendar", &R::calendar, Missing::Default},
                 Field{"starts_at", &R::starts_at, Missing::Default},
                 Field{"ends_at", &R::ends_at, Missing::Default},
                 Field{"all_day", &R::all_day, Missing::Default},
                 Field{"busy", &R::busy, Missing::Default},
                 Field{"guest_ids", &R::guest_ids, Missing::Default},
                 Field{"channel_id", &R::channel_id, Missing::Default},
                 Field{"project_id", &R::project_id, Missing::Default},
                 Field{"notes", &R::notes, Missing::Default},
                 Field{"repeat", &R::repeat, Missing::Default},
                 Field{"repeat_until", &R::repeat_until, Missing::Default},
                 Field{"out_of_office", &R::out_of_office, Missing::Default}};
};

template <>
struct json::Describe<LabelPatch> {
  using R = LabelPatch;
  static constexpr std::string_view name = "LabelPatch";
  static constexpr auto fields = std::tuple{Field{"name", &R::name}, Field{"color", &R::color},
                                            Field{"description", &R::description}};
};

template <>
struct json::Describe<StatePatch> {
  using R = StatePatch;
  static constexpr std::string_view name = "StatePatch";
  static constexpr auto fields = std::tuple{
      Field{"name", &R::name}, Field{"color", &R::color}, Field{"description", &R::description},
      Field{"kind", &R::kind}, Field{"position", &R::position}};
};

template <>
struct json::Describe<ProfilePatch> {
  using R = ProfilePatch;
  static constexpr std::string_view name = "ProfilePatch";
  static constexpr auto fields = std::tuple{
      Field{"full_name", &R::full_name}, Field{"name", &R::name}, Field{"time_zone", &R::time_zone},
      Field{"avatar_id", &R::avatar_id, Missing::Default}, Field{"phone", &R::phone}};
};

template <>
struct json::Describe<WorkspacePatch> {
  using R = WorkspacePatch;
  static constexpr std::string_view name = "WorkspacePatch";
  static constexpr auto fields = std::tuple{Field{"name", &R::name},
                                            Field{"slug", &R::slug},
                                            Field{"members_pick_theme", &R::members_pick_theme},
                                            Field{"permissions", &R::permissions},
                                            Field{"sign_in_apple", &R::sign_in_apple},
                                            Field{"sign_in_google", &R::sign_in_google},
                                            Field{"icon_id", &R::icon_id, Missing::Default},
                                            Field{"region", &R::region},
                                            Field{"domain_join", &R::domain_join}};
};

template <>
struct json::Describe<EventDraft> {
  using R = EventDraft;
  static constexpr std::string_view name = "EventDraft";
  static constexpr auto fields = std::tuple{Field{"title", &R::title},
                                            Field{"calendar", &R::calendar},
                                            Field{"starts_at", &R::starts_at},
                                            Field{"ends_at", &R::ends_at},
                                            Field{"all_day", &R::all_day},
                                            Field{"busy", &R::busy},
                                            Field{"guest_ids", &R::guest_ids},
                                            Field{"channel_id", &R::channel_id},
                                            Field{"project_id", &R::project_id},
                                            Field{"notes", &R::notes},
                                            Field{"repeat", &R::repeat},
                                            Field{"repeat_until", &R::repeat_until},
                                            Field{"out_of_office", &R::out_of_office}};
};

// ---------------------------------------------------------------------------------------------
// Tagged unions
//
// A variant whose cases each name themselves in `static constexpr std::string_view kType`, written
// as one object: "type" first, then the case's fields. Read from the object form ("type" anywhere
// among the keys, exactly once) or the array form (the case name, then the case's fields).

namespace sync_detail {

// Where the case name stands and what is left to read once it is known.
struct TagScan {
  std::size_t index = 0;
  bool array = false;
  std::string rest{};  // array form: the array without its first element
};

// Reads a whole document far enough to find the case name, checking the syntax of the rest.
bool scan_tag(std::string_view doc, std::span<const std::string_view> names, std::string_view what,
              TagScan& scan, json::Error& error);
// The case name of a value tree.
bool tag_of(const json::Value& v, std::span<const std::string_view> names, std::string_view what,
            std::size_t& index, std::string& error);
// A reader's message without its " at line L column C".
std::string without_position(std::string message);

template <class T>
inline constexpr bool is_vector_v = false;
template <class T>
inline constexpr bool is_vector_v<std::vector<T>> = true;

template <class T>
inline constexpr bool is_patch_field_v = false;
template <class T, bool kClearable>
inline constexpr bool is_patch_field_v<PatchField<T, kClearable>> = true;

template <class T>
inline constexpr bool is_variant_v = false;
template <class... Ts>
inline constexpr bool is_variant_v<std::variant<Ts...>> = true;

// Every double, wherever it sits. Unlike json::has_non_finite this counts optional ones too: their
// null would reach the server as "unchanged".
template <class T>
bool any_non_finite(const T& v) {
  if constexpr (std::is_same_v<T, double>) {
    return !std::isfinite(v);
  } else if constexpr (json::is_optional_v<T>) {
    return v.has_value() && any_non_finite(*v);
  } else if constexpr (is_patch_field_v<T>) {
    return v.has_value() && any_non_finite(v.value());
  } else if constexpr (is_vector_v<T>) {
    for (const auto& e : v) {
      if (any_non_finite(e)) return true;
    }
    return false;
  } else if constexpr (is_variant_v<T>) {
    return std::visit([](const auto& c) { return any_non_finite(c); }, v);
  } else if constexpr (json::DescribedRecord<T>) {
    return std::apply([&v](const auto&... f) { return (any_non_finite(v.*(f.member)) || ...); },
                      json::Describe<T>::fields);
  } else {
    return false;
  }
}

template <class C>
constexpr bool has_key(std::string_view key) {
  return std::apply([key](const auto&... f) { return ((f.key == key) || ...); },
                    json::Describe<C>::fields);
}

template <class V, std::size_t I>
bool read_case_text(std::string_view doc, V& out, json::Error& error) {
  json::Reader in(doc);
  auto& c = out.template emplace<I>();
  if (!json::Codec<std::variant_alternative_t<I, V>>::read(in, c) || !in.finish()) {
    error = in.take_error();
    return false;
  }
  return true;
}

template <class V, std::size_t I>
bool read_case_tree(const json::Value& v, V& out, std::string& error) {
  return json::Codec<std::variant_alternative_t<I, V>>::read(v, out.template emplace<I>(), error);
}

template <class V>
using TextReader = bool (*)(std::string_view, V&, json::Error&);
template <class V>
using TreeReader = bool (*)(const json::Value&, V&, std::string&);

template <class V, std::size_t... I>
constexpr std::array<std::string_view, sizeof...(I)> case_names(std::index_sequence<I...>) {
  return {std::variant_alternative_t<I, V>::kType...};
}
template <class V, std::size_t... I>
constexpr std::array<TextReader<V>, sizeof...(I)> text_readers(std::index_sequence<I...>) {
  return {&read_case_text<V, I>...};
}
template <class V, std::size_t... I>
constexpr std::array<TreeReader<V>, sizeof...(I)> tree_readers(std::index_sequence<I...>) {
  return {&read_case_tree<V, I>...};
}
template <class V, std::size_t... I>
constexpr bool cases_have_type_key(std::index_sequence<I...>) {
  return (has_key<std::variant_alternative_t<I, V>>("type") || ...);
}

template <std::size_t N>
constexpr bool distinct(const std::array<std::string_view, N>& names) {
  for (std::size_t i = 0; i < N; ++i) {
    for (std::size_t j = i + 1; j < N; ++j) {
      if (names[i] == names[j]) return false;
    }
  }
  return true;
}

template <class V, class Self>
struct TaggedCodec {
  static constexpr std::size_t N = std::variant_size_v<V>;
  using Indices = std::make_index_sequence<N>;

  static constexpr std::array<std::string_view, N> names = case_names<V>(Indices{});
  static constexpr std::array<TextReader<V>, N> text_readers =
      sync_detail::text_readers<V>(Indices{});
  static constexpr std::array<TreeReader<V>, N> tree_readers =
      sync_detail::tree_readers<V>(Indices{});

  static_assert(distinct(names), "case names must be distinct");
  static_assert(!cases_have_type_key<V>(Indices{}), "no case may have a \"type\" field");

  static std::string what() { return "internally tagged enum " + std::string(Self::name); }

  // One whole document: the case name is found first, then the case is read from the same text,
  // where "type" is a key the case does not know. Reading the text twice, rather than through a
  // value tree, keeps "duplicate field" failures inside nested records.
  static bool read_document(std::string_view doc, V& out, json::Error& error) {
    TagScan scan;
    if (!scan_tag(doc, names, what(), scan, error)) return false;
    return text_readers[scan.index](scan.array ? std::string_view(scan.rest) : doc, out, error);
  }

  static bool read(json::Reader& in, V& out) {
    int c = in.peek();
    if (c != '{' && c != '[') return in.invalid_type(what());
    std::string_view raw{};
    if (!in.raw_value(raw)) return false;
    json::Error error;
    if (!read_document(raw, out, error)) return in.fail_after(without_position(error.message));
    return true;
  }

  static bool read(const json::Value& in, V& out, std::string& error) {
    std::size_t index = 0;
    if (!tag_of(in, names, what(), index, error)) return false;
    if (const json::Value::Array* a = in.get_array()) {
      json::Value rest(json::Value::Array(a->begin() + 1, a->end()));
      return tree_readers[index](rest, out, error);
    }
    return tree_readers[index](in, out, error);
  }

  static void write(const V& v, std::string& out) {
    out.append("{\"type\":");
    json::write_string(names[v.index()], out);
    std::size_t at = out.size();
    std::visit([&out](const auto& c) { json::append_text(c, out); }, v);
    // The case wrote its own object; join its fields onto ours.
    if (out[at + 1] == '}') {
      out.erase(at, 1);
    } else {
      out[at] = ',';
    }
  }

  static json::Value to_value(const V& v) {
    json::Value o = std::visit([](const auto& c) { return json::to_value(c); }, v);
    o["type"] = json::Value(names[v.index()]);
    return o;
  }

  static bool has_non_finite(const V& v) { return any_non_finite(v); }
};

}  // namespace sync_detail

// ---------------------------------------------------------------------------------------------
// Mutations
//
// One struct per operation, in declaration order; kType is the operation's name on the wire and
// the fields are written in the order they are declared. In the create operations `id` is the new
// object's id, made on the device (Uuid::new_v7); elsewhere it names an existing object.

namespace ops {

struct CreateChannel {
  static constexpr std::string_view kType = "create_channel";
  Uuid id{};
  std::string name{};
  bool is_private = false;
  std::vector<Uuid> member_ids{};
  std::string description{};
  std::optional<Uuid> project_id{};
  bool operator==(const CreateChannel&) const = default;
};

struct UpdateChannel {
  static constexpr std::string_view kType = "update_channel";
  Uuid id{};
  ChannelPatch patch{};
  bool operator==(const UpdateChannel&) const = default;
};

struct CreateDirect {
  static constexpr std::string_view kType = "create_direct";
  Uuid id{};
  std::vector<Uuid> member_ids{};
  bool operator==(const CreateDirect&) const = default;
};

struct AddChannelMembers {
  static constexpr std::string_view kType = "add_channel_members";
  Uuid channel_id{};
  std::vector<Uuid> user_ids{};
  bool operator==(const AddChannelMembers&) const = default;
};

struct LeaveChannel {
  static constexpr std::string_view kType = "leave_channel";
  Uuid channel_id{};
  bool operator==(const LeaveChannel&) const = default;
};

struct RemoveChannelMember {
  static constexpr std::string_view kType = "remove_channel_member";
  Uuid channel_id{};
  Uuid user_id{};
  bool operator==(const RemoveChannelMember&) const = default;
};

struct CreateProject {
  static constexpr std::string_view kType = "create_project";
  Uuid id{};
  std::string name{};
  std::optional<std::string> key{};
  std::string color{};
  bool operator==(const CreateProject&) const = default;
};

struct ToggleFavorite {
  static constexpr std::string_view kType = "toggle_favorite";
  Uuid project_id{};
  bool operator==(const ToggleFavorite&) const = default;
};

struct CreateWikiPage {
  static constexpr std::string_view kType = "create_wiki_page";
  Uuid id{};
  std::optional<Uuid> parent_id{};
  std::string title{};
  PageKind kind = PageKind::page;
  std::optional<Uuid> project_id{};
  bool private_ = false;  // "private"
  bool operator==(const CreateWikiPage&) const = default;
};

struct MoveWikiPage {
  static constexpr std::string_view kType = "move_wiki_page";
  Uuid id{};
  std::optional<Uuid> parent_id{};
  std::optional<Uuid> project_id{};
  std::optional<std::int32_t> sort_order{};
  bool operator==(const MoveWikiPage&) const = default;
};

struct TrashWikiPage {
  static constexpr std::string_view kType = "trash_wiki_page";
  Uuid id{};
  bool trashed = false;
  bool operator==(const TrashWikiPage&) const = default;
};

struct DeleteWikiPages {
  static constexpr std::string_view kType = "delete_wiki_pages";
  std::vector<Uuid> ids{};
  bool operator==(const DeleteWikiPages&) const = default;
};

struct TogglePageFavorite {
  static constexpr std::string_view kType = "toggle_page_favorite";
  Uuid page_id{};
  bool operator==(const TogglePageFavorite&) const = default;
};

struct SetInboxState {
  static constexpr std::string_view kType = "set_inbox_state";
  InboxState state{};
  bool operator==(const SetInboxState&) const = default;
};

struct AddIssueComment {
  static constexpr std::string_view kType = "add_issue_comment";
  Uuid id{};
  Uuid issue_id{};
  std::optional<Uuid> parent_id{};
  std::string body{};
  bool operator==(const AddIssueComment&) const = default;
};

struct EditIssueComment {
  static constexpr std::string_view kType = "edit_issue_comment";
  Uuid id{};
  std::string body{};
  bool operator==(const EditIssueComment&) const = default;
};

struct DeleteIssueComment {
  static constexpr std::string_view kType = "delete_issue_comment";
  Uuid id{};
  bool operator==(const DeleteIssueComment&) const = default;
};

struct AddUpdateComment {
  static constexpr std::string_view kType = "add_update_comment";
  Uuid id{};
  Uuid update_id{};
  std::optional<Uuid> parent_id{};
  std::string body{};
  bool operator==(const AddUpdateComment&) const = default;
};

struct EditUpdateComment {
  static constexpr std::string_view kType = "edit_update_comment";
  Uuid id{};
  std::string body{};
  bool operator==(const EditUpdateComment&) const = default;
};

struct DeleteUpdateComment {
  static constexpr std::string_view kType = "delete_update_comment";
  Uuid id{};
  bool operator==(const DeleteUpdateComment&) const = default;
};

struct SetPageAccess {
  static constexpr std::string_view kType = "set_page_access";
  Uuid page_id{};
  bool restricted = false;
  std::vector<Uuid> user_ids{};
  bool operator==(const SetPageAccess&) const = default;
};

struct AddPageComment {
  static constexpr std::string_view kType = "add_page_comment";
  Uuid id{};
  Uuid page_id{};
  std::optional<Uuid> thread_id{};
  std::string body{};
  std::string quote{};
  bool operator==(const AddPageComment&) const = default;
};

struct ResolvePageComment {
  static constexpr std::string_view kType = "resolve_page_comment";
  Uuid id{};
  bool resolved = false;
  bool operator==(const ResolvePageComment&) const = default;
};

struct EditPageComment {
  static constexpr std::string_view kType = "edit_page_comment";
  Uuid id{};
  std::string body{};
  bool operator==(const EditPageComment&) const = default;
};

struct DeletePageComment {
  static constexpr std::string_view kType = "delete_page_comment";
  Uuid id{};
  bool operator==(const DeletePageComment&) const = default;
};

// One operation for every kind of named object.
struct Rename {
  static constexpr std::string_view kType = "rename";
  EntityKind entity = EntityKind::workspace;
  Uuid id{};
  std::string name{};
  bool operator==(const Rename&) const = default;
};

// No code clears the workspace's theme.
struct SetWorkspaceTheme {
  static constexpr std::string_view kType = "set_workspace_theme";
  std::optional<std::string> theme_code{};
  bool operator==(const SetWorkspaceTheme&) const = default;
};

struct UpdateWorkspace {
  static constexpr std::string_view kType = "update_workspace";
  WorkspacePatch patch{};
  bool operator==(const UpdateWorkspace&) const = default;
};

struct UpdateProfile {
  static constexpr std::string_view kType = "update_profile";
  ProfilePatch patch{};
  bool operator==(const UpdateProfile&) const = default;
};

struct SetSetup {
  static constexpr std::string_view kType = "set_setup";
  std::optional<std::uint8_t> step{};
  std::vector<std::string> skipped{};
  bool dismissed = false;
  bool operator==(const SetSetup&) const = default;
};

struct SendMessage {
  static constexpr std::string_view kType = "send_message";
  Uuid id{};
  Uuid channel_id{};
  std::optional<Uuid> parent_id{};  // the thread's first message; none in the channel itself
  std::string body{};
  std::vector<Uuid> attachments{};  // file ids
  bool operator==(const SendMessage&) const = default;
};

struct EditMessage {
  static constexpr std::string_view kType = "edit_message";
  Uuid id{};
  std::string body{};
  bool operator==(const EditMessage&) const = default;
};

struct DeleteMessage {
  static constexpr std::string_view kType = "delete_message";
  Uuid id{};
  bool operator==(const DeleteMessage&) const = default;
};

struct ToggleReaction {
  static constexpr std::string_view kType = "toggle_reaction";
  Uuid message_id{};
  std::string emoji{};
  bool operator==(const ToggleReaction&) const = default;
};

struct TogglePin {
  static constexpr std::string_view kType = "toggle_pin";
  Uuid message_id{};
  bool operator==(const TogglePin&) const = default;
};

struct SetStatus {
  static constexpr std::string_view kType = "set_status";
  std::optional<std::string> emoji{};
  std::optional<std::string> text{};
  std::optional<DateTime> clear_at{};
  bool pause = false;
  bool operator==(const SetStatus&) const = default;
};

struct MarkRead {
  static constexpr std::string_view kType = "mark_read";
  Uuid channel_id{};
  Uuid message_id{};
  bool operator==(const MarkRead&) const = default;
};

// No period ends the person's out-of-office.
struct SetOutOfOffice {
  static constexpr std::string_view kType = "set_out_of_office";
  std::optional<OutOfOffice> ooo{};
  bool operator==(const SetOutOfOffice&) const = default;
};

struct SetNotifyPrefs {
  static constexpr std::string_view kType = "set_notify_prefs";
  std::vector<NotifyRow> rows{};
  bool quiet = false;
  std::string quiet_schedule{};
  std::string digest{};
  bool operator==(const SetNotifyPrefs&) const = default;
};

struct SetChannelSettings {
  static constexpr std::string_view kType = "set_channel_settings";
  Uuid channel_id{};
  std::optional<NotifyLevel> level{};
  bool muted = false;
  bool operator==(const SetChannelSettings&) const = default;
};

// The invite operations send no name: it stays "".
struct InviteMember {
  static constexpr std::string_view kType = "invite_member";
  std::string email{};
  std::string name{};
  Role role = Role::member;
  std::vector<Uuid> channel_ids{};
  std::vector<Uuid> project_ids{};
  std::vector<Uuid> page_ids{};
  std::string note{};
  bool operator==(const InviteMember&) const = default;
};

struct ChangeRole {
  static constexpr std::string_view kType = "change_role";
  Uuid user_id{};
  Role role = Role::member;
  bool operator==(const ChangeRole&) const = default;
};

struct RemoveMember {
  static constexpr std::string_view kType = "remove_member";
  Uuid user_id{};
  bool operator==(const RemoveMember&) const = default;
};

struct RevokeInvite {
  static constexpr std::string_view kType = "revoke_invite";
  Uuid invite_id{};
  bool operator==(const RevokeInvite&) const = default;
};

struct ResendInvite {
  static constexpr std::string_view kType = "resend_invite";
  Uuid invite_id{};
  bool operator==(const ResendInvite&) const = default;
};

struct SetJoinLink {
  static constexpr std::string_view kType = "set_join_link";
  bool enabled = false;
  bool reset = false;
  bool operator==(const SetJoinLink&) const = default;
};

// target_kind is "project", "channel" or "page".
struct AskAdmin {
  static constexpr std::string_view kType = "ask_admin";
  Uuid id{};
  std::string email{};
  std::string target_kind{};
  Uuid target_id{};
  bool operator==(const AskAdmin&) const = default;
};

// outcome is "invited" when the requester is invited, "declined" otherwise.
struct ResolveAccessRequest {
  static constexpr std::string_view kType = "resolve_access_request";
  Uuid id{};
  std::string outcome{};
  bool operator==(const ResolveAccessRequest&) const = default;
};

struct CreateIssue {
  static constexpr std::string_view kType = "create_issue";
  Uuid id{};
  Uuid project_id{};
  std::string title{};
  std::string description{};
  std::optional<Uuid> state_id{};
  Priority priority = Priority::none;
  std::optional<Size> size{};
  std::optional<Uuid> assignee_id{};
  std::optional<Date> due_date{};
  std::vector<Uuid> label_ids{};
  std::optional<Uuid> milestone_id{};
  std::optional<Uuid> parent_id{};
  bool operator==(const CreateIssue&) const = default;
};

struct UpdateIssue {
  static constexpr std::string_view kType = "update_issue";
  Uuid id{};
  IssuePatch patch{};
  bool operator==(const UpdateIssue&) const = default;
};

struct DeleteIssue {
  static constexpr std::string_view kType = "delete_issue";
  Uuid id{};
  bool operator==(const DeleteIssue&) const = default;
};

struct CreateLabel {
  static constexpr std::string_view kType = "create_label";
  Uuid id{};
  std::string name{};
  std::string color{};
  std::string description{};
  bool operator==(const CreateLabel&) const = default;
};

struct UpdateLabel {
  static constexpr std::string_view kType = "update_label";
  Uuid id{};
  LabelPatch patch{};
  bool operator==(const UpdateLabel&) const = default;
};

struct DeleteLabel {
  static constexpr std::string_view kType = "delete_label";
  Uuid id{};
  bool operator==(const DeleteLabel&) const = default;
};

struct CreateState {
  static constexpr std::string_view kType = "create_state";
  Uuid id{};
  std::string name{};
  StateKind kind = StateKind::backlog;
  std::string color{};
  std::string description{};
  bool operator==(const CreateState&) const = default;
};

struct UpdateState {
  static constexpr std::string_view kType = "update_state";
  Uuid id{};
  StatePatch patch{};
  bool operator==(const UpdateState&) const = default;
};

// move_to takes over the deleted status's tasks.
struct DeleteState {
  static constexpr std::string_view kType = "delete_state";
  Uuid id{};
  Uuid move_to{};
  bool operator==(const DeleteState&) const = default;
};

struct TransferOwnership {
  static constexpr std::string_view kType = "transfer_ownership";
  Uuid user_id{};
  bool operator==(const TransferOwnership&) const = default;
};

struct DeleteWorkspace {
  static constexpr std::string_view kType = "delete_workspace";
  bool operator==(const DeleteWorkspace&) const = default;
};

struct UpdateProject {
  static constexpr std::string_view kType = "update_project";
  Uuid id{};
  ProjectPatch patch{};
  bool operator==(const UpdateProject&) const = default;
};

struct CreateMilestone {
  static constexpr std::string_view kType = "create_milestone";
  Uuid id{};
  Uuid project_id{};
  std::string name{};
  std::optional<Date> target_date{};
  bool operator==(const CreateMilestone&) const = default;
};

struct UpdateMilestone {
  static constexpr std::string_view kType = "update_milestone";
  Uuid id{};
  MilestonePatch patch{};
  bool operator==(const UpdateMilestone&) const = default;
};

struct DeleteMilestone {
  static constexpr std::string_view kType = "delete_milestone";
  Uuid id{};
  bool operator==(const DeleteMilestone&) const = default;
};

struct PostProjectUpdate {
  static constexpr std::string_view kType = "post_project_update";
  Uuid id{};
  Uuid project_id{};
  std::string body{};
  Health health = Health::on_track;
  bool operator==(const PostProjectUpdate&) const = default;
};

struct DeleteProjectUpdate {
  static constexpr std::string_view kType = "delete_project_update";
  Uuid id{};
  bool operator==(const DeleteProjectUpdate&) const = default;
};

struct CreateEvent {
  static constexpr std::string_view kType = "create_event";
  Uuid id{};
  EventDraft draft{};
  bool operator==(const CreateEvent&) const = default;
};

struct UpdateEvent {
  static constexpr std::string_view kType = "update_event";
  Uuid id{};
  EventPatch patch{};
  bool operator==(const UpdateEvent&) const = default;
};

struct DeleteEvent {
  static constexpr std::string_view kType = "delete_event";
  Uuid id{};
  bool operator==(const DeleteEvent&) const = default;
};

struct RespondToEvent {
  static constexpr std::string_view kType = "respond_to_event";
  Uuid id{};
  Rsvp response = Rsvp::yes;
  bool operator==(const RespondToEvent&) const = default;
};

}  // namespace ops

// Each operation's keys, in the order they are written.
#define VUSK_OP_FIELDS(Op, ...)                             \
  template <>                                               \
  struct json::Describe<ops::Op> {                          \
    using R = ops::Op;                                      \
    static constexpr std::string_view name = #Op;           \
    static constexpr auto fields = std::tuple{__VA_ARGS__}; \
  };
// clang-format off
#define VUSK_F(key) Field{#key, &R::key}
// clang-format on

VUSK_OP_FIELDS(CreateChannel, VUSK_F(id), VUSK_F(name), VUSK_F(is_private), VUSK_F(member_ids),
               VUSK_F(description), VUSK_F(project_id))
VUSK_OP_FIELDS(UpdateChannel, VUSK_F(id), VUSK_F(patch))
VUSK_OP_FIELDS(CreateDirect, VUSK_F(id), VUSK_F(member_ids))
VUSK_OP_FIELDS(AddChannelMembers, VUSK_F(channel_id), VUSK_F(user_ids))
VUSK_OP_FIELDS(LeaveChannel, VUSK_F(channel_id))
VUSK_OP_FIELDS(RemoveChannelMember, VUSK_F(channel_id), VUSK_F(user_id))
VUSK_OP_FIELDS(CreateProject, VUSK_F(id), VUSK_F(name), VUSK_F(key), VUSK_F(color))
VUSK_OP_FIELDS(ToggleFavorite, VUSK_F(project_id))
VUSK_OP_FIELDS(CreateWikiPage, VUSK_F(id), VUSK_F(parent_id), VUSK_F(title), VUSK_F(kind),
               VUSK_F(project_id), Field{"private", &R::private_})
VUSK_OP_FIELDS(MoveWikiPage, VUSK_F(id), VUSK_F(parent_id), VUSK_F(project_id), VUSK_F(sort_order))
VUSK_OP_FIELDS(TrashWikiPage, VUSK_F(id), VUSK_F(trashed))
VUSK_OP_FIELDS(DeleteWikiPages, VUSK_F(ids))
VUSK_OP_FIELDS(TogglePageFavorite, VUSK_F(page_id))
VUSK_OP_FIELDS(SetInboxState, VUSK_F(state))
VUSK_OP_FIELDS(AddIssueComment, VUSK_F(id), VUSK_F(issue_id), VUSK_F(parent_id), VUSK_F(body))
VUSK_OP_FIELDS(EditIssueComment, VUSK_F(id), VUSK_F(body))
VUSK_OP_FIELDS(DeleteIssueComment, VUSK_F(id))
VUSK_OP_FIELDS(AddUpdateComment, VUSK_F(id), VUSK_F(update_id), VUSK_F(parent_id), VUSK_F(body))
VUSK_OP_FIELDS(EditUpdateComment, VUSK_F(id), VUSK_F(body))
VUSK_OP_FIELDS(DeleteUpdateComment, VUSK_F(id))
VUSK_OP_FIELDS(SetPageAccess, VUSK_F(page_id), VUSK_F(restricted), VUSK_F(user_ids))
VUSK_OP_FIELDS(AddPageComment, VUSK_F(id), VUSK_F(page_id), VUSK_F(thread_id), VUSK_F(body),
               VUSK_F(quote))
VUSK_OP_FIELDS(ResolvePageComment, VUSK_F(id), VUSK_F(resolved))
VUSK_OP_FIELDS(EditPageComment, VUSK_F(id), VUSK_F(body))
VUSK_OP_FIELDS(DeletePageComment, VUSK_F(id))
VUSK_OP_FIELDS(Rename, VUSK_F(entity), VUSK_F(id), VUSK_F(name))
VUSK_OP_FIELDS(SetWorkspaceTheme, VUSK_F(theme_code))
VUSK_OP_FIELDS(UpdateWorkspace, VUSK_F(patch))
VUSK_OP_FIELDS(UpdateProfile, VUSK_F(patch))
VUSK_OP_FIELDS(SetSetup, VUSK_F(step), VUSK_F(skipped), VUSK_F(dismissed))
VUSK_OP_FIELDS(SendMessage, VUSK_F(id), VUSK_F(channel_id), VUSK_F(parent_id), VUSK_F(body),
               VUSK_F(attachments))
VUSK_OP_FIELDS(EditMessage, VUSK_F(id), VUSK_F(body))
VUSK_OP_FIELDS(DeleteMessage, VUSK_F(id))
VUSK_OP_FIELDS(ToggleReaction, VUSK_F(message_id), VUSK_F(emoji))
VUSK_OP_FIELDS(TogglePin, VUSK_F(message_id))
VUSK_OP_FIELDS(SetStatus, VUSK_F(emoji), VUSK_F(text), VUSK_F(clear_at), VUSK_F(pause))
VUSK_OP_FIELDS(MarkRead, VUSK_F(channel_id), VUSK_F(message_id))
VUSK_OP_FIELDS(SetOutOfOffice, VUSK_F(ooo))
VUSK_OP_FIELDS(SetNotifyPrefs, VUSK_F(rows), VUSK_F(quiet), VUSK_F(quiet_schedule), VUSK_F(digest))
VUSK_OP_FIELDS(SetChannelSettings, VUSK_F(channel_id), VUSK_F(level), VUSK_F(muted))
VUSK_OP_FIELDS(InviteMember, VUSK_F(email), VUSK_F(name), VUSK_F(role), VUSK_F(channel_ids),
               VUSK_F(project_ids), VUSK_F(page_ids), VUSK_F(note))
VUSK_OP_FIELDS(ChangeRole, VUSK_F(user_id), VUSK_F(role))
VUSK_OP_FIELDS(RemoveMember, VUSK_F(user_id))
VUSK_OP_FIELDS(RevokeInvite, VUSK_F(invite_id))
VUSK_OP_FIELDS(ResendInvite, VUSK_F(invite_id))
VUSK_OP_FIELDS(SetJoinLink, VUSK_F(enabled), VUSK_F(reset))
VUSK_OP_FIELDS(AskAdmin, VUSK_F(id), VUSK_F(email), VUSK_F(target_kind), VUSK_F(target_id))
VUSK_OP_FIELDS(ResolveAccessRequest, VUSK_F(id), VUSK_F(outcome))
VUSK_OP_FIELDS(CreateIssue, VUSK_F(id), VUSK_F(project_id), VUSK_F(title), VUSK_F(description),
               VUSK_F(state_id), VUSK_F(priority), VUSK_F(size), VUSK_F(assignee_id),
               VUSK_F(due_date), VUSK_F(label_ids), VUSK_F(milestone_id), VUSK_F(parent_id))
VUSK_OP_FIELDS(UpdateIssue, VUSK_F(id), VUSK_F(patch))
VUSK_OP_FIELDS(DeleteIssue, VUSK_F(id))
VUSK_OP_FIELDS(CreateLabel, VUSK_F(id), VUSK_F(name), VUSK_F(color), VUSK_F(description))
VUSK_OP_FIELDS(UpdateLabel, VUSK_F(id), VUSK_F(patch))
VUSK_OP_FIELDS(DeleteLabel, VUSK_F(id))
VUSK_OP_FIELDS(CreateState, VUSK_F(id), VUSK_F(name), VUSK_F(kind), VUSK_F(color),
               VUSK_F(description))
VUSK_OP_FIELDS(UpdateState, VUSK_F(id), VUSK_F(patch))
VUSK_OP_FIELDS(DeleteState, VUSK_F(id), VUSK_F(move_to))
VUSK_OP_FIELDS(TransferOwnership, VUSK_F(user_id))
VUSK_OP_FIELDS(DeleteWorkspace)
VUSK_OP_FIELDS(UpdateProject, VUSK_F(id), VUSK_F(patch))
VUSK_OP_FIELDS(CreateMilestone, VUSK_F(id), VUSK_F(project_id), VUSK_F(name), VUSK_F(target_date))
VUSK_OP_FIELDS(UpdateMilestone, VUSK_F(id), VUSK_F(patch))
VUSK_OP_FIELDS(DeleteMilestone, VUSK_F(id))
VUSK_OP_FIELDS(PostProjectUpdate, VUSK_F(id), VUSK_F(project_id), VUSK_F(body), VUSK_F(health))
VUSK_OP_FIELDS(DeleteProjectUpdate, VUSK_F(id))
VUSK_OP_FIELDS(CreateEvent, VUSK_F(id), VUSK_F(draft))
VUSK_OP_FIELDS(UpdateEvent, VUSK_F(id), VUSK_F(patch))
VUSK_OP_FIELDS(DeleteEvent, VUSK_F(id))
VUSK_OP_FIELDS(RespondToEvent, VUSK_F(id), VUSK_F(response))

#undef VUSK_F
#undef VUSK_OP_FIELDS

// One write operation. Any ops:: struct converts to it: Mutation{ops::TogglePin{.message_id = m}}.
using Mutation = std::variant<
    ops::CreateChannel, ops::UpdateChannel, ops::CreateDirect, ops::AddChannelMembers,
    ops::LeaveChannel, ops::RemoveChannelMember, ops::CreateProject, ops::ToggleFavorite,
    ops::CreateWikiPage, ops::MoveWikiPage, ops::TrashWikiPage, ops::DeleteWikiPages,
    ops::TogglePageFavorite, ops::SetInboxState, ops::AddIssueComment, ops::EditIssueComment,
    ops::DeleteIssueComment, ops::AddUpdateComment, ops::EditUpdateComment,
    ops::DeleteUpdateComment, ops::SetPageAccess, ops::AddPageComment, ops::ResolvePageComment,
    ops::EditPageComment, ops::DeletePageComment, ops::Rename, ops::SetWorkspaceTheme,
    ops::UpdateWorkspace, ops::UpdateProfile, ops::SetSetup, ops::SendMessage, ops::EditMessage,
    ops::DeleteMessage, ops::ToggleReaction, ops::TogglePin, ops::SetStatus, ops::MarkRead,
    ops::SetOutOfOffice, ops::SetNotifyPrefs, ops::SetChannelSettings, ops::InviteMember,
    ops::ChangeRole, ops::RemoveMember, ops::RevokeInvite, ops::ResendInvite, ops::SetJoinLink,
    ops::AskAdmin, ops::ResolveAccessRequest, ops::CreateIssue, ops::UpdateIssue, ops::DeleteIssue,
    ops::CreateLabel, ops::UpdateLabel, ops::DeleteLabel, ops::CreateState, ops::UpdateState,
    ops::DeleteState, ops::TransferOwnership, ops::DeleteWorkspace, ops::UpdateProject,
    ops::CreateMilestone, ops::UpdateMilestone, ops::DeleteMilestone, ops::PostProjectUpdate,
    ops::DeleteProjectUpdate, ops::CreateEvent, ops::UpdateEvent, ops::DeleteEvent,
    ops::RespondToEvent>;

inline constexpr std::size_t kMutationCount = std::variant_size_v<Mutation>;
static_assert(kMutationCount == 69);

// The body of POST /v1/mutations: mutations of one workspace, in the caller's order.
struct MutationRequest {
  Uuid workspace_id{};
  std::vector<Mutation> mutations{};

  bool operator==(const MutationRequest&) const = default;
};

struct MutationResponse {
  std::int64_t last_seq = 0;

  bool operator==(const MutationResponse&) const = default;
};

template <>
struct json::Codec<Mutation> : sync_detail::TaggedCodec<Mutation, json::Codec<Mutation>> {
  static constexpr std::string_view name = "Mutation";
};

// Every operation's name, in declaration order.
inline constexpr const std::array<std::string_view, kMutationCount>& kMutationTypes =
    json::Codec<Mutation>::names;

inline std::string_view mutation_type(const Mutation& m) { return kMutationTypes[m.index()]; }

// Whether a double anywhere in the operations is not finite. Writers put null in its place, which
// the server would take for "unchanged" or "cleared"; callers refuse such a request instead.
// json::has_non_finite gives the same answer for these types.
inline bool has_non_finite(const Mutation& m) { return sync_detail::any_non_finite(m); }
inline bool has_non_finite(const MutationRequest& request) {
  return sync_detail::any_non_finite(request.mutations);
}

template <>
struct json::Describe<MutationRequest> {
  using R = MutationRequest;
  static constexpr std::string_view name = "MutationRequest";
  static constexpr auto fields =
      std::tuple{Field{"workspace_id", &R::workspace_id}, Field{"mutations", &R::mutations}};
};

template <>
struct json::Describe<MutationResponse> {
  using R = MutationResponse;
  static constexpr std::string_view name = "MutationResponse";
  static constexpr auto fields = std::tuple{Field{"last_seq", &R::last_seq}};
};

// ---------------------------------------------------------------------------------------------
// Change log and server events

enum class ChangeOp { upsert, delete_ };

template <>
struct json::Describe<ChangeOp> {
  static constexpr std::array<std::string_view, 2> names{"upsert", "delete"};
};

// One entry of a workspace's change log. `data` is the whole object for an upsert (kept untyped
// until a consumer needs the record) and unused for a delete, where it may be null but not absent.
struct Change {
  std::int64_t seq = 0;
  EntityKind entity = EntityKind::workspace;
  Uuid id{};
  ChangeOp op = ChangeOp::upsert;
  json::Value data{};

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
      std::tuple{Field{"seq", &R::seq}, Field{"entity", &R::entity}, Field{"id", &R::id},
                 Field{"op", &R::op}, Field{"data", &R::data}};
};

template <>
struct json::Describe<SyncResponse> {
  using R = SyncResponse;
  static constexpr std::string_view name = "SyncResponse";
  static constexpr auto fields =
      std::tuple{Field{"workspace_id", &R::workspace_id}, Field{"changes", &R::changes},
                 Field{"last_seq", &R::last_seq}, Field{"has_more", &R::has_more}};
};

template <>
struct json::Describe<server_event::Changes> {
  using R = server_event::Changes;
  static constexpr std::string_view name = "Changes";
  static constexpr auto fields =
      std::tuple{Field{"workspace_id", &R::workspace_id}, Field{"first_seq", &R::first_seq},
                 Field{"last_seq", &R::last_seq}, Field{"changes", &R::changes}};
};

template <>
struct json::Describe<server_event::PresenceSnapshot> {
  using R = server_event::PresenceSnapshot;
  static constexpr std::string_view name = "PresenceSnapshot";
  static constexpr auto fields =
      std::tuple{Field{"workspace_id", &R::workspace_id}, Field{"online", &R::online}};
};

template <>
struct json::Describe<server_event::Presence> {
  using R = server_event::Presence;
  static constexpr std::string_view name = "Presence";
  static constexpr auto fields =
      std::tuple{Field{"workspace_id", &R::workspace_id}, Field{"user_id", &R::user_id},
                 Field{"online", &R::online}};
};

template <>
struct json::Codec<ServerEvent> : sync_detail::TaggedCodec<ServerEvent, json::Codec<ServerEvent>> {
  static constexpr std::string_view name = "ServerEvent";
};

// One whole frame; errors carry the position in the frame.
json::Result<ServerEvent> read_server_event(std::string_view frame);

// The workspace every case names.
const Uuid& workspace_of(const ServerEvent& event);

// ---------------------------------------------------------------------------------------------
// Sign-in and session messages

struct Profile {
  std::string full_name{};
  std::string time_zone{};
  std::optional<std::string> picture_url{};

  bool operator==(const Profile&) const = default;
};

// The person's progress through the setup of one workspace.
struct MemberSetup {
  Uuid workspace_id{};
  std::string flow{};  // "create" for the person who created the workspace
  std::optional<std::uint8_t> step{};
  std::vector<std::string> skipped{};
  bool dismissed = false;
  std::optional<std::string> landing{};  // "channel:<id>" or "project:<id>"

  bool operator==(const MemberSetup&) const = default;
};

// The signed-in session: the reply of every sign-in, of GET /v1/me, and the saved session record.
// An empty token brings no new token.
struct SessionResponse {
  std::string token{};
  User user{};
  std::vector<Workspace> workspaces{};
  Profile profile{};
  std::vector<MemberSetup> setups{};

  bool operator==(const SessionResponse&) const = default;
};

struct AuthConfig {
  bool apple = false;
  std::optional<std::string> google_client_id{};  // none: Google sign-in is not set up
  bool dev = false;

  bool operator==(const AuthConfig&) const = default;
};

struct EmailStartRequest {
  std::string email{};

  bool operator==(const EmailStartRequest&) const = default;
};

struct EmailStartResponse {
  std::optional<std::string> dev_code{};

  bool operator==(const EmailStartResponse&) const = default;
};

// Either a typed code (email and code) or the token of a sign-in link; the other keys stay "".
struct EmailVerifyRequest {
  std::string email{};
  std::string code{};
  std::string token{};

  static EmailVerifyRequest with_code(std::string email, std::string code) {
    return {std::move(email), std::move(code), {}};
  }
  static EmailVerifyRequest with_link(std::string token) { return {{}, {}, std::move(token)}; }

  bool operator==(const EmailVerifyRequest&) const = default;
};

struct AppleSignInRequest {
  std::string identity_token{};
  std::string full_name{};

  bool operator==(const AppleSignInRequest&) const = default;
};

struct GoogleSignInRequest {
  std::string id_token{};

  bool operator==(const GoogleSignInRequest&) const = default;
};

struct DevSignInRequest {
  std::string email{};
  std::string name{};

  bool operator==(const DevSignInRequest&) const = default;
};

// expires_at must read, though only url is handed on.
struct DeviceLink {
  std::string url{};
  DateTime expires_at{};

  bool operator==(const DeviceLink&) const = default;
};

// The body of a failed HTTP call.
struct ApiError {
  std::string error{};

  bool operator==(const ApiError&) const = default;
};

template <>
struct json::Describe<Profile> {
  using R = Profile;
  static constexpr std::string_view name = "Profile";
  static constexpr auto fields =
      std::tuple{Field{"full_name", &R::full_name}, Field{"time_zone", &R::time_zone},
                 Field{"picture_url", &R::picture_url}};
};

template <>
struct json::Describe<MemberSetup> {
  using R = MemberSetup;
  static constexpr std::string_view name = "MemberSetup";
  static constexpr auto fields = std::tuple{Field{"workspace_id", &R::workspace_id},
                                            Field{"flow", &R::flow},
                                            Field{"step", &R::step},
                                            Field{"skipped", &R::skipped},
                                            Field{"dismissed", &R::dismissed},
                                            Field{"landing", &R::landing}};
};

template <>
struct json::Describe<SessionResponse> {
  using R = SessionResponse;
  static constexpr std::string_view name = "SessionResponse";
  static constexpr auto fields = std::tuple{Field{"token", &R::token}, Field{"user", &R::user},
                                            Field{"workspaces", &R::workspaces},
                                            Field{"profile", &R::profile, Missing::Default},
                                            Field{"setups", &R::setups, Missing::Default}};
};

template <>
struct json::Describe<AuthConfig> {
  using R = AuthConfig;
  static constexpr std::string_view name = "AuthConfig";
  static constexpr auto fields =
      std::tuple{Field{"apple", &R::apple}, Field{"google_client_id", &R::google_client_id},
                 Field{"dev", &R::dev}};
};

template <>
struct json::Describe<EmailStartRequest> {
  using R = EmailStartRequest;
  static constexpr std::string_view name = "EmailStartRequest";
  static constexpr auto fields = std::tuple{Field{"email", &R::email}};
};

template <>
struct json::Describe<EmailStartResponse> {
  using R = EmailStartResponse;
  static constexpr std::string_view name = "EmailStartResponse";
  static constexpr auto fields = std::tuple{Field{"dev_code", &R::dev_code}};
};

template <>
struct json::Describe<EmailVerifyRequest> {
  using R = EmailVerifyRequest;
  static constexpr std::string_view name = "EmailVerifyRequest";
  static constexpr auto fields =
      std::tuple{Field{"email", &R::email}, Field{"code", &R::code}, Field{"token", &R::token}};
};

template <>
struct json::Describe<AppleSignInRequest> {
  using R = AppleSignInRequest;
  static constexpr std::string_view name = "AppleSignInRequest";
  static constexpr auto fields =
      std::tuple{Field{"identity_token", &R::identity_token}, Field{"full_name", &R::full_name}};
};

template <>
struct json::Describe<GoogleSignInRequest> {
  using R = GoogleSignInRequest;
  static constexpr std::string_view name = "GoogleSignInRequest";
  static constexpr auto fields = std::tuple{Field{"id_token", &R::id_token}};
};

template <>
struct json::Describe<DevSignInRequest> {
  using R = DevSignInRequest;
  static constexpr std::string_view name = "DevSignInRequest";
  static constexpr auto fields = std::tuple{Field{"email", &R::email}, Field{"name", &R::name}};
};

template <>
struct json::Describe<DeviceLink> {
  using R = DeviceLink;
  static constexpr std::string_view name = "DeviceLink";
  static constexpr auto fields =
      std::tuple{Field{"url", &R::url}, Field{"expires_at", &R::expires_at}};
};

template <>
struct json::Describe<ApiError> {
  using R = ApiError;
  static constexpr std::string_view name = "ApiError";
  static constexpr auto fields = std::tuple{Field{"error", &R::error}};
};

// ---------------------------------------------------------------------------------------------
// Records handed to the app, made from the session reply

struct SetupRecord {
  std::string workspaceId{};
  bool creating = false;
  std::optional<std::uint8_t> step{};
  std::vector<std::string> skipped{};
  bool dismissed = false;
  std::optional<std::string> landing{};

  bool operator==(const SetupRecord&) const = default;
};

struct WorkspaceInfo {
  std::string id{};
  std::string name{};
  std::optional<std::string> themeCode{};
  std::optional<std::string> iconId{};
  std::optional<std::string> emailDomain{};
  bool domainJoin = false;

  bool operator==(const WorkspaceInfo&) const = default;
};

// The signed-in person and their workspaces; never the token.
struct SessionInfo {
  std::string userId{};
  std::string name{};
  std::string email{};
  std::vector<WorkspaceInfo> workspaces{};
  std::string fullName{};
  std::string timeZone{};
  std::optional<std::string> pictureUrl{};
  std::vector<SetupRecord> setups{};

  bool operator==(const SessionInfo&) const = default;
};

SetupRecord to_setup_record(const MemberSetup& setup);
WorkspaceInfo to_workspace_info(const Workspace& workspace);
SessionInfo to_session_info(const SessionResponse& session);

// ---------------------------------------------------------------------------------------------
// Workspace, join, member-administration, call and image messages

// One workspace as offered to the person.
struct WorkspaceCard {
  Uuid workspace_id{};
  std::string name{};
  std::optional<Uuid> icon_id{};
  std::string color{};
  std::optional<Uuid> invite_id{};
  std::optional<std::string> inviter_name{};
  std::int64_t member_count = 0;
  std::vector<std::string> member_names{};
  std::optional<DateTime> restore_until{};  // deleted workspaces: the last moment to restore

  bool operator==(const WorkspaceCard&) const = default;
};

// GET /v1/workspaces/available
struct AvailableWorkspaces {
  std::vector<WorkspaceCard> invitations{};
  std::vector<WorkspaceCard> open{};
  std::optional<std::string> domain{};
  std::vector<WorkspaceCard> deleted{};

  bool operator==(const AvailableWorkspaces&) const = default;
};

// A project or channel that joining by code adds the person to.
struct JoinTarget {
  std::string kind{};
  Uuid id{};
  std::string name{};
  std::optional<std::string> color{};

  // Any kind but "project" is a channel.
  [[nodiscard]] bool is_project() const { return kind == "project"; }

  bool operator==(const JoinTarget&) const = default;
};

// GET /v1/join/{code}
struct JoinPreview {
  WorkspaceCard workspace{};
  std::vector<JoinTarget> targets{};
  bool expired = false;
  bool already_member = false;

  bool operator==(const JoinPreview&) const = default;
};

// The reply to every way of joining.
struct JoinResponse {
  Uuid workspace_id{};
  SessionResponse session{};

  bool operator==(const JoinResponse&) const = default;
};

// GET /v1/workspaces/{id}/invite-link
struct InviteLink {
  std::string url{};

  bool operator==(const InviteLink&) const = default;
};

struct MemberAdmin {
  Uuid user_id{};
  std::string email{};
  std::optional<DateTime> last_active{};
  std::string access{};

  bool operator==(const MemberAdmin&) const = default;
};

struct PendingInvite {
  Uuid id{};
  std::string email{};
  Role role = Role::member;
  std::optional<std::string> invited_by{};
  DateTime sent_at{};
  DateTime expires_at{};
  std::string access{};

  bool operator==(const PendingInvite&) const = default;
};

// GET /v1/workspaces/{id}/members-admin
struct MembersAdmin {
  std::string join_url{};
  bool join_link = false;
  std::optional<std::string> email_domain{};
  bool domain_join = false;
  std::vector<MemberAdmin> members{};
  std::vector<PendingInvite> invites{};

  bool operator==(const MembersAdmin&) const = default;
};

// POST /v1/workspaces/{id}/calls/join: a huddle names its channel, a meeting its event occurrence.
struct JoinCallRequest {
  std::optional<Uuid> channel_id{};
  std::optional<Uuid> event_id{};
  std::optional<DateTime> event_starts_at{};

  static JoinCallRequest huddle(Uuid channel) { return {channel, std::nullopt, std::nullopt}; }
  static JoinCallRequest meeting(Uuid event, DateTime starts_at) {
    return {std::nullopt, event, starts_at};
  }

  bool operator==(const JoinCallRequest&) const = default;
};

struct JoinCallResponse {
  Call call{};
  std::string url{};    // the media server hosting the call's room
  std::string token{};  // admits the person to that room

  bool operator==(const JoinCallResponse&) const = default;
};

// POST /v1/images
struct ImageResponse {
  Uuid id{};

  bool operator==(const ImageResponse&) const = default;
};

template <>
struct json::Describe<WorkspaceCard> {
  using R = WorkspaceCard;
  static constexpr std::string_view name = "WorkspaceCard";
  static constexpr auto fields = std::tuple{Field{"workspace_id", &R::workspace_id},
                                            Field{"name", &R::name},
                                            Field{"icon_id", &R::icon_id},
                                            Field{"color", &R::color},
                                            Field{"invite_id", &R::invite_id},
                                            Field{"inviter_name", &R::inviter_name},
                                            Field{"member_count", &R::member_count},
                                            Field{"member_names", &R::member_names},
                                            Field{"restore_until", &R::restore_until}};
};

template <>
struct json::Describe<AvailableWorkspaces> {
  using R = AvailableWorkspaces;
  static constexpr std::string_view name = "AvailableWorkspaces";
  static constexpr auto fields =
      std::tuple{Field{"invitations", &R::invitations}, Field{"open", &R::open},
                 Field{"domain", &R::domain}, Field{"deleted", &R::deleted, Missing::Default}};
};

template <>
struct json::Describe<JoinTarget> {
  using R = JoinTarget;
  static constexpr std::string_view name = "JoinTarget";
  static constexpr auto fields = std::tuple{Field{"kind", &R::kind}, Field{"id", &R::id},
                                            Field{"name", &R::name}, Field{"color", &R::color}};
};

template <>
struct json::Describe<JoinPreview> {
  using R = JoinPreview;
  static constexpr std::string_view name = "JoinPreview";
  static constexpr auto fields =
      std::tuple{Field{"workspace", &R::workspace}, Field{"targets", &R::targets},
                 Field{"expired", &R::expired}, Field{"already_member", &R::already_member}};
};

template <>
struct json::Describe<JoinResponse> {
  using R = JoinResponse;
  static constexpr std::string_view name = "JoinResponse";
  static constexpr auto fields =
      std::tuple{Field{"workspace_id", &R::workspace_id}, Field{"session", &R::session}};
};

template <>
struct json::Describe<InviteLink> {
  using R = InviteLink;
  static constexpr std::string_view name = "InviteLink";
  static constexpr auto fields = std::tuple{Field{"url", &R::url}};
};

template <>
struct json::Describe<MemberAdmin> {
  using R = MemberAdmin;
  static constexpr std::string_view name = "MemberAdmin";
  static constexpr auto fields =
      std::tuple{Field{"user_id", &R::user_id}, Field{"email", &R::email},
                 Field{"last_active", &R::last_active}, Field{"access", &R::access}};
};

template <>
struct json::Describe<PendingInvite> {
  using R = PendingInvite;
  static constexpr std::string_view name = "PendingInvite";
  static constexpr auto fields =
      std::tuple{Field{"id", &R::id},           Field{"email", &R::email},
                 Field{"role", &R::role},       Field{"invited_by", &R::invited_by},
                 Field{"sent_at", &R::sent_at}, Field{"expires_at", &R::expires_at},
                 Field{"access", &R::access}};
};

template <>
struct json::Describe<MembersAdmin> {
  using R = MembersAdmin;
  static constexpr std::string_view name = "MembersAdmin";
  static constexpr auto fields =
      std::tuple{Field{"join_url", &R::join_url},         Field{"join_link", &R::join_link},
                 Field{"email_domain", &R::email_domain}, Field{"domain_join", &R::domain_join},
                 Field{"members", &R::members},           Field{"invites", &R::invites}};
};

template <>
struct json::Describe<JoinCallRequest> {
  using R = JoinCallRequest;
  static constexpr std::string_view name = "JoinCallRequest";
  static constexpr auto fields =
      std::tuple{Field{"channel_id", &R::channel_id}, Field{"event_id", &R::event_id},
                 Field{"event_starts_at", &R::event_starts_at}};
};

template <>
struct json::Describe<JoinCallResponse> {
  using R = JoinCallResponse;
  static constexpr std::string_view name = "JoinCallResponse";
  static constexpr auto fields =
      std::tuple{Field{"call", &R::call}, Field{"url", &R::url}, Field{"token", &R::token}};
};

template <>
struct json::Describe<ImageResponse> {
  using R = ImageResponse;
  static constexpr std::string_view name = "ImageResponse";
  static constexpr auto fields = std::tuple{Field{"id", &R::id}};
};

}  // namespace vusk
