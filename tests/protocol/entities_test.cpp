/*
 * Checks how the protocol records and their value lists read from JSON and write back, down to the
 * exact error texts. Each record type has a base list of key fragments holding a small valid
 * object; a test changes it with with() or without(), joins it with obj(), and passes the text to
 * read() for a record or read_error() for a message. Records are then compared with the array form
 * of the same data, with hand-built values, or with their written text, which stored() gives with
 * sorted keys and json::to_text in field order. The bases are shared constants, but the helpers
 * work on copies, so tests don't depend on one another or on their order.
 */
#include "protocol/entities.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vusk {
namespace entities_test {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// ---------------------------------------------------------------------------------------------
// Fixture helpers

// Object bodies as "key":value fragments, so a case can drop or replace one key of a base.
using Fields = std::vector<std::string>;

// Takes the text between the first two quotes: for "name":"Ann" the closing quote is at index 5,
// so four characters from index 1 give name. The fragment must start with a quote, and a key
// holding an escaped quote would be cut short. The result is a view into the fragment and is valid
// only while that string lives unchanged.
std::string_view key_of(std::string_view fragment) {
  return fragment.substr(1, fragment.find('"', 1) - 1);
}

// Joins the fragments as they are, without checking them. That is what lets tests build broken
// objects, such as obj({kId, kId}) with the same key twice.
std::string obj(const Fields& fields) {
  std::string out = "{";
  for (const auto& f : fields) {
    // A length above 1 means something already follows the opening brace, so a comma goes before
    // the second and later fragments but not before the first. An empty list gives {}.
    if (out.size() > 1) out += ',';
    out += f;
  }
  return out + "}";
}

// Takes the fields by value, so the shared base stays whole. A key that the base doesn't hold is
// ignored without notice, so a misspelled key here leaves the object complete and shows up only as
// an unexpected "<read>" in the test.
Fields without(Fields fields, std::initializer_list<std::string_view> keys) {
  std::erase_if(fields, [&](const std::string& f) {
    return std::find(keys.begin(), keys.end(), key_of(f)) != keys.end();
  });
  return fields;
}

// Replaces the fragment with the same key in place, or appends the new one if there is none. Only
// the first key in the fragment is looked at, so a fragment that carries two pairs, such as
// "title":"Home","title":"Again", goes in whole and yields an object with a duplicate key.
Fields with(Fields fields, std::string fragment) {
  for (auto& f : fields) {
    if (key_of(f) == key_of(fragment)) {
      f = std::move(fragment);
      // The return must follow the move directly: another round of the loop would call key_of on
      // the moved-from fragment.
      return fields;
    }
  }
  fields.push_back(std::move(fragment));
  return fields;
}

// For texts that are expected to read. A failure is recorded together with the text, and a default
// record is returned so the test goes on; later comparisons in the same test may then fail too,
// and the first message is the one to look at. T must be default constructible for this.
template <class T>
T read(std::string_view text) {
  auto r = json::from_text<T>(text);
  if (!r) {
    ADD_FAILURE() << r.error().message << "\n  reading " << text;
    return T{};
  }
  return *r;
}

// The error text without its position, or "<read>" when the text read.
template <class T>
std::string read_error(std::string_view text) {
  auto r = json::from_text<T>(text);
  if (r) return "<read>";
  std::string m = r.error().message;
  // Searches from the end, so only the last " at line " and what follows is cut off, and the same
  // words earlier in a message would survive. A message without a position is kept whole.
  if (auto at = m.rfind(" at line "); at != std::string::npos) m.resize(at);
  return m;
}

// The text the cache stores: the value tree written compactly, keys sorted.
template <class T>
std::string stored(const T& record) {
  // The detour through the value tree is what sorts the keys. Calling json::to_text on the record
  // itself writes them in field order, which is also the order the array form uses; tests that
  // need that order call it directly.
  return json::to_text(json::to_value(record));
}

// One refused text and the complete message it must give, with the position already removed.
struct Bad {
  std::string json;
  std::string error;
};

// Compares whole messages, not parts of them, so a change of wording in the reader shows up here.
// A text that reads after all appears as "<read>" in the failure.
template <class T>
void expect_errors(const std::vector<Bad>& cases) {
  for (const auto& c : cases) {
    // Many cases share the one EXPECT line below, so the trace is what tells which JSON text
    // failed.
    SCOPED_TRACE(c.json);
    EXPECT_EQ(read_error<T>(c.json), c.error);
  }
}

// For literals known to be well formed; a malformed one is a mistake in the test, not a case under
// test.
Uuid id(std::string_view text) { return Uuid::parse(text).value(); }
DateTime at(std::string_view text) { return DateTime::parse(text).value(); }

// Ids used throughout: A the record, B its workspace, C a person, D and E other objects.
constexpr std::string_view kA = "a0000000-0000-0000-0000-000000000001";
// The same id as in kUser and in the author, owner and requester fragments of the bases, so
// records read from them can be compared with id(kC).
constexpr std::string_view kC = "c0000000-0000-0000-0000-000000000003";
constexpr std::string_view kD = "d0000000-0000-0000-0000-000000000004";

// These strings must stay above the bases that copy them. Namespace-scope objects in one source
// file are initialized in order of definition, so a base placed earlier would copy a string that
// has not been constructed yet.
const std::string kId = R"("id":"a0000000-0000-0000-0000-000000000001")";
const std::string kWs = R"("workspace_id":"b0000000-0000-0000-0000-000000000002")";
const std::string kUser = R"("user_id":"c0000000-0000-0000-0000-000000000003")";
const std::string kCreated = R"("created_at":"2024-05-01T10:00:00Z")";

// ---------------------------------------------------------------------------------------------
// Entity kinds and value lists

TEST(EntityKinds, TwentyFourNamesInFixedOrder) {
  // The position in this list matters as much as the name, because the loop below compares it with
  // the enumerator's number. A new kind has to be added here and in the error text of the next
  // test.
  const std::vector<std::string_view> expected{
      "workspace",      "member",       "channel",        "project",
      "wiki_page",      "message",      "read_state",     "channel_settings",
      "workflow_state", "label",        "issue",          "milestone",
      "project_update", "favorite",     "activity",       "page_favorite",
      "event",          "call",         "page_comment",   "inbox_state",
      "issue_comment",  "notify_prefs", "update_comment", "access_request"};
  // Must stop the test on a mismatch, since the loop indexes kAllEntityKinds by the length of the
  // expected list and could run past its end.
  ASSERT_EQ(kAllEntityKinds.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i]);
    // Ties the numeric value of each enumerator to its place in the array: message is sixth, so
    // its value must be 5. Inserting a kind in the middle would shift the values after it and fail
    // here.
    EXPECT_EQ(static_cast<std::size_t>(kAllEntityKinds[i]), i);
    EXPECT_EQ(to_string(kAllEntityKinds[i]), expected[i]);
    // The plain lookup and the JSON reader are separate ways in, so both have to agree on the
    // name.
    EXPECT_EQ(entity_kind_from(expected[i]), kAllEntityKinds[i]);
    EXPECT_EQ(read<EntityKind>("\"" + std::string(expected[i]) + "\""), kAllEntityKinds[i]);
  }
  EXPECT_EQ(json::to_text(EntityKind::access_request), R"("access_request")");
  // Near misses in case, number and spacing, plus the empty string. The lookup answers with an
  // empty optional, while the JSON reader reports an error for an unknown name.
  for (std::string_view not_a_kind : {"Message", "issues", "wiki page", ""}) {
    EXPECT_EQ(entity_kind_from(not_a_kind), std::nullopt) << not_a_kind;
  }
  // The mapping from record type to kind is a compile-time constant, so a wrong entry for these
  // two types stops the build instead of failing a test run.
  static_assert(entity_kind_of<WikiPage> == EntityKind::wiki_page);
  static_assert(entity_kind_of<AccessRequest> == EntityKind::access_request);
}

// The capital letter alone makes the name unknown. The message lists the names in enumerator
// order, so it also guards against a kind that is missing from the reader or out of place.
TEST(EntityKinds, UnknownKindListsAllNames) {
  EXPECT_EQ(read_error<EntityKind>(R"("Issue")"),
            "unknown variant `Issue`, expected one of `workspace`, `member`, `channel`, "
            "`project`, `wiki_page`, `message`, `read_state`, `channel_settings`, "
            "`workflow_state`, `label`, `issue`, `milestone`, `project_update`, `favorite`, "
            "`activity`, `page_favorite`, `event`, `call`, `page_comment`, `inbox_state`, "
            "`issue_comment`, `notify_prefs`, `update_comment`, `access_request`");
}

// Checks a list with little input: the last name is written and read in full, and the
// unknown-variant message names the rest in order. A renamed, missing or reordered value therefore
// changes the message even though it is not read on its own here.
template <class E>
void expect_value_list(E last, std::string_view last_name, std::string_view unknown_error) {
  SCOPED_TRACE(last_name);
  EXPECT_EQ(json::to_text(last), "\"" + std::string(last_name) + "\"");
  EXPECT_EQ(read<E>("\"" + std::string(last_name) + "\""), last);
  // A value without data may also come as an object with the name as its single key and null as
  // the value, so {"low":null} reads the same as "low".
  EXPECT_EQ(read<E>("{\"" + std::string(last_name) + "\":null}"), last);
  EXPECT_EQ(read_error<E>(R"("zz")"), unknown_error);
}

// The wording depends on the length of the list: two names are joined as "expected `a` or `b`",
// while three or more follow "expected one of" with commas.
TEST(ValueLists, NamesOrderAndUnknownVariantTexts) {
  expect_value_list(Allowed::admins, "admins",
                    "unknown variant `zz`, expected `members` or `admins`");
  expect_value_list(Role::guest, "guest",
                    "unknown variant `zz`, expected one of `owner`, `admin`, `member`, `guest`");
  // The enumerator has a trailing underscore because private is a C++ keyword; the JSON name has
  // none.
  expect_value_list(ChannelKind::private_, "private",
                    "unknown variant `zz`, expected one of `public`, `private`, `direct`");
  expect_value_list(NotifyLevel::nothing, "nothing",
                    "unknown variant `zz`, expected one of `all`, `mentions`, `nothing`");
  expect_value_list(Priority::low, "low",
                    "unknown variant `zz`, expected one of `none`, `urgent`, `high`, `medium`, "
                    "`low`");
  expect_value_list(Size::l, "l", "unknown variant `zz`, expected one of `s`, `m`, `l`");
  expect_value_list(StateKind::canceled, "canceled",
                    "unknown variant `zz`, expected one of `backlog`, `unstarted`, `started`, "
                    "`completed`, `canceled`");
  expect_value_list(ProjectStatus::canceled, "canceled",
                    "unknown variant `zz`, expected one of `backlog`, `planned`, `started`, "
                    "`paused`, `completed`, `canceled`");
  expect_value_list(Health::off_track, "off_track",
                    "unknown variant `zz`, expected one of `on_track`, `at_risk`, `off_track`");
  expect_value_list(ActivityKind::assigned, "assigned",
                    "unknown variant `zz`, expected one of `created`, `moved`, `completed`, "
                    "`canceled`, `assigned`");
  expect_value_list(PageKind::folder, "folder",
                    "unknown variant `zz`, expected `page` or `folder`");
  expect_value_list(EventCalendar::workspace, "workspace",
                    "unknown variant `zz`, expected `mine` or `workspace`");
  expect_value_list(Repeat::monthly, "monthly",
                    "unknown variant `zz`, expected one of `none`, `daily`, `weekdays`, `weekly`, "
                    "`biweekly`, `monthly`");
  expect_value_list(Rsvp::no, "no", "unknown variant `zz`, expected one of `yes`, `maybe`, `no`");
}

// Names match character for character: no case folding, no trimming of the trailing space in "high
// ", and no second spelling of canceled. A sender that writes "cancelled" is refused rather than
// corrected.
TEST(ValueLists, ExactSpellingOnly) {
  EXPECT_THAT(read_error<StateKind>(R"("cancelled")"), StartsWith("unknown variant `cancelled`"));
  EXPECT_THAT(read_error<ProjectStatus>(R"("cancelled")"),
              StartsWith("unknown variant `cancelled`"));
  EXPECT_THAT(read_error<ActivityKind>(R"("cancelled")"),
              StartsWith("unknown variant `cancelled`"));
  EXPECT_THAT(read_error<StateKind>(R"("Backlog")"), StartsWith("unknown variant `Backlog`"));
  EXPECT_THAT(read_error<Size>(R"("M")"), StartsWith("unknown variant `M`"));
  EXPECT_THAT(read_error<Priority>(R"("high ")"), StartsWith("unknown variant `high `"));
  EXPECT_THAT(read_error<Rsvp>(R"("Maybe")"), StartsWith("unknown variant `Maybe`"));
  // A number is neither a name nor the object form, so the failure comes before any name is
  // compared and the message does not list the variants. A null in place of a value gives the same
  // short text.
  EXPECT_EQ(read_error<Priority>("3"), "expected value");
}

// ---------------------------------------------------------------------------------------------
// Workspaces and users

const Fields kWorkspace{kId, R"("name":"Acme")", R"("slug":"acme")", kCreated};

// The base holds just the four required keys. The defaults worth knowing are region "us" and the
// flags that start as true: members_pick_theme, sign_in_apple and sign_in_google. owner_id is not
// in the base, so with() appends it, and its absence from the written text shows that it was
// dropped.
TEST(Workspaces, MinimalObjectTakesDefaultsAndWritesEveryKeyInOrder) {
  // An unknown key is skipped and never written back.
  const auto ws = read<Workspace>(
      obj(with(kWorkspace, R"("owner_id":"d0000000-0000-0000-0000-000000000004")")));
  const std::string text = json::to_text(ws);
  EXPECT_EQ(text,
            R"({"id":"a0000000-0000-0000-0000-000000000001","name":"Acme","slug":"acme",)"
            R"("theme_code":null,"created_at":"2024-05-01T10:00:00Z","icon_id":null,)"
            R"("region":"us","email_domain":null,"domain_join":false,"members_pick_theme":true,)"
            R"("permissions":{"create_projects":"members","public_channels":"members",)"
            R"("labels":"members","public_docs":"members"},"sign_in_apple":true,)"
            R"("sign_in_google":true})");
  // Reading the full text back must give the same record, which shows that the defaults written
  // out mean the same as the keys left out. The array after it ends at created_at; theme_code
  // comes before that and has to be spelled out as null to keep the places right.
  EXPECT_EQ(read<Workspace>(text), ws);
  EXPECT_EQ(read<Workspace>(R"(["a0000000-0000-0000-0000-000000000001","Acme","acme",null,)"
                            R"("2024-05-01T10:00:00Z"])"),
            ws);
}

// The object form may name some of the permissions, while the array form fills them from the
// front. So ["members","admins","admins"] sets create_projects, public_channels and labels, and
// public_docs keeps its default of members.
TEST(Workspaces, PermissionsMayBePartialInBothForms) {
  const std::vector<std::pair<std::string, WorkspacePermissions>> cases{
      {R"({"labels":"admins"})", {.labels = Allowed::admins}},
      {R"(["admins"])", {.create_projects = Allowed::admins}},
      {R"(["members","admins","admins"])",
       {.public_channels = Allowed::admins, .labels = Allowed::admins}},
      {"{}", {}},
      {"[]", {}},
  };
  // The designated initializers in the table name just the values that differ from the default, so
  // the comparison also covers the permissions that the text left out.
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(read<Workspace>(obj(with(kWorkspace, R"("permissions":)" + text))).permissions,
              expected);
  }
  EXPECT_EQ(json::to_text(WorkspacePermissions{.public_docs = Allowed::admins}),
            R"({"create_projects":"members","public_channels":"members","labels":"members",)"
            R"("public_docs":"admins"})");
}

// A default stands in for an absent key, not for null: "region":null is an error although leaving
// region out is fine. For a value from a list, such as labels, the null message is "expected
// value" and does not name the type.
TEST(Workspaces, RefusesNullForDefaultedKeysAndShortArrays) {
  // When several keys are missing the first in field order is reported, here slug and not
  // created_at. In array form the number is the index of the first field that could not be filled:
  // three elements stop at theme_code, index 3, and adding null for it moves the stop to
  // created_at, index 4. The 13 is the full field count, not the least number needed.
  expect_errors<Workspace>({
      {obj(with(kWorkspace, R"("region":null)")), "invalid type: null, expected a string"},
      {obj(with(kWorkspace, R"("sign_in_apple":null)")), "invalid type: null, expected a boolean"},
      {obj(with(kWorkspace, R"("permissions":null)")),
       "invalid type: null, expected struct WorkspacePermissions"},
      {obj(with(kWorkspace, R"("permissions":{"labels":"Admins"})")),
       "unknown variant `Admins`, expected `members` or `admins`"},
      {obj(with(kWorkspace, R"("permissions":{"labels":null})")), "expected value"},
      {obj(without(kWorkspace, {"slug", "created_at"})), "missing field `slug`"},
      {R"(["a0000000-0000-0000-0000-000000000001","Acme","acme"])",
       "invalid length 3, expected struct Workspace with 13 elements"},
      {R"(["a0000000-0000-0000-0000-000000000001","Acme","acme",null])",
       "invalid length 4, expected struct Workspace with 13 elements"},
      {"7", "invalid type: integer `7`, expected struct Workspace"},
  });
}

// The inner with() replaces the name and the outer one the id, giving a second workspace that
// differs from the base in both.
TEST(Workspaces, ListReadsInOrderAndFailsWhole) {
  const std::string second = obj(
      with(with(kWorkspace, R"("name":"Beta")"), R"("id":"d0000000-0000-0000-0000-000000000004")"));
  const auto list = read<std::vector<Workspace>>("[" + obj(kWorkspace) + "," + second + "]");
  // Stops before the indexing below if the list came back short, as it would after a failed read.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].name, "Acme");
  EXPECT_EQ(list[1].name, "Beta");
  // One bad element fails the entire list, even though the first workspace is valid. The message
  // is that of the element itself and does not say which one it was.
  EXPECT_EQ(read_error<std::vector<Workspace>>("[" + obj(kWorkspace) + "," +
                                               obj(without(kWorkspace, {"name"})) + "]"),
            "missing field `name`");
}

// The input gives the keys in a different order from the output: reading goes by key, while
// writing follows field order. A user has no defaults, so an object without email and an array of
// two are both refused.
TEST(Users, CompactFormAndRequiredKeys) {
  const auto user = read<User>(R"({"name":"Ann","id":"c0000000-0000-0000-0000-000000000003",)"
                               R"("email":"ann@example.com"})");
  EXPECT_EQ(json::to_text(user),
            R"({"id":"c0000000-0000-0000-0000-000000000003","email":"ann@example.com",)"
            R"("name":"Ann"})");
  expect_errors<User>({
      {R"({"id":"c0000000-0000-0000-0000-000000000003","name":"Ann"})", "missing field `email`"},
      {R"(["c0000000-0000-0000-0000-000000000003","ann@example.com"])",
       "invalid length 2, expected struct User with 3 elements"},
  });
}

// ---------------------------------------------------------------------------------------------
// Members

const Fields kMember{kId, kWs, kUser, R"("name":"Ann")", R"("role":"member")"};

// Shows the three kinds of default side by side: text fields become empty strings, nullable fields
// become null, and status_pause becomes false. All 15 keys are written even though five came in.
TEST(Members, MinimalObjectStoredWithAllKeysSorted) {
  const auto m = read<Member>(obj(kMember));
  EXPECT_EQ(stored(m),
            R"({"avatar_id":null,"email":"","full_name":"",)"
            R"("id":"a0000000-0000-0000-0000-000000000001","name":"Ann","out_of_office":null,)"
            R"("phone":"","role":"member","status_clear_at":null,"status_emoji":null,)"
            R"("status_pause":false,"status_text":null,"time_zone":"",)"
            R"("user_id":"c0000000-0000-0000-0000-000000000003",)"
            R"("workspace_id":"b0000000-0000-0000-0000-000000000002"})");
  EXPECT_EQ(read<Member>(stored(m)), m);
  // The first five fields are the required ones, so an array may end after role and the other ten
  // take their defaults.
  EXPECT_EQ(read<Member>(R"(["a0000000-0000-0000-0000-000000000001",)"
                         R"("b0000000-0000-0000-0000-000000000002",)"
                         R"("c0000000-0000-0000-0000-000000000003","Ann","member"])"),
            m);
  // For a nullable field, null and an absent key mean the same. This differs from fields such as
  // full_name that have a plain default and refuse null.
  EXPECT_EQ(read<Member>(obj(with(kMember, R"("out_of_office":null)"))), m);
}

// The input names ends_on first, yet the written text starts with starts_on, and the array form
// reads the two dates in that same field order.
TEST(Members, OutOfOfficeDefaultsAndCompactOrder) {
  const auto m = read<Member>(
      obj(with(kMember, R"("out_of_office":{"ends_on":"2024-05-03","starts_on":"2024-05-01"})")));
  // Guards the dereferences below, which need a period to be present.
  ASSERT_TRUE(m.out_of_office);
  EXPECT_EQ(stored(*m.out_of_office),
            R"({"block":false,"decline":false,"ends_on":"2024-05-03","event_id":null,"note":"",)"
            R"("pause":false,"starts_on":"2024-05-01"})");
  EXPECT_EQ(json::to_text(*m.out_of_office),
            R"({"starts_on":"2024-05-01","ends_on":"2024-05-03","note":"","pause":false,)"
            R"("block":false,"event_id":null,"decline":false})");
  // An empty optional is written as null by itself too, not just as a field of a record.
  EXPECT_EQ(json::to_text(std::optional<OutOfOffice>{}), "null");
  EXPECT_EQ(read<OutOfOffice>(R"(["2024-05-01","2024-05-03"])"), *m.out_of_office);
  // A period that ends before it starts is stored as it came.
  EXPECT_EQ(read<OutOfOffice>(R"(["2024-05-03","2024-05-01"])").ends_on.day, 1);
}

// Messages from a nested record come through unchanged: a period without its end reports "missing
// field `ends_on`" and does not mention out_of_office. With name and role both gone, name is
// reported because it comes first in field order.
TEST(Members, Errors) {
  // The "trailing input" case gives a full timestamp where a plain date belongs. The date part
  // 2024-05-01 reads, and the T09:00:00Z left after it is refused rather than ignored.
  expect_errors<Member>({
      {obj(without(kMember, {"role"})), "missing field `role`"},
      {obj(without(kMember, {"name", "role"})), "missing field `name`"},
      {obj(with(kMember, R"("role":"boss")")),
       "unknown variant `boss`, expected one of `owner`, `admin`, `member`, `guest`"},
      {obj(with(kMember, R"("role":null)")), "expected value"},
      {obj(with(kMember, R"("full_name":null)")), "invalid type: null, expected a string"},
      {obj(with(kMember, R"("status_pause":null)")), "invalid type: null, expected a boolean"},
      {obj(with(kMember, R"("out_of_office":{"starts_on":"2024-05-01"})")),
       "missing field `ends_on`"},
      {obj(with(kMember, R"("out_of_office":{"starts_on":"2024-05-01T09:00:00Z",)"
                         R"("ends_on":"2024-05-03"})")),
       "trailing input"},
      {R"(["a0000000-0000-0000-0000-000000000001","b0000000-0000-0000-0000-000000000002",)"
       R"("c0000000-0000-0000-0000-000000000003","Ann"])",
       "invalid length 4, expected struct Member with 15 elements"},
  });
  EXPECT_EQ(read_error<OutOfOffice>(R"(["2024-05-01"])"),
            "invalid length 1, expected struct OutOfOffice with 7 elements");
}

// A status pauses notifications while status_pause is set and its clear time is either unset or
// still ahead. The cases step through those conditions one at a time, and role checks come first:
// owner and admin count as admins, member and guest do not.
TEST(Members, RoleAndStatusPause) {
  EXPECT_TRUE(is_admin(Role::owner));
  EXPECT_TRUE(is_admin(Role::admin));
  EXPECT_FALSE(is_admin(Role::member));
  EXPECT_FALSE(is_admin(Role::guest));

  const DateTime now = at("2024-05-01T10:00:00Z");
  Member m{.status_pause = true};
  EXPECT_TRUE(m.status_pauses_at(now));
  // One second after now, so the pause still holds.
  m.status_clear_at = at("2024-05-01T10:00:01Z");
  EXPECT_TRUE(m.status_pauses_at(now));
  // The end is exclusive: at the very moment of status_clear_at the pause is already over.
  m.status_clear_at = now;
  EXPECT_FALSE(m.status_pauses_at(now));
  // Starts from a fresh member so that status_pause is back to false. A clear time in the future
  // does not pause anything by itself.
  m = Member{.status_clear_at = at("2024-05-02T00:00:00Z")};
  EXPECT_FALSE(m.status_pauses_at(now));
}

// ---------------------------------------------------------------------------------------------
// Channels and read state

const Fields kChannel{kId, kWs, R"("name":"general")"};
// Leaves out level, which is nullable, but must carry muted, which has no default.
const Fields kSettings{kId, kWs, kUser, R"("channel_id":"d0000000-0000-0000-0000-000000000004")",
                       R"("muted":false)"};
// Holds the complete set of keys of a read state, so the test can loop over this list and drop
// them one by one.
const Fields kReadMark{kId, kWs, kUser, R"("channel_id":"d0000000-0000-0000-0000-000000000004")",
                       R"("last_read_at":"2024-05-01T10:00:00Z")"};

// Of the seven fields only id, workspace_id and name are needed. A channel without a kind is
// public, so a sender that leaves kind off a private channel would have it read as public.
TEST(Channels, MinimalObjectIsPublicAndStoredWithAllKeys) {
  const auto c = read<Channel>(obj(kChannel));
  EXPECT_EQ(stored(c),
            R"({"description":"","id":"a0000000-0000-0000-0000-000000000001","kind":"public",)"
            R"("member_ids":[],"name":"general","project_id":null,)"
            R"("workspace_id":"b0000000-0000-0000-0000-000000000002"})");
  EXPECT_EQ(read<Channel>(R"(["a0000000-0000-0000-0000-000000000001",)"
                          R"("b0000000-0000-0000-0000-000000000002","general"])"),
            c);
}

// The list D, C, D is neither sorted nor stripped of its repeat, either in the record or in the
// stored text. Code that needs distinct members has to see to that itself.
TEST(Channels, MemberIdsKeepOrderAndRepeats) {
  const std::string ids = R"(["d0000000-0000-0000-0000-000000000004",)"
                          R"("c0000000-0000-0000-0000-000000000003",)"
                          R"("d0000000-0000-0000-0000-000000000004"])";
  const auto c = read<Channel>(obj(with(kChannel, R"("member_ids":)" + ids)));
  // The extra parentheses are needed because the preprocessor would otherwise split the macro's
  // arguments at the commas inside the braces.
  EXPECT_EQ(c.member_ids, (std::vector<Uuid>{id(kD), id(kC), id(kD)}));
  EXPECT_THAT(stored(c), HasSubstr(R"("member_ids":)" + ids));
}

TEST(Channels, Errors) {
  expect_errors<Channel>({
      {obj(with(kChannel, R"("kind":null)")), "expected value"},
      {obj(with(kChannel, R"("kind":"channel")")),
       "unknown variant `channel`, expected one of `public`, `private`, `direct`"},
      {obj(with(kChannel, R"("description":null)")), "invalid type: null, expected a string"},
      {R"(["a0000000-0000-0000-0000-000000000001","b0000000-0000-0000-0000-000000000002"])",
       "invalid length 2, expected struct Channel with 7 elements"},
  });
  // Checks just the start of the message, so how the reader names the expected list is left open
  // here.
  EXPECT_THAT(read_error<Channel>(obj(with(kChannel, R"("member_ids":null)"))),
              StartsWith("invalid type: null, expected "));
}

// An absent level reads as no choice made, which is different from a choice of all, mentions or
// nothing. muted has no such third state and so must be sent.
TEST(ChannelSettings, LevelMayBeAbsentButMutedIsRequired) {
  const auto s = read<ChannelSettings>(obj(kSettings));
  EXPECT_EQ(s.level, std::nullopt);
  EXPECT_EQ(stored(s), R"({"channel_id":"d0000000-0000-0000-0000-000000000004",)"
                       R"("id":"a0000000-0000-0000-0000-000000000001","level":null,"muted":false,)"
                       R"("user_id":"c0000000-0000-0000-0000-000000000003",)"
                       R"("workspace_id":"b0000000-0000-0000-0000-000000000002"})");
  // level comes before muted in field order, so the array needs a null as a placeholder; without
  // it, false would land in the place of level.
  const std::string six = R"(["a0000000-0000-0000-0000-000000000001",)"
                          R"("b0000000-0000-0000-0000-000000000002",)"
                          R"("c0000000-0000-0000-0000-000000000003",)"
                          R"("d0000000-0000-0000-0000-000000000004",null,false])";
  EXPECT_EQ(read<ChannelSettings>(six), s);
  // The two short arrays stop at different fields: five elements fill level and fail at muted,
  // index 5, while four fail at level itself, index 4. In object form the same absent level is
  // fine.
  expect_errors<ChannelSettings>({
      {obj(with(kSettings, R"("level":"none")")),
       "unknown variant `none`, expected one of `all`, `mentions`, `nothing`"},
      {obj(without(kSettings, {"muted"})), "missing field `muted`"},
      {R"(["a0000000-0000-0000-0000-000000000001","b0000000-0000-0000-0000-000000000002",)"
       R"("c0000000-0000-0000-0000-000000000003","d0000000-0000-0000-0000-000000000004",)"
       R"(null])",
       "invalid length 5, expected struct ChannelSettings with 6 elements"},
      // level takes null but may not be left off.
      {R"(["a0000000-0000-0000-0000-000000000001","b0000000-0000-0000-0000-000000000002",)"
       R"("c0000000-0000-0000-0000-000000000003","d0000000-0000-0000-0000-000000000004"])",
       "invalid length 4, expected struct ChannelSettings with 6 elements"},
  });
  EXPECT_EQ(json::to_text(std::optional<NotifyLevel>{NotifyLevel::mentions}), R"("mentions")");
  EXPECT_EQ(json::to_text(std::optional<NotifyLevel>{}), "null");
}

// With no level chosen, a direct channel notifies about all messages and a private one about
// mentions. Once a level is chosen it wins whatever the kind, as the last check shows with nothing
// in a direct channel.
TEST(ChannelSettings, UnchosenLevelDependsOnChannelKind) {
  ChannelSettings s;
  EXPECT_EQ(s.level_in(ChannelKind::direct), NotifyLevel::all);
  EXPECT_EQ(s.level_in(ChannelKind::private_), NotifyLevel::mentions);
  s.level = NotifyLevel::nothing;
  EXPECT_EQ(s.level_in(ChannelKind::direct), NotifyLevel::nothing);
}

TEST(ReadStates, EveryKeyRequired) {
  const auto r = read<ReadState>(obj(kReadMark));
  EXPECT_EQ(stored(r), R"({"channel_id":"d0000000-0000-0000-0000-000000000004",)"
                       R"("id":"a0000000-0000-0000-0000-000000000001",)"
                       R"("last_read_at":"2024-05-01T10:00:00Z",)"
                       R"("user_id":"c0000000-0000-0000-0000-000000000003",)"
                       R"("workspace_id":"b0000000-0000-0000-0000-000000000002"})");
  // Drops one key at a time from the full set, so a field that gains a default by accident fails
  // here under its own name.
  for (const auto& f : kReadMark) {
    const std::string key(key_of(f));
    EXPECT_EQ(read_error<ReadState>(obj(without(kReadMark, {key}))), "missing field `" + key + "`");
  }
  // A null timestamp gets a message that names the expected format, unlike null for text or
  // booleans, where the plain type is named.
  EXPECT_EQ(read_error<ReadState>(obj(with(kReadMark, R"("last_read_at":null)"))),
            "invalid type: null, expected an RFC 3339 formatted date and time string");
}

// ---------------------------------------------------------------------------------------------
// Messages

const Fields kMessage{kId,
                      kWs,
                      R"("channel_id":"d0000000-0000-0000-0000-000000000004")",
                      R"("author_id":"c0000000-0000-0000-0000-000000000003")",
                      R"("author_name":"Ann")",
                      R"("body":"hi")",
                      R"("mentions":[])",
                      R"("reactions":[])",
                      R"("reply_count":0)",
                      kCreated,
                      R"("deleted":false)"};

// The base carries the eleven required keys, and the stored form has 17: the nullable ones become
// null and attachments becomes an empty list.
TEST(Messages, RequiredKeysOnlyReadsAsPlainMessage) {
  const auto m = read<Message>(obj(kMessage));
  EXPECT_FALSE(m.is_pinned());
  EXPECT_EQ(stored(m),
            R"({"attachments":[],"author_id":"c0000000-0000-0000-0000-000000000003",)"
            R"("author_name":"Ann","body":"hi",)"
            R"("channel_id":"d0000000-0000-0000-0000-000000000004",)"
            R"("created_at":"2024-05-01T10:00:00Z","deleted":false,"edited_at":null,)"
            R"("id":"a0000000-0000-0000-0000-000000000001","last_reply_at":null,"mentions":[],)"
            R"("parent_id":null,"pinned_at":null,"pinned_by":null,"reactions":[],)"
            R"("reply_count":0,"workspace_id":"b0000000-0000-0000-0000-000000000002"})");
  // Fourteen elements, ending with deleted, the last required field. The nulls in between hold the
  // places of nullable fields such as parent_id; attachments, pinned_at and pinned_by follow
  // deleted and may be left off.
  EXPECT_EQ(read<Message>(R"(["a0000000-0000-0000-0000-000000000001",)"
                          R"("b0000000-0000-0000-0000-000000000002",)"
                          R"("d0000000-0000-0000-0000-000000000004",null,)"
                          R"("c0000000-0000-0000-0000-000000000003","Ann","hi",[],[],0,null,)"
                          R"("2024-05-01T10:00:00Z",null,false])"),
            m);
}

TEST(Messages, Errors) {
  // These values could easily pass for defaults, being false, empty or zero in the base, yet a
  // message without one of them is refused.
  for (std::string_view key : {"deleted", "mentions", "reactions", "reply_count"}) {
    EXPECT_EQ(read_error<Message>(obj(without(kMessage, {key}))),
              "missing field `" + std::string(key) + "`");
  }
  // 2147483648 is one more than a signed 32-bit integer can hold, and it is refused, not wrapped
  // to a negative number. The object with id twice reports the duplicate and not the many missing
  // keys, so that check comes first. The array has 13 elements, one short of deleted.
  expect_errors<Message>({
      {obj(with(kMessage, R"("reply_count":2147483648)")),
       "invalid value: integer `2147483648`, expected i32"},
      {obj(with(kMessage, R"("deleted":null)")), "invalid type: null, expected a boolean"},
      {obj(with(kMessage, R"("attachments":[{"id":"d0000000-0000-0000-0000-000000000004",)"
                          R"("name":"a.png","size":3}])")),
       "missing field `mime`"},
      {obj({kId, kId}), "duplicate field `id`"},
      {R"(["a0000000-0000-0000-0000-000000000001","b0000000-0000-0000-0000-000000000002",)"
       R"("d0000000-0000-0000-0000-000000000004",null,"c0000000-0000-0000-0000-000000000003",)"
       R"("Ann","hi",[],[],0,null,"2024-05-01T10:00:00Z",null])",
       "invalid length 13, expected struct Message with 17 elements"},
  });
  EXPECT_THAT(read_error<Message>(obj(with(kMessage, R"("attachments":null)"))),
              StartsWith("invalid type: null, expected "));
  // The largest 32-bit value still reads, which puts the limit exactly between this case and the
  // refused one above.
  EXPECT_EQ(read<Message>(obj(with(kMessage, R"("reply_count":2147483647)"))).reply_count,
            2147483647);
}

TEST(Messages, ReactionsAndAttachmentsRoundTripInOrder) {
  // Thumbs up twice, then a heart with and without its variation selector: four reactions.
  const std::string reactions =
      R"([{"emoji":"👍","user_ids":["d0000000-0000-0000-0000-000000000004",)"
      R"("c0000000-0000-0000-0000-000000000003"]},{"emoji":"👍","user_ids":[]},)"
      R"({"emoji":"❤️","user_ids":[]},{"emoji":"❤","user_ids":[]}])";
  // The inner keys are written here in sorted order, id, mime, name, size, because the stored text
  // is later searched for this exact string. Writing them in field order would make that search
  // fail although the data is right.
  const std::string attachments =
      R"([{"id":"d0000000-0000-0000-0000-000000000004","mime":"text/plain","name":"b.txt",)"
      R"("size":-1},{"id":"c0000000-0000-0000-0000-000000000003","mime":"image/png",)"
      R"("name":"a.png","size":9007199254740993}])";
  const auto m = read<Message>(
      obj(with(with(kMessage, R"("reactions":)" + reactions), R"("attachments":)" + attachments)));
  // Both thumbs-up entries must survive, one with two users and one with none: entries with the
  // same emoji are not merged. The assertion also protects the indexing on the next line.
  ASSERT_EQ(m.reactions.size(), 4u);
  // The two hearts look alike but differ in their characters, and emoji are compared as they came,
  // without normalizing.
  EXPECT_NE(m.reactions[2], m.reactions[3]);
  EXPECT_EQ(m.attachments.at(0).size, -1);
  // This is 2^53 + 1, the first whole number a double cannot hold; passing through one would give
  // 9007199254740992. The same digits in the stored text show that the value tree keeps integers
  // exact as well. The -1 above shows that sizes are not checked for range.
  EXPECT_EQ(m.attachments.at(1).size, 9007199254740993);
  const std::string text = stored(m);
  EXPECT_THAT(text, HasSubstr(R"("reactions":)" + reactions));
  EXPECT_THAT(text, HasSubstr(R"("attachments":)" + attachments));
  // Reads the sorted text back, closing the loop from text to record to value tree to text and to
  // a record again.
  EXPECT_EQ(read<Message>(text), m);
}

// A record can be read straight from text or from an already parsed value tree, and both ways must
// give equal results. The input adds optional ids, a timestamp with a fraction of a second and an
// unknown key with nested data, which has to be skipped as a whole on both paths.
TEST(Messages, TextAndParsedValueReadAlike) {
  const std::string text =
      obj(with(with(with(with(kMessage, R"("parent_id":"d0000000-0000-0000-0000-000000000004")"),
                         R"("pinned_by":"c0000000-0000-0000-0000-000000000003")"),
                    R"("pinned_at":"2024-05-02T08:00:00.120Z")"),
               R"("extra":[{"a":[1,{"b":null}]}])"));
  const auto from_text = read<Message>(text);
  // The counterpart of the plain message test: with pinned_at and pinned_by present the message
  // counts as pinned.
  EXPECT_TRUE(from_text.is_pinned());
  auto tree = json::from_text<json::Value>(text);
  ASSERT_TRUE(tree);
  auto from_value = json::from_value<Message>(*tree);
  ASSERT_TRUE(from_value);
  EXPECT_EQ(*from_value, from_text);
}

// Reads from raw bytes, as an upload reply would arrive, instead of from a string.
TEST(Attachments, UploadReplyFromBytes) {
  const std::string body = R"({"id":"d0000000-0000-0000-0000-000000000004","name":"a.png",)"
                           R"("mime":"image/png","size":12})";
  // The span does not own anything; it points into body, which therefore has to outlive the call
  // to from_bytes. Viewing char data as unsigned bytes through this cast is allowed by the
  // language.
  const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(body.data()), body.size());
  auto a = json::from_bytes<Attachment>(bytes);
  ASSERT_TRUE(a);
  EXPECT_EQ(*a, (Attachment{.id = id(kD), .name = "a.png", .mime = "image/png", .size = 12}));
  // A size with a fraction is refused rather than cut down to 1. An attachment has no defaults, so
  // three of its four elements are not enough either.
  EXPECT_EQ(read_error<Attachment>(R"({"id":"d0000000-0000-0000-0000-000000000004",)"
                                   R"("name":"a","mime":"x","size":1.5})"),
            "invalid type: floating point `1.5`, expected i64");
  EXPECT_EQ(read_error<Attachment>(R"(["d0000000-0000-0000-0000-000000000004","a","x"])"),
            "invalid length 3, expected struct Attachment with 4 elements");
}

// ---------------------------------------------------------------------------------------------
// Issues and issue comments

const Fields kIssue{kId,
                    kWs,
                    R"("number":7)",
                    R"("title":"Fix")",
                    R"("description":"")",
                    R"("state_id":"d0000000-0000-0000-0000-000000000004")",
                    R"("priority":"none")",
                    R"("creator_id":"c0000000-0000-0000-0000-000000000003")",
                    R"("label_ids":[])",
                    R"("project_id":"e0000000-0000-0000-0000-000000000005")",
                    R"("sort_order":1.5)",
                    kCreated,
                    R"("updated_at":"2024-05-01T10:00:00Z")"};

// Leaves out parent_id, mentions and edited_at, which an object may omit.
const Fields kIssueComment{kId,
                           kWs,
                           R"("issue_id":"d0000000-0000-0000-0000-000000000004")",
                           R"("author_id":"c0000000-0000-0000-0000-000000000003")",
                           R"("body":"ok")",
                           kCreated};

// The stored form has 21 keys, eight of them null because the base left them out.
TEST(Issues, OptionalKeysAbsentAreStoredAsNull) {
  const auto issue = read<Issue>(obj(kIssue));
  EXPECT_EQ(issue.priority, Priority::none);
  EXPECT_EQ(stored(issue),
            R"({"assignee_id":null,"canceled_at":null,"completed_at":null,)"
            R"("created_at":"2024-05-01T10:00:00Z",)"
            R"("creator_id":"c0000000-0000-0000-0000-000000000003","description":"",)"
            R"("due_date":null,"id":"a0000000-0000-0000-0000-000000000001","label_ids":[],)"
            R"("milestone_id":null,"number":7,"parent_id":null,"priority":"none",)"
            R"("project_id":"e0000000-0000-0000-0000-000000000005","size":null,)"
            R"("sort_order":1.5,"started_at":null,)"
            R"("state_id":"d0000000-0000-0000-0000-000000000004","title":"Fix",)"
            R"("updated_at":"2024-05-01T10:00:00Z",)"
            R"("workspace_id":"b0000000-0000-0000-0000-000000000002"})");
  EXPECT_EQ(read<Issue>(stored(issue)), issue);
  // All 21 elements are given, down to the last three nulls. Unlike a member or a workspace, an
  // issue in array form can't drop the nullable fields at its end.
  EXPECT_EQ(read<Issue>(R"(["a0000000-0000-0000-0000-000000000001",)"
                        R"("b0000000-0000-0000-0000-000000000002",7,"Fix","",)"
                        R"("d0000000-0000-0000-0000-000000000004","none",null,null,)"
                        R"("c0000000-0000-0000-0000-000000000003",null,[],)"
                        R"("e0000000-0000-0000-0000-000000000005",null,null,1.5,)"
                        R"("2024-05-01T10:00:00Z","2024-05-01T10:00:00Z",null,null,null])"),
            issue);
}

// Values at the edge of what is accepted: the issue number may be negative and is limited by its
// 32-bit type alone, and sort_order, a floating-point field, takes a whole number, so 3 reads as
// 3.0.
TEST(Issues, FieldValues) {
  EXPECT_EQ(read<Issue>(obj(with(kIssue, R"("number":2147483647)"))).number, 2147483647);
  EXPECT_EQ(read<Issue>(obj(with(kIssue, R"("number":-3)"))).number, -3);
  EXPECT_EQ(read<Issue>(obj(with(kIssue, R"("sort_order":3)"))).sort_order, 3.0);
  EXPECT_EQ(read<Issue>(obj(with(kIssue, R"("size":null)"))).size, std::nullopt);
  // The object form of a list value also works inside a nullable field, where {"m":null} must not
  // be mistaken for null.
  EXPECT_EQ(read<Issue>(obj(with(kIssue, R"("size":{"m":null})"))).size, Size::m);
  EXPECT_EQ(read<Issue>(obj(with(kIssue, R"("due_date":"2024-06-30")"))).due_date,
            Date::from_ymd(2024, 6, 30).value());
}

// Values are not converted between types: 1.5 is no issue number, and the string "3" is no
// sort_order. Reading 3 as 3.0 is the other direction and is accepted.
TEST(Issues, Errors) {
  // With label_ids and priority both missing, priority is reported, since it comes earlier in
  // field order whatever order without() was given. The array has 20 elements and fails at the
  // last field, index 20, although that field is nullable.
  expect_errors<Issue>({
      {obj(without(kIssue, {"label_ids"})), "missing field `label_ids`"},
      {obj(without(kIssue, {"label_ids", "priority"})), "missing field `priority`"},
      {obj(with(kIssue, R"("priority":null)")), "expected value"},
      {obj(with(kIssue, R"("label_ids":null)")), "invalid type: null, expected a sequence"},
      {obj(with(kIssue, R"("description":null)")), "invalid type: null, expected a string"},
      {obj(with(kIssue, R"("size":"xl")")), "unknown variant `xl`, expected one of `s`, `m`, `l`"},
      {obj(with(kIssue, R"("size":"M")")), "unknown variant `M`, expected one of `s`, `m`, `l`"},
      {obj(with(kIssue, R"("size":2)")), "expected value"},
      {obj(with(kIssue, R"("number":2147483648)")),
       "invalid value: integer `2147483648`, expected i32"},
      {obj(with(kIssue, R"("number":1.5)")), "invalid type: floating point `1.5`, expected i32"},
      {obj(with(kIssue, R"("sort_order":"3")")), "invalid type: string \"3\", expected f64"},
      {R"(["a0000000-0000-0000-0000-000000000001","b0000000-0000-0000-0000-000000000002",7,)"
       R"("Fix","","d0000000-0000-0000-0000-000000000004","none",null,null,)"
       R"("c0000000-0000-0000-0000-000000000003",null,[],"e0000000-0000-0000-0000-000000000005",)"
       R"(null,null,1.5,"2024-05-01T10:00:00Z","2024-05-01T10:00:00Z",null,null])",
       "invalid length 20, expected struct Issue with 21 elements"},
  });
}

// In object form an absent mentions reads as an empty list, but null is refused.
TEST(IssueComments, MentionsDefaultOnlyInObjectForm) {
  const auto c = read<IssueComment>(obj(kIssueComment));
  EXPECT_EQ(c.parent_id, std::nullopt);
  EXPECT_EQ(stored(c),
            R"({"author_id":"c0000000-0000-0000-0000-000000000003","body":"ok",)"
            R"("created_at":"2024-05-01T10:00:00Z","edited_at":null,)"
            R"("id":"a0000000-0000-0000-0000-000000000001",)"
            R"("issue_id":"d0000000-0000-0000-0000-000000000004","mentions":[],)"
            R"("parent_id":null,"workspace_id":"b0000000-0000-0000-0000-000000000002"})");
  // The array with six elements reports length 7: mentions, at index 6, is filled without an
  // element, and reading stops at created_at, index 7. The one with eight elements fails at
  // edited_at, index 8, which takes null but can't be left off here.
  expect_errors<IssueComment>({
      {obj(with(kIssueComment, R"("mentions":null)")), "invalid type: null, expected a sequence"},
      {R"(["a0000000-0000-0000-0000-000000000001","b0000000-0000-0000-0000-000000000002",)"
       R"("d0000000-0000-0000-0000-000000000004",null,"c0000000-0000-0000-0000-000000000003",)"
       R"("ok",[],"2024-05-01T10:00:00Z"])",
       "invalid length 8, expected struct IssueComment with 9 elements"},
      {R"(["a0000000-0000-0000-0000-000000000001","b0000000-0000-0000-0000-000000000002",)"
       R"("d0000000-0000-0000-0000-000000000004",null,"c0000000-0000-0000-0000-000000000003",)"
       R"("ok"])",
       "invalid length 7, expected struct IssueComment with 9 elements"},
  });
}

// ---------------------------------------------------------------------------------------------
// Workflow states, labels and favourites

const Fields kState{kId,
                    kWs,
                    R"("name":"Todo")",
                    R"("kind":"unstarted")",
                    R"("color":"#888")",
                    R"("position":2.5)"};
// A complete favorite; it has no optional keys.
const Fields kFavorite{kId, kWs, kUser, R"("project_id":"d0000000-0000-0000-0000-000000000004")",
                       kCreated};

// description is the last field, so the array form may end after position and still equal the
// object without that key. It is plain text with a default, and null is refused for it.
TEST(WorkflowStates, DescriptionIsTheOnlyDefault) {
  const auto s = read<WorkflowState>(obj(kState));
  EXPECT_EQ(s.description, "");
  EXPECT_EQ(s.kind, StateKind::unstarted);
  EXPECT_EQ(read<WorkflowState>(R"(["a0000000-0000-0000-0000-000000000001",)"
                                R"("b0000000-0000-0000-0000-000000000002","Todo","unstarted",)"
                                R"("#888",2.5])"),
            s);
  // Both near misses for kind, a second l and a capital letter, fail with the full list of names,
  // so a state can't slip into a wrong group by spelling.
  expect_errors<WorkflowState>({
      {obj(without(kState, {"position"})), "missing field `position`"},
      {obj(with(kState, R"("description":null)")), "invalid type: null, expected a string"},
      {obj(with(kState, R"("kind":"cancelled")")),
       "unknown variant `cancelled`, expected one of `backlog`, `unstarted`, `started`, "
       "`completed`, `canceled`"},
      {obj(with(kState, R"("kind":"Started")")),
       "unknown variant `Started`, expected one of `backlog`, `unstarted`, `started`, "
       "`completed`, `canceled`"},
      {R"(["a0000000-0000-0000-0000-000000000001","b0000000-0000-0000-0000-000000000002",)"
       R"("Todo","unstarted","#888"])",
       "invalid length 5, expected struct WorkflowState with 7 elements"},
  });
}

// The same pattern as a workflow state on a smaller record: four elements are enough because
// description comes last, and three stop at color, index 3.
TEST(Labels, StoredWithEmptyDescriptionInSortedOrder) {
  const auto l = read<Label>(obj({kId, kWs, R"("name":"bug")", R"("color":"red")"}));
  EXPECT_EQ(stored(l),
            R"({"color":"red","description":"","id":"a0000000-0000-0000-0000-000000000001",)"
            R"("name":"bug","workspace_id":"b0000000-0000-0000-0000-000000000002"})");
  EXPECT_EQ(read<Label>(R"(["a0000000-0000-0000-0000-000000000001",)"
                        R"("b0000000-0000-0000-0000-000000000002","bug","red"])"),
            l);
  EXPECT_EQ(read_error<Label>(R"(["a0000000-0000-0000-0000-000000000001",)"
                              R"("b0000000-0000-0000-0000-000000000002","bug"])"),
            "invalid length 3, expected struct Label with 5 elements");
}

// Five keys go in and the same five come out, sorted. Dropping created_at, the last field, fails
// in object form and in array form alike.
TEST(Favorites, AllKeysRequired) {
  EXPECT_EQ(stored(read<Favorite>(obj(kFavorite))),
            R"({"created_at":"2024-05-01T10:00:00Z","id":"a0000000-0000-0000-0000-000000000001",)"
            R"("project_id":"d0000000-0000-0000-0000-000000000004",)"
            R"("user_id":"c0000000-0000-0000-0000-000000000003",)"
            R"("workspace_id":"b0000000-0000-0000-0000-000000000002"})");
  expect_errors<Favorite>({
      {obj(without(kFavorite, {"created_at"})), "missing field `created_at`"},
      {R"(["a0000000-0000-0000-0000-000000000001","b0000000-0000-0000-0000-000000000002",)"
       R"("c0000000-0000-0000-0000-000000000003","d0000000-0000-0000-0000-000000000004"])",
       "invalid length 4, expected struct Favorite with 5 elements"},
  });
}

// ---------------------------------------------------------------------------------------------
// Projects and milestones

const Fields kProject{kId, kWs, R"("name":"Apollo")", R"("color":"#f00")"};
// sort_order is written here as the whole number 2, but the field is floating point, so the test
// compares it with 2.0. target_date is left out on purpose.
const Fields kMilestone{kId, kWs, R"("project_id":"d0000000-0000-0000-0000-000000000004")",
                        R"("name":"Beta")", R"("sort_order":2)"};

// A project needs id, workspace_id, name and color; without a status it starts in backlog.
TEST(Projects, MinimalObjectTakesDefaults) {
  // "health" belongs to project updates, not projects: skipped and not written.
  const auto p = read<Project>(obj(with(kProject, R"("health":"on_track")")));
  EXPECT_EQ(stored(p), R"({"about":"","color":"#f00","id":"a0000000-0000-0000-0000-000000000001",)"
                       R"("key":"","label_ids":[],"lead_id":null,"member_ids":[],"name":"Apollo",)"
                       R"("start_date":null,"status":"backlog","target_date":null,)"
                       R"("workspace_id":"b0000000-0000-0000-0000-000000000002"})");
  // The empty string in fourth place stands for a field that precedes color. An object may leave
  // that field out, but an array has to fill it to reach color.
  EXPECT_EQ(read<Project>(R"(["a0000000-0000-0000-0000-000000000001",)"
                          R"("b0000000-0000-0000-0000-000000000002","Apollo","","#f00"])"),
            p);
  EXPECT_EQ(read<Project>(obj(with(kProject, R"("status":"canceled")"))).status,
            ProjectStatus::canceled);
}

// As for workspaces, null does not stand for the default: status, key and member_ids may be absent
// but not null. The four-element array stops at color, index 4.
TEST(Projects, Errors) {
  expect_errors<Project>({
      {obj(without(kProject, {"color"})), "missing field `color`"},
      {obj(with(kProject, R"("status":null)")), "expected value"},
      {obj(with(kProject, R"("key":null)")), "invalid type: null, expected a string"},
      {obj(with(kProject, R"("member_ids":null)")), "invalid type: null, expected a sequence"},
      {obj(with(kProject, R"("status":"cancelled")")),
       "unknown variant `cancelled`, expected one of `backlog`, `planned`, `started`, `paused`, "
       "`completed`, `canceled`"},
      {R"(["a0000000-0000-0000-0000-000000000001","b0000000-0000-0000-0000-000000000002",)"
       R"("Apollo",""])",
       "invalid length 4, expected struct Project with 12 elements"},
  });
}

// An object may leave out target_date, an array may not.
TEST(Milestones, TargetDateOptionalOnlyInObjectForm) {
  const auto m = read<Milestone>(obj(kMilestone));
  EXPECT_EQ(m.target_date, std::nullopt);
  EXPECT_EQ(m.sort_order, 2.0);
  // target_date sits just before sort_order. Four elements therefore fail at target_date, index 4,
  // and adding a null for it moves the failure to sort_order, index 5.
  expect_errors<Milestone>({
      {obj(without(kMilestone, {"sort_order"})), "missing field `sort_order`"},
      {obj(with(kMilestone, R"("sort_order":null)")), "invalid type: null, expected f64"},
      {R"(["a0000000-0000-0000-0000-000000000001","b0000000-0000-0000-0000-000000000002",)"
       R"("d0000000-0000-0000-0000-000000000004","Beta"])",
       "invalid length 4, expected struct Milestone with 6 elements"},
      {R"(["a0000000-0000-0000-0000-000000000001","b0000000-0000-0000-0000-000000000002",)"
       R"("d0000000-0000-0000-0000-000000000004","Beta",null])",
       "invalid length 5, expected struct Milestone with 6 elements"},
  });
}

// ---------------------------------------------------------------------------------------------
// Project updates and activity

const Fields kUpdate{kId,
                     kWs,
                     R"("project_id":"d0000000-0000-0000-0000-000000000004")",
                     R"("author_id":"c0000000-0000-0000-0000-000000000003")",
                     R"("body":"fine")",
                     R"("health":"at_risk")",
                     kCreated};
// Has the same shape as the issue comment base, but points to a project update through update_id.
const Fields kUpdateComment{kId,
                            kWs,
                            R"("update_id":"d0000000-0000-0000-0000-000000000004")",
                            R"("author_id":"c0000000-0000-0000-0000-000000000003")",
                            R"("body":"ok")",
                            kCreated};
// Leaves out the nullable fields, which in array form need their own nulls.
const Fields kActivity{kId,
                       kWs,
                       R"("project_id":"d0000000-0000-0000-0000-000000000004")",
                       R"("kind":"completed")",
                       R"("issue_ref":"APO-7")",
                       R"("issue_title":"Fix")",
                       kCreated};

// There is no assumed health: an update without it, or with null, is refused. The name has an
// underscore, so "on track" with a space is unknown.
TEST(ProjectUpdates, HealthRequired) {
  const auto u = read<ProjectUpdate>(obj(kUpdate));
  EXPECT_EQ(u.health, Health::at_risk);
  EXPECT_EQ(stored(u), R"({"author_id":"c0000000-0000-0000-0000-000000000003","body":"fine",)"
                       R"("created_at":"2024-05-01T10:00:00Z","health":"at_risk",)"
                       R"("id":"a0000000-0000-0000-0000-000000000001",)"
                       R"("project_id":"d0000000-0000-0000-0000-000000000004",)"
                       R"("workspace_id":"b0000000-0000-0000-0000-000000000002"})");
  expect_errors<ProjectUpdate>({
      {obj(without(kUpdate, {"health"})), "missing field `health`"},
      {obj(with(kUpdate, R"("health":null)")), "expected value"},
      {obj(with(kUpdate, R"("health":"on track")")),
       "unknown variant `on track`, expected one of `on_track`, `at_risk`, `off_track`"},
  });
}

// Takes the same defaults as an issue comment in object form. In array form it differs at the end:
// here eight elements are enough and edited_at becomes null, while an issue comment of eight
// elements is refused.
TEST(UpdateComments, OnlyEditedAtMayEndTheArray) {
  const auto c = read<UpdateComment>(obj(kUpdateComment));
  EXPECT_EQ(stored(c),
            R"({"author_id":"c0000000-0000-0000-0000-000000000003","body":"ok",)"
            R"("created_at":"2024-05-01T10:00:00Z","edited_at":null,)"
            R"("id":"a0000000-0000-0000-0000-000000000001","mentions":[],"parent_id":null,)"
            R"("update_id":"d0000000-0000-0000-0000-000000000004",)"
            R"("workspace_id":"b0000000-0000-0000-0000-000000000002"})");
  EXPECT_EQ(read<UpdateComment>(R"(["a0000000-0000-0000-0000-000000000001",)"
                                R"("b0000000-0000-0000-0000-000000000002",)"
                                R"("d0000000-0000-0000-0000-000000000004",null,)"
                                R"("c0000000-0000-0000-0000-000000000003","ok",[],)"
                                R"("2024-05-01T10:00:00Z"])"),
            c);
  // The seven-element array ends after mentions and stops at created_at, index 7.
  expect_errors<UpdateComment>({
      {obj(with(kUpdateComment, R"("mentions":null)")), "invalid type: null, expected a sequence"},
      {R"(["a0000000-0000-0000-0000-000000000001","b0000000-0000-0000-0000-000000000002",)"
       R"("d0000000-0000-0000-0000-000000000004",null,"c0000000-0000-0000-0000-000000000003",)"
       R"("ok",[]])",
       "invalid length 7, expected struct UpdateComment with 9 elements"},
  });
}

// An unknown key with nested content is added to the input, and the record must still equal one
// built by hand.
TEST(Activities, NullableIdsOptionalOnlyInObjectForm) {
  const auto a = read<Activity>(obj(with(kActivity, R"("server_only":{"x":[1,2]})")));
  // Compares the entire record, so the members not named here must hold their default values. That
  // covers the nullable fields the text left out without listing them.
  EXPECT_EQ(a, (Activity{.id = id(kA),
                         .workspace_id = id("b0000000-0000-0000-0000-000000000002"),
                         .project_id = id(kD),
                         .kind = ActivityKind::completed,
                         .issue_ref = "APO-7",
                         .issue_title = "Fix",
                         .created_at = at("2024-05-01T10:00:00Z")}));
  EXPECT_EQ(read<Activity>(obj(with(kActivity, R"("kind":"canceled")"))).kind,
            ActivityKind::canceled);
  // The array with three elements stops at index 3, a nullable field that an object could omit.
  // The one with ten fills the nullable places with nulls and stops at index 10, the last field,
  // created_at.
  expect_errors<Activity>({
      {obj(without(kActivity, {"issue_ref"})), "missing field `issue_ref`"},
      {obj(without(kActivity, {"issue_title"})), "missing field `issue_title`"},
      {obj(with(kActivity, R"("kind":"cancelled")")),
       "unknown variant `cancelled`, expected one of `created`, `moved`, `completed`, "
       "`canceled`, `assigned`"},
      {R"(["a0000000-0000-0000-0000-000000000001","b0000000-0000-0000-0000-000000000002",)"
       R"("d0000000-0000-0000-0000-000000000004"])",
       "invalid length 3, expected struct Activity with 11 elements"},
      {R"(["a0000000-0000-0000-0000-000000000001","b0000000-0000-0000-0000-000000000002",)"
       R"("d0000000-0000-0000-0000-000000000004",null,"completed",null,"APO-7","Fix",null,)"
       R"(null])",
       "invalid length 10, expected struct Activity with 11 elements"},
  });
}

// ---------------------------------------------------------------------------------------------
// Pages

const Fields kPage{kId, kWs, R"("title":"Home")", R"("sort_order":3)"};
// Leaves out thread_id, quote, edited_at and the two resolved fields.
const Fields kPageComment{kId,
                          kWs,
                          R"("page_id":"d0000000-0000-0000-0000-000000000004")",
                          R"("author_id":"c0000000-0000-0000-0000-000000000003")",
                          R"("body":"ok")",
                          kCreated};
// Mirrors the project favorite, with page_id in place of project_id.
const Fields kPageFavorite{kId, kWs, kUser, R"("page_id":"d0000000-0000-0000-0000-000000000004")",
                           kCreated};

// Without a kind the item is a page, and with deleted_at unset it is not in the trash. created_at
// is nullable here, unlike in most of the other records, so a page may lack it.
TEST(WikiPages, MinimalObjectIsTopLevelPage) {
  const auto p = read<WikiPage>(obj(kPage));
  EXPECT_FALSE(p.in_trash());
  EXPECT_EQ(stored(p),
            R"({"created_at":null,"deleted_at":null,"id":"a0000000-0000-0000-0000-000000000001",)"
            R"("kind":"page","owner_id":null,"parent_id":null,"project_id":null,)"
            R"("restricted":false,"shared_with":[],"sort_order":3,"title":"Home",)"
            R"("updated_at":null,"workspace_id":"b0000000-0000-0000-0000-000000000002"})");
  // The null in third place can't be dropped: the title would move up into its place.
  EXPECT_EQ(read<WikiPage>(R"(["a0000000-0000-0000-0000-000000000001",)"
                           R"("b0000000-0000-0000-0000-000000000002",null,"Home",3])"),
            p);
  EXPECT_EQ(read<WikiPage>(obj(with(kPage, R"("kind":"folder")"))).kind, PageKind::folder);
  EXPECT_EQ(read<WikiPage>(obj(with(kPage, R"("kind":{"folder":null})"))).kind, PageKind::folder);
  // sort_order is a signed 32-bit integer for pages, so negative places are fine, but fractions
  // are not, in contrast to issues and milestones, where it is floating point.
  EXPECT_EQ(read<WikiPage>(obj(with(kPage, R"("sort_order":-5)"))).sort_order, -5);
  EXPECT_EQ(read<WikiPage>(obj(with(kPage, R"("sort_order":2147483647)"))).sort_order, 2147483647);
}

// The duplicate title works because with() finds the base's title by the first key of the fragment
// and puts both pairs in its place. A repeated key is an error; neither the first nor the last
// value wins.
TEST(WikiPages, Errors) {
  expect_errors<WikiPage>({
      {obj(with(kPage, R"("kind":"Folder")")),
       "unknown variant `Folder`, expected `page` or `folder`"},
      {obj(with(kPage, R"("kind":"doc")")), "unknown variant `doc`, expected `page` or `folder`"},
      {obj(with(kPage, R"("kind":null)")), "expected value"},
      {obj(with(kPage, R"("restricted":null)")), "invalid type: null, expected a boolean"},
      {obj(with(kPage, R"("sort_order":2147483648)")),
       "invalid value: integer `2147483648`, expected i32"},
      {obj(with(kPage, R"("sort_order":1.5)")), "invalid type: floating point `1.5`, expected i32"},
      {obj(without(kPage, {"title", "sort_order"})), "missing field `title`"},
      {obj(with(kPage, R"("title":"Home","title":"Again")")), "duplicate field `title`"},
      {R"(["a0000000-0000-0000-0000-000000000001","b0000000-0000-0000-0000-000000000002",null,)"
       R"("Home"])",
       "invalid length 4, expected struct WikiPage with 13 elements"},
      {R"(["a0000000-0000-0000-0000-000000000001","b0000000-0000-0000-0000-000000000002"])",
       "invalid length 2, expected struct WikiPage with 13 elements"},
  });
  // One bad id in the list fails the page. Just the prefix is compared, leaving the detail that
  // follows it open.
  EXPECT_THAT(read_error<WikiPage>(obj(with(kPage, R"("shared_with":["x"])"))),
              StartsWith("UUID parsing failed: "));
}

// An object may omit thread_id, quote and the last three fields. In array form the last three may
// go, so eight elements ending with created_at are enough, with a null for thread_id and an empty
// quote in their places.
TEST(PageComments, QuoteDefaultsAndTrailingNullsMayEnd) {
  const auto c = read<PageComment>(obj(kPageComment));
  EXPECT_EQ(stored(c),
            R"({"author_id":"c0000000-0000-0000-0000-000000000003","body":"ok",)"
            R"("created_at":"2024-05-01T10:00:00Z","edited_at":null,)"
            R"("id":"a0000000-0000-0000-0000-000000000001",)"
            R"("page_id":"d0000000-0000-0000-0000-000000000004","quote":"","resolved_at":null,)"
            R"("resolved_by":null,"thread_id":null,)"
            R"("workspace_id":"b0000000-0000-0000-0000-000000000002"})");
  EXPECT_EQ(read<PageComment>(R"(["a0000000-0000-0000-0000-000000000001",)"
                              R"("b0000000-0000-0000-0000-000000000002",)"
                              R"("d0000000-0000-0000-0000-000000000004",null,)"
                              R"("c0000000-0000-0000-0000-000000000003","ok","",)"
                              R"("2024-05-01T10:00:00Z"])"),
            c);
  expect_errors<PageComment>({
      {obj(without(kPageComment, {"created_at"})), "missing field `created_at`"},
      {obj(with(kPageComment, R"("created_at":null)")),
       "invalid type: null, expected an RFC 3339 formatted date and time string"},
      {obj(with(kPageComment, R"("quote":null)")), "invalid type: null, expected a string"},
      // thread_id may be left off, so a three-element array stops at author_id.
      {R"(["a0000000-0000-0000-0000-000000000001","b0000000-0000-0000-0000-000000000002",)"
       R"("d0000000-0000-0000-0000-000000000004"])",
       "invalid length 4, expected struct PageComment with 11 elements"},
  });
}

// created_at is required here and refuses null, though a wiki page accepts both.
TEST(PageFavorites, CreatedAtRequired) {
  EXPECT_EQ(stored(read<PageFavorite>(obj(kPageFavorite))),
            R"({"created_at":"2024-05-01T10:00:00Z","id":"a0000000-0000-0000-0000-000000000001",)"
            R"("page_id":"d0000000-0000-0000-0000-000000000004",)"
            R"("user_id":"c0000000-0000-0000-0000-000000000003",)"
            R"("workspace_id":"b0000000-0000-0000-0000-000000000002"})");
  expect_errors<PageFavorite>({
      {obj(without(kPageFavorite, {"created_at"})), "missing field `created_at`"},
      {obj(with(kPageFavorite, R"("created_at":null)")),
       "invalid type: null, expected an RFC 3339 formatted date and time string"},
      {R"(["a0000000-0000-0000-0000-000000000001","b0000000-0000-0000-0000-000000000002",)"
       R"("c0000000-0000-0000-0000-000000000003","d0000000-0000-0000-0000-000000000004"])",
       "invalid length 4, expected struct PageFavorite with 5 elements"},
  });
}

// ---------------------------------------------------------------------------------------------
// Events

const Fields kEvent{kId,
                    kWs,
                    R"("owner_id":"c0000000-0000-0000-0000-000000000003")",
                    R"("calendar":"mine")",
                    R"("title":"Sync")",
                    R"("starts_at":"2024-05-01T10:00:00Z")",
                    R"("ends_at":"2024-05-01T11:00:00Z")"};

// busy is the one flag that starts as true; all_day and out_of_office start as false. The keys
// cancelled_at and cancelled_by are spelled with two l, while an issue has canceled_at with one,
// so the names can't be copied from one record to the other.
TEST(Events, RequiredKeysOnlyStoredWithAllKeys) {
  const auto e = read<Event>(obj(kEvent));
  EXPECT_EQ(stored(e),
            R"({"all_day":false,"busy":true,"calendar":"mine","cancelled_at":null,)"
            R"("cancelled_by":null,"changed_at":null,"changed_by":null,"channel_id":null,)"
            R"("created_at":null,"ends_at":"2024-05-01T11:00:00Z","guests":[],)"
            R"("id":"a0000000-0000-0000-0000-000000000001","notes":"","out_of_office":false,)"
            R"("owner_id":"c0000000-0000-0000-0000-000000000003","project_id":null,)"
            R"("repeat":"none","repeat_until":null,"starts_at":"2024-05-01T10:00:00Z",)"
            R"("title":"Sync","workspace_id":"b0000000-0000-0000-0000-000000000002"})");
  // The seven required fields come first, so an array may end after ends_at and leave the
  // remaining 14 to their defaults.
  EXPECT_EQ(read<Event>(R"(["a0000000-0000-0000-0000-000000000001",)"
                        R"("b0000000-0000-0000-0000-000000000002",)"
                        R"("c0000000-0000-0000-0000-000000000003","mine","Sync",)"
                        R"("2024-05-01T10:00:00Z","2024-05-01T11:00:00Z"])"),
            e);
  // An explicit false must survive, which a reader that applied the default of true too late would
  // lose.
  EXPECT_FALSE(read<Event>(obj(with(kEvent, R"("busy":false)"))).busy);
  EXPECT_EQ(read<Event>(obj(with(kEvent, R"("repeat_until":"2024-12-31")"))).repeat_until,
            Date::from_ymd(2024, 12, 31).value());
}

// The guest list mixes objects with a one-element array, and both read the same. Three entries
// share one user id and stay separate, so four guests come out of four entries.
TEST(Events, GuestsDefaultTheirAnswer) {
  const auto e = read<Event>(
      obj(with(kEvent, R"("guests":[{"user_id":"d0000000-0000-0000-0000-000000000004"},)"
                       R"(["c0000000-0000-0000-0000-000000000003"],)"
                       R"({"user_id":"c0000000-0000-0000-0000-000000000003","response":"maybe"},)"
                       R"({"user_id":"c0000000-0000-0000-0000-000000000003","response":null}])")));
  ASSERT_EQ(e.guests.size(), 4u);
  EXPECT_EQ(e.guests[0], (EventGuest{.user_id = id(kD)}));
  EXPECT_EQ(e.guests[1], (EventGuest{.user_id = id(kC)}));
  // The last two guests show that a given answer is kept and that null means no answer yet, just
  // like the absent key of the first guest.
  EXPECT_EQ(e.guests[2].response, Rsvp::maybe);
  EXPECT_EQ(e.guests[3].response, std::nullopt);
  // Each guest is written in the object form with all three keys, whichever form it was read from.
  // The comma at the end of the expected text shows that another guest follows.
  EXPECT_THAT(stored(e), HasSubstr(R"("guests":[{"invited_at":null,"response":null,)"
                                   R"("user_id":"d0000000-0000-0000-0000-000000000004"},)"));
}

// repeat_until is a plain date, so a full timestamp is refused for the part after the day. An
// unknown answer inside a guest fails the event with the guest's own message. The six-element
// array stops at ends_at, index 6.
TEST(Events, Errors) {
  expect_errors<Event>({
      {obj(with(kEvent, R"("busy":null)")), "invalid type: null, expected a boolean"},
      {obj(with(kEvent, R"("notes":null)")), "invalid type: null, expected a string"},
      {obj(with(kEvent, R"("repeat":null)")), "expected value"},
      {obj(with(kEvent, R"("repeat":"Daily")")),
       "unknown variant `Daily`, expected one of `none`, `daily`, `weekdays`, `weekly`, "
       "`biweekly`, `monthly`"},
      {obj(without(kEvent, {"calendar"})), "missing field `calendar`"},
      {obj(with(kEvent, R"("repeat_until":"2024-12-31T00:00:00Z")")), "trailing input"},
      {obj(with(kEvent, R"("guests":[{"user_id":"d0000000-0000-0000-0000-000000000004",)"
                        R"("response":"Maybe"}])")),
       "unknown variant `Maybe`, expected one of `yes`, `maybe`, `no`"},
      {R"(["a0000000-0000-0000-0000-000000000001","b0000000-0000-0000-0000-000000000002",)"
       R"("c0000000-0000-0000-0000-000000000003","mine","Sync","2024-05-01T10:00:00Z"])",
       "invalid length 6, expected struct Event with 21 elements"},
  });
  EXPECT_THAT(read_error<Event>(obj(with(kEvent, R"("guests":null)"))),
              StartsWith("invalid type: null, expected "));
}

// ---------------------------------------------------------------------------------------------
// Calls

const Fields kCall{kId, kWs, R"("started_by":"c0000000-0000-0000-0000-000000000003")",
                   R"("started_at":"2024-05-01T10:00:00Z")"};

// One hand-built call serves as the expected value for both forms, and the members it does not
// name must be at their defaults. The array needs three nulls before started_by to put the person
// and the start time in their places.
TEST(Calls, MinimalObjectAndArrayForm) {
  const Call expected{.id = id(kA),
                      .workspace_id = id("b0000000-0000-0000-0000-000000000002"),
                      .started_by = id(kC),
                      .started_at = at("2024-05-01T10:00:00Z")};
  EXPECT_EQ(read<Call>(obj(kCall)), expected);
  EXPECT_EQ(read<Call>(R"(["a0000000-0000-0000-0000-000000000001",)"
                       R"("b0000000-0000-0000-0000-000000000002",null,null,null,)"
                       R"("c0000000-0000-0000-0000-000000000003","2024-05-01T10:00:00Z"])"),
            expected);
  // A participant needs joined_at as well as the user id. Of the two missing keys workspace_id is
  // reported, being earlier in field order.
  expect_errors<Call>({
      {obj(with(kCall, R"("participants":null)")), "invalid type: null, expected a sequence"},
      {obj(with(kCall, R"("participants":[{"user_id":"c0000000-0000-0000-0000-000000000003"}])")),
       "missing field `joined_at`"},
      {obj(without(kCall, {"workspace_id", "started_at"})), "missing field `workspace_id`"},
      {R"(["a0000000-0000-0000-0000-000000000001","b0000000-0000-0000-0000-000000000002",)"
       R"(null,null,null,"c0000000-0000-0000-0000-000000000003"])",
       "invalid length 6, expected struct Call with 11 elements"},
      // The nullable fields before started_by may not be left off.
      {R"(["a0000000-0000-0000-0000-000000000001","b0000000-0000-0000-0000-000000000002"])",
       "invalid length 2, expected struct Call with 11 elements"},
  });
  EXPECT_THAT(read_error<Call>(obj(with(kCall, R"("joined_ids":["nope"])"))),
              StartsWith("UUID parsing failed: "));
}

// The same text is read once as bytes and once as a string, and the results must be equal, so a
// call from a join reply can be compared with one from the cache.
TEST(Calls, JoinReplyBytesReadLikeCacheText) {
  const std::string text =
      obj(with(with(kCall, R"("participants":[{"user_id":"c0000000-0000-0000-0000-000000000003",)"
                           R"("joined_at":"2024-05-01T10:00:05Z"}])"),
               R"("channel_id":"d0000000-0000-0000-0000-000000000004")"));
  // The span borrows the buffer of text, which must stay alive and unchanged until from_bytes
  // returns.
  const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  auto from_bytes = json::from_bytes<Call>(bytes);
  ASSERT_TRUE(from_bytes);
  const auto from_text = read<Call>(text);
  EXPECT_EQ(*from_bytes, from_text);
  EXPECT_TRUE(from_text.is_huddle());
  EXPECT_TRUE(from_text.in_progress());

  // Works on a copy, so that the end time is the one difference from the running call.
  Call ended = from_text;
  ended.ended_at = at("2024-05-01T11:00:00Z");
  EXPECT_FALSE(ended.in_progress());
  // The base call has no end time, yet it is not in progress: an unset ended_at alone is not
  // enough. It has neither participants nor a channel, and without them it is no huddle either.
  EXPECT_FALSE(read<Call>(obj(kCall)).in_progress());
  EXPECT_FALSE(read<Call>(obj(kCall)).is_huddle());
}

// ---------------------------------------------------------------------------------------------
// Inbox state and notification preferences

const Fields kInbox{kId, kWs, kUser};

// The three ids are the required keys; everything after them is a false flag or an unset time. The
// record is written both ways here, which makes the difference plain: sorted output begins with
// done_at, field order with id.
TEST(InboxStates, IdsOnlyAndBothWriters) {
  const auto s = read<InboxState>(obj(kInbox));
  EXPECT_EQ(stored(s),
            R"({"done_at":null,"followed":false,"id":"a0000000-0000-0000-0000-000000000001",)"
            R"("seen_at":null,"snoozed_at":null,"snoozed_until":null,"unfollowed":false,)"
            R"("unread":false,"user_id":"c0000000-0000-0000-0000-000000000003",)"
            R"("workspace_id":"b0000000-0000-0000-0000-000000000002"})");
  EXPECT_EQ(json::to_text(s),
            R"({"id":"a0000000-0000-0000-0000-000000000001",)"
            R"("workspace_id":"b0000000-0000-0000-0000-000000000002",)"
            R"("user_id":"c0000000-0000-0000-0000-000000000003","seen_at":null,"unread":false,)"
            R"("done_at":null,"snoozed_at":null,"snoozed_until":null,"unfollowed":false,)"
            R"("followed":false})");
  EXPECT_EQ(read<InboxState>(R"(["a0000000-0000-0000-0000-000000000001",)"
                             R"("b0000000-0000-0000-0000-000000000002",)"
                             R"("c0000000-0000-0000-0000-000000000003"])"),
            s);
  // The two-element array stops at user_id, index 2. A flag may be absent but not null.
  expect_errors<InboxState>({
      {obj(with(kInbox, R"("unread":null)")), "invalid type: null, expected a boolean"},
      {obj(without(kInbox, {"workspace_id", "user_id"})), "missing field `workspace_id`"},
      {R"(["a0000000-0000-0000-0000-000000000001","b0000000-0000-0000-0000-000000000002"])",
       "invalid length 2, expected struct InboxState with 10 elements"},
  });
}

// Uses the inbox base again, because preferences need the same three ids. An absent rows key must
// equal an empty list.
TEST(NotifyPrefs, RowsAndDefaults) {
  const auto p = read<NotifyPrefs>(obj(kInbox));
  EXPECT_EQ(p, read<NotifyPrefs>(obj(with(kInbox, R"("rows":[])"))));
  // An empty string in quiet_schedule or digest means nothing was chosen, and the effective_
  // methods supply "weeknights" and "off" in its place. The stored text keeps the empty strings,
  // so these fallbacks are not written into the record.
  EXPECT_EQ(p.effective_quiet_schedule(), "weeknights");
  EXPECT_EQ(p.effective_digest(), "off");
  EXPECT_EQ(stored(p),
            R"({"digest":"","id":"a0000000-0000-0000-0000-000000000001","quiet":false,)"
            R"("quiet_schedule":"","rows":[],"user_id":"c0000000-0000-0000-0000-000000000003",)"
            R"("workspace_id":"b0000000-0000-0000-0000-000000000002"})");

  // The first row is in array form, key, inbox, desktop, phone, and the second is an object with
  // its keys in another order. A schedule that was chosen is returned as it is.
  const auto with_rows = read<NotifyPrefs>(
      obj(with(with(kInbox, R"("rows":[["dm",true,false,true],)"
                            R"({"phone":false,"key":"mention","desktop":true,"inbox":false}])"),
               R"("quiet_schedule":"nights")")));
  EXPECT_EQ(with_rows.effective_quiet_schedule(), "nights");
  // phone is not named for the second row, so it takes the member's default, which has to match
  // the false in the text.
  EXPECT_EQ(with_rows.rows,
            (std::vector<NotifyRow>{{.key = "dm", .inbox = true, .desktop = false, .phone = true},
                                    {.key = "mention", .inbox = false, .desktop = true}}));
  EXPECT_THAT(stored(with_rows),
              HasSubstr(R"("rows":[{"desktop":false,"inbox":true,"key":"dm","phone":true},)"
                        R"({"desktop":true,"inbox":false,"key":"mention","phone":false}])"));
  // Field order for the same rows whose sorted form was checked just before, where desktop came
  // first.
  EXPECT_EQ(json::to_text(with_rows.rows),
            R"([{"key":"dm","inbox":true,"desktop":false,"phone":true},)"
            R"({"key":"mention","inbox":false,"desktop":true,"phone":false}])");

  // A row has no defaults: leaving out phone or stopping after two elements is an error. A
  // repeated key is refused even when both values are equal, and for the row with key given twice
  // it is reported ahead of the missing inbox.
  expect_errors<vusk::NotifyPrefs>({
      {obj(with(kInbox, R"("rows":null)")), "invalid type: null, expected a sequence"},
      {obj(with(kInbox, R"("quiet":null)")), "invalid type: null, expected a boolean"},
      {obj(with(kInbox, R"("rows":[{"key":"dm","inbox":true,"desktop":true}])")),
       "missing field `phone`"},
      {obj(with(kInbox, R"("rows":[["dm",true]])")),
       "invalid length 2, expected struct NotifyRow with 4 elements"},
      {obj(with(kInbox, R"("rows":[{"key":"dm","key":"dm"}])")), "duplicate field `key`"},
      {obj(with(kInbox, R"("quiet":true,"quiet":true)")), "duplicate field `quiet`"},
  });
}

// ---------------------------------------------------------------------------------------------
// Access requests

const Fields kAccess{kId,
                     kWs,
                     R"("requester_id":"c0000000-0000-0000-0000-000000000003")",
                     R"("email":"bob@example.com")",
                     R"("target_kind":"folder")",
                     R"("target_id":"d0000000-0000-0000-0000-000000000004")",
                     R"("target_name":"Docs")",
                     kCreated};

// A request is open until resolved_at is set. target_kind is compared as plain text here, not as a
// page kind.
TEST(AccessRequests, OpenUntilResolved) {
  const auto open = read<AccessRequest>(obj(kAccess));
  EXPECT_TRUE(open.is_open());
  EXPECT_EQ(open.target_kind, "folder");
  EXPECT_EQ(open.outcome, std::nullopt);
  // All ten elements are given, with nulls for the last two.
  EXPECT_EQ(read<AccessRequest>(R"(["a0000000-0000-0000-0000-000000000001",)"
                                R"("b0000000-0000-0000-0000-000000000002",)"
                                R"("c0000000-0000-0000-0000-000000000003","bob@example.com",)"
                                R"("folder","d0000000-0000-0000-0000-000000000004","Docs",)"
                                R"("2024-05-01T10:00:00Z",null,null])"),
            open);
  // outcome is null on purpose: with a resolve time and no outcome the request already counts as
  // closed, so openness does not depend on the outcome.
  const auto resolved = read<AccessRequest>(
      obj(with(with(kAccess, R"("resolved_at":"2024-05-02T10:00:00Z")"), R"("outcome":null)")));
  EXPECT_FALSE(resolved.is_open());
  // The nine-element array lacks just the last, nullable field and is still refused at index 9, as
  // with an issue.
  expect_errors<AccessRequest>({
      {obj(without(kAccess, {"target_name"})), "missing field `target_name`"},
      {R"(["a0000000-0000-0000-0000-000000000001","b0000000-0000-0000-0000-000000000002",)"
       R"("c0000000-0000-0000-0000-000000000003","bob@example.com","folder",)"
       R"("d0000000-0000-0000-0000-000000000004","Docs","2024-05-01T10:00:00Z",null])",
       "invalid length 9, expected struct AccessRequest with 10 elements"},
  });
  // target_id must be an id; the display name belongs in target_name.
  EXPECT_THAT(read_error<AccessRequest>(obj(with(kAccess, R"("target_id":"Docs")"))),
              StartsWith("UUID parsing failed: "));
}

}  // namespace entities_test
}  // namespace vusk
