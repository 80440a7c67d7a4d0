/*
 * Covers a person's profile, out-of-office period and notification preferences. The first tests
 * call plain functions with fixed dates and stored values; the PeopleTest ones go through the
 * client to the test server. Those writes follow one path: start_held leaves the request waiting
 * at the server, the cache is read for the pending copy, release_hung lets the answer through, and
 * the recorded body shows what was sent. The device's copy and the body are checked apart because
 * they can differ, for example in trimming. The request and listener records are cleared after
 * each setup sync, so a test sees only its own traffic.
 */
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <string_view>
#include <vector>

#include "core/calendar_p.h"
#include "core/engine/frame.h"
#include "core/people_p.h"
#include "tests/support/sync_fixture.h"

namespace vusk {
namespace people_test {

constexpr std::string_view kMutations = "/v1/mutations";

Date ymd(std::int32_t y, unsigned m, unsigned d) { return Date::from_ymd(y, m, d).value(); }

// The instant at which the zone's clocks show that date and time.
std::int64_t wall(const Zone& zone, std::int32_t y, unsigned m, unsigned d, int h, int min, int s) {
  // Counts seconds as if the wall clock were UTC; from_local then takes off the zone's offset.
  // 08:30 in Berlin on 11 March becomes 07:30 UTC, while noon there on 29 March, already in summer
  // time, becomes 10:00 UTC.
  const std::int64_t local = ymd(y, m, d).days_since_epoch() * 86'400 + h * 3600 + min * 60 + s;
  return zone.from_local(local).value();
}

// ---------------------------------------------------------------------------------------------
// Out-of-office records

TEST(OutOfOfficeRecord, ActiveFromTheFirstToTheLastDay) {
  // The period crosses a month's end, so comparing day numbers within the month would go wrong: 2
  // April is inside it, though 2 is less than 30.
  const OutOfOffice ooo{.starts_on = ymd(2026, 3, 30),
                        .ends_on = ymd(2026, 4, 2),
                        .note = "@Bob covers",
                        .pause = true,
                        .block = true,
                        .event_id = test::id(9),
                        .decline = true};
  // The days just outside and the two end days, which both count as active.
  struct Case {
    Date today;
    bool active;
  };
  for (const Case& c : {Case{ymd(2026, 3, 29), false}, Case{ymd(2026, 3, 30), true},
                        Case{ymd(2026, 4, 2), true}, Case{ymd(2026, 4, 3), false}}) {
    // The three flags before active are pause, block and decline. The event id has no place in the
    // record.
    EXPECT_EQ(
        OutOfOfficeRecord::from(ooo, c.today),
        (OutOfOfficeRecord{"2026-03-30", "2026-04-02", "@Bob covers", true, true, true, c.active}))
        << c.today.str();
  }
  // Today is the device's day: 23:30 UTC on the 29th is already the 30th in Berlin.
  const Zone berlin = *Zone::named("Europe/Berlin");
  // Berlin went to summer time that same morning, so 23:30 UTC plus two hours is 01:30 on 30
  // March, the first day of the period.
  EXPECT_TRUE(OutOfOfficeRecord::from(
                  ooo, local_date(berlin, wall(Zone::utc(), 2026, 3, 29, 23, 30, 0), /*now=*/0))
                  .active);
}

// ---------------------------------------------------------------------------------------------
// Notification preferences

TEST(NotifyPrefs, DefaultsForEverythingNotStored) {
  // The order is part of the contract: later checks replace rows by position, 0 for dm, 1 for
  // mention and 9 for starting. The flags are inbox, desktop and phone, in that order.
  const std::vector<NotifyRowRecord> defaults{
      {"dm", true, true, true},
      {"mention", true, true, true},
      {"thread", true, true, false},
      {"assigned", true, true, true},
      {"task_comment", true, true, false},
      {"task_status", true, false, false},
      {"doc_comment", true, true, false},
      {"doc_shared", true, false, false},
      {"invite", true, true, true},
      {"starting", false, true, true},
  };
  EXPECT_EQ(filled(std::nullopt), (NotifyPrefsRecord{defaults, false, "weeknights", "off"}));
  // A key outside the ten gets the inbox alone.
  EXPECT_EQ(default_row("legacy"), (NotifyRowRecord{"legacy", true, false, false}));

  NotifyPrefs stored;
  // Four rows, of which one counts. Keys match by exact case, so "Mention" is ignored; "legacy" is
  // not among the ten and is dropped; and the first "mention" wins over the later one. The row
  // therefore reads all false, not all true.
  stored.rows = {{"mention", false, false, false},
                 {"Mention", true, true, true},
                 {"legacy", true, true, true},
                 {"mention", true, true, true}};
  // Schedule and digest stay unset here, so their defaults appear beside the stored quiet flag.
  stored.quiet = true;
  const NotifyPrefsRecord read = filled(stored);
  std::vector<NotifyRowRecord> expected = defaults;
  expected[1] = {"mention", false, false, false};
  EXPECT_EQ(read, (NotifyPrefsRecord{expected, true, "weeknights", "off"}));

  stored.quiet_schedule = "nights";
  stored.digest = "8am";
  EXPECT_EQ(filled(stored).quietSchedule, "nights");
  EXPECT_EQ(filled(stored).digest, "8am");
}

// A quiet period includes its first second and excludes its last boundary. Nights run from 22:00
// to 08:00, evenings from 18:00 to 09:00, and weeknights from 19:00 to 08:00 with Saturday and
// Sunday quiet all day.
TEST(NotifyPrefs, QuietHoursAtTheirBoundaries) {
  const Zone berlin = *Zone::named("Europe/Berlin");
  // The times are what the clock shows, not hours since midnight. On 29 March 08:00 comes only
  // seven hours after midnight, and on 25 October 22:00 comes twenty-three hours after it, yet the
  // boundaries stay put. "Nights" at 20:00 is quiet only because an unknown name falls back to
  // weeknights; under "nights" it would not be.
  struct Case {
    std::string_view schedule;
    int y, m, d, h, min, s;  // Berlin wall clock
    bool quiet;
  };
  // 2026-03-11 is a Wednesday, 03-14 a Saturday, 03-15 a Sunday; clocks go forward on 03-29 and
  // back on 10-25.
  const Case cases[] = {
      {"nights", 2026, 3, 11, 7, 59, 59, true},      {"nights", 2026, 3, 11, 8, 0, 0, false},
      {"nights", 2026, 3, 11, 21, 59, 59, false},    {"nights", 2026, 3, 11, 22, 0, 0, true},
      {"nights", 2026, 3, 29, 7, 59, 59, true},      {"nights", 2026, 3, 29, 8, 0, 0, false},
      {"nights", 2026, 10, 25, 8, 0, 0, false},      {"nights", 2026, 10, 25, 21, 59, 59, false},
      {"nights", 2026, 10, 25, 22, 0, 0, true},      {"evenings", 2026, 3, 11, 8, 59, 59, true},
      {"evenings", 2026, 3, 11, 9, 0, 0, false},     {"evenings", 2026, 3, 11, 17, 59, 59, false},
      {"evenings", 2026, 3, 11, 18, 0, 0, true},     {"weeknights", 2026, 3, 11, 7, 59, 59, true},
      {"weeknights", 2026, 3, 11, 8, 0, 0, false},   {"weeknights", 2026, 3, 11, 18, 59, 59, false},
      {"weeknights", 2026, 3, 11, 19, 0, 0, true},   {"weeknights", 2026, 3, 14, 12, 0, 0, true},
      {"weeknights", 2026, 3, 15, 23, 59, 59, true}, {"weeknights", 2026, 3, 16, 8, 0, 0, false},
      {"weeknights", 2026, 3, 29, 12, 0, 0, true},  // a Sunday with a clock change
      {"Nights", 2026, 3, 11, 20, 0, 0, true},      // unknown: weeknights
      {"Nights", 2026, 3, 11, 23, 0, 0, true},       {"Nights", 2026, 3, 11, 7, 0, 0, true},
      {"siesta", 2026, 3, 11, 12, 0, 0, false},
  };
  for (const Case& c : cases) {
    NotifyPrefsRecord prefs = filled(std::nullopt);
    prefs.quiet = true;
    prefs.quietSchedule = std::string(c.schedule);
    const std::int64_t at =
        wall(berlin, c.y, static_cast<unsigned>(c.m), static_cast<unsigned>(c.d), c.h, c.min, c.s);
    EXPECT_EQ(quiet_now(prefs, berlin, at), c.quiet)
        << c.schedule << " " << c.m << "-" << c.d << " " << c.h << ":" << c.min << ":" << c.s;
    // With the flag off, the schedule has no effect at any of these times.
    prefs.quiet = false;
    EXPECT_FALSE(quiet_now(prefs, berlin, at));
  }

  // The same instant on two devices.
  NotifyPrefsRecord nights = filled(std::nullopt);
  nights.quiet = true;
  nights.quietSchedule = "nights";
  // Berlin is still one hour ahead of UTC on this date, while New York has been on daylight time
  // since 8 March, four hours behind. The answer depends on the zone passed in, not on the instant
  // alone.
  const std::int64_t at = wall(Zone::utc(), 2026, 3, 11, 7, 30, 0);
  EXPECT_FALSE(quiet_now(nights, berlin, at));                           // 08:30
  EXPECT_TRUE(quiet_now(nights, *Zone::named("America/New_York"), at));  // 03:30
}

// ---------------------------------------------------------------------------------------------
// Writes

class PeopleTest : public test::SyncFixture {
 protected:
  // The sync puts the person's member in the cache, which the edits below start from. Its own
  // requests and onChange calls are then dropped.
  void SetUp() override {
    SyncFixture::SetUp();
    ASSERT_TRUE(client->sync(workspace.str()).wait());
    server.clear_requests();
    listener->clear();
  }

  // A missing member is recorded as a failure and an empty Member is returned, so the test goes on
  // to its comparison instead of reading an empty optional.
  Member cached_member() {
    auto text = cached(EntityKind::member, member_id);
    EXPECT_TRUE(text);
    return text ? json::from_text<Member>(*text).value() : Member{};
  }

  // Changes the server's member and syncs it down.
  void seed_member(const std::function<void(json::Value&)>& change) {
    // Starts from the server's whole member, so fields the callback leaves alone keep their
    // values. The member has to exist there, since the result is dereferenced unchecked.
    json::Value m = *server.object(workspace, "member", member_id);
    change(m);
    server.upsert(workspace, "member", std::move(m));
    // A failed ASSERT in a helper leaves only the helper; the calling test would carry on with the
    // old member.
    ASSERT_TRUE(client->sync(workspace.str()).wait());
    server.clear_requests();
    listener->clear();
  }
};

TEST_F(PeopleTest, EditProfileChangesOnlyWhatIsGiven) {
  // An absent argument means "leave this as it is". Only the phone is given, with a trailing space
  // that the device's copy loses and the request keeps.
  const Member before = cached_member();
  auto done = start_held(client->editProfile(workspace.str(), std::nullopt, std::nullopt,
                                             std::string("+1 555 0100 "), std::nullopt, false));
  Member expected = before;
  expected.phone = "+1 555 0100";
  EXPECT_EQ(cached_member(), expected);
  EXPECT_EQ(pending(EntityKind::member, member_id), true);
  EXPECT_EQ(listener->calls(), std::vector{test::change(workspace)});
  server.release_hung();
  ASSERT_TRUE(done.get());
  // Fields not given are sent as null, but avatar_id is left out altogether, because null there
  // means that the photo is to be removed.
  EXPECT_EQ(
      mutation_bodies(),
      std::vector{mutation_body(R"({"type":"update_profile","patch":{"full_name":null,"name":null,)"
                                R"("time_zone":null,"phone":"+1 555 0100 "}})")});
}

TEST_F(PeopleTest, NamesAreTrimmedOnTheDeviceAndSentAsTyped) {
  // A name of nothing but blanks, one of them outside ASCII, is empty once trimmed. It is refused
  // on the device, before anything is sent.
  auto blank = client
                   ->editProfile(workspace.str(), std::nullopt, std::string(" \t\xE3\x80\x80"),
                                 std::nullopt, std::nullopt, false)
                   .wait();
  EXPECT_EQ(blank.error(), CoreError(CoreError::Invalid{"Tell people what to call you."}));
  EXPECT_TRUE(mutation_bodies().empty());

  auto done = start_held(client->editProfile(
      workspace.str(), std::string("  "), std::string("Ada "), std::nullopt, std::nullopt, false));
  // Only the name must have something in it. A full name of blanks is accepted and becomes empty
  // in the local copy.
  const Member local = cached_member();
  EXPECT_EQ(local.full_name, "");
  EXPECT_EQ(local.name, "Ada");
  server.release_hung();
  ASSERT_TRUE(done.get());
  EXPECT_EQ(mutation_bodies(),
            std::vector{mutation_body(R"({"type":"update_profile","patch":{"full_name":"  ",)"
                                      R"("name":"Ada ","time_zone":null,"phone":null}})")});
}

TEST_F(PeopleTest, PhotoChanges) {
  const std::string photo = test::sid(41);
  upload_image(test::id(41));
  seed_member([&](json::Value& m) { m["avatar_id"] = test::sid(40); });
  // Here local is the photo expected in the cache, and sent is the piece of JSON that goes between
  // time_zone and phone in the body.
  struct Case {
    std::optional<std::string> avatar;
    bool remove;
    std::optional<Uuid> local;
    std::string_view sent;
  };
  // The ids are written in hexadecimal, so test::sid(41) ends in 29.
  const Case cases[] = {
      {photo, false, test::id(41), R"(,"avatar_id":"00000000-0000-7000-8000-000000000029")"},
      {std::nullopt, true, std::nullopt, R"(,"avatar_id":null)"},
      // Both: removal wins, here as on the server.
      {photo, true, std::nullopt, R"(,"avatar_id":null)"},
  };
  for (const Case& c : cases) {
    // Every case starts again from photo 40. Otherwise a removal after an earlier removal would
    // pass without changing anything.
    seed_member([&](json::Value& m) { m["avatar_id"] = test::sid(40); });
    auto done = start_held(client->editProfile(workspace.str(), std::nullopt, std::nullopt,
                                               std::nullopt, c.avatar, c.remove));
    EXPECT_EQ(cached_member().avatar_id, c.local) << c.sent;
    server.release_hung();
    ASSERT_TRUE(done.get());
    // Doubled braces come out of fmt::format as single ones; the lone pair takes the avatar piece.
    EXPECT_EQ(mutation_bodies().back(),
              mutation_body(fmt::format(R"({{"type":"update_profile","patch":{{"full_name":null,)"
                                        R"("name":null,"time_zone":null{},"phone":null}}}})",
                                        c.sent)));
    // By now the cache holds the member as the server returned it, so this checks that the server
    // came to the same photo as the device did.
    EXPECT_EQ(cached_member().avatar_id, c.local) << "server copy " << c.sent;
  }
}

TEST_F(PeopleTest, ProfileFailures) {
  struct Case {
    std::string workspace;
    std::optional<std::string> avatar;
    std::string message;
  };
  // Each case has more than one fault, which fixes the order of the checks. The first has a bad
  // workspace, a bad photo id and a blank name, and only the workspace is reported; the second
  // shows that the photo id comes before the name.
  const Case cases[] = {
      {"acme", std::string("nope"), "not an id: acme"},
      {workspace.str(), std::string("nope"), "not an id: nope"},
  };
  for (const Case& c : cases) {
    auto r = client
                 ->editProfile(c.workspace, std::nullopt, std::string(" "), std::nullopt, c.avatar,
                               false)
                 .wait();
    EXPECT_EQ(r.error(), CoreError(CoreError::Invalid{c.message}));
  }
  EXPECT_TRUE(mutation_bodies().empty());

  // A refused write puts the old member back.
  const Member before = cached_member();
  server.fail_next("POST", std::string(kMutations), 409, R"({"error":"no"})");
  auto refused = client
                     ->editProfile(workspace.str(), std::string("Ada L"), std::nullopt,
                                   std::nullopt, std::nullopt, false)
                     .wait();
  EXPECT_EQ(refused.error(), CoreError(CoreError::Server{409, "no"}));
  EXPECT_EQ(cached_member(), before);
  EXPECT_EQ(pending(EntityKind::member, member_id), false);
  // One call for showing the edit and one for taking it back. The listener was not cleared after
  // the invalid edits above, so this also shows that they notified nobody.
  EXPECT_EQ(listener->calls(), (std::vector{test::change(workspace), test::change(workspace)}));

  ASSERT_TRUE(client->signOut());
  server.clear_requests();
  auto signed_out = client
                        ->editProfile(workspace.str(), std::string("Ada"), std::nullopt,
                                      std::nullopt, std::nullopt, false)
                        .wait();
  // Fails on the device; the empty request list below covers every route, not just mutations.
  EXPECT_EQ(signed_out.error(), CoreError(CoreError::NotSignedIn{}));
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(PeopleTest, SyncTimeZone) {
  seed_member([](json::Value& m) { m["time_zone"] = "Europe/Berlin"; });
  // The zone already stored, an empty zone, a workspace without the person's member.
  for (const auto& [ws, zone] : std::vector<std::pair<std::string, std::string>>{
           {workspace.str(), "Europe/Berlin"}, {workspace.str(), ""}, {test::sid(77), "UTC"}}) {
    // Each of these succeeds without doing anything, so a caller can report the device's zone
    // repeatedly and need not compare it first.
    ASSERT_TRUE(client->syncTimeZone(ws, zone).wait()) << zone;
  }
  EXPECT_TRUE(server.requests().empty());
  EXPECT_TRUE(listener->calls().empty());
  EXPECT_EQ(pending(EntityKind::member, member_id), false);

  // A zone that differs from the stored one goes the way of a profile edit: a pending copy first,
  // then an update_profile patch with the other fields null.
  auto done = start_held(client->syncTimeZone(workspace.str(), "Europe/Paris"));
  EXPECT_EQ(cached_member().time_zone, "Europe/Paris");
  server.release_hung();
  ASSERT_TRUE(done.get());
  EXPECT_EQ(
      mutation_bodies(),
      std::vector{mutation_body(R"({"type":"update_profile","patch":{"full_name":null,"name":null,)"
                                R"("time_zone":"Europe/Paris","phone":null}})")});
  EXPECT_EQ(cached_member().time_zone, "Europe/Paris");

  // A malformed workspace id is an error, unlike a well-formed id of a workspace where the person
  // has no member, which passes quietly above.
  EXPECT_EQ(client->syncTimeZone("x", "UTC").wait().error(),
            CoreError(CoreError::Invalid{"not an id: x"}));
}

TEST_F(PeopleTest, OutOfOfficeChecks) {
  struct Case {
    std::string starts, ends;
    std::string message;
  };
  // 30 February has the right shape but does not exist, so the check goes beyond the format. In
  // the third case both dates are bad and the start is the one named. The last is refused because
  // the end comes first; a period of a single day is allowed.
  const Case cases[] = {
      {"2026-02-30", "2026-03-02", "2026-02-30 isn't a date"},
      {"2026-03-01", "next week", "next week isn't a date"},
      {"March 1", "soon", "March 1 isn't a date"},
      {"2026-03-02", "2026-03-01", "Out of office has to end after it starts."},
  };
  for (const Case& c : cases) {
    OutOfOfficeRecord period;
    period.startsOn = c.starts;
    period.endsOn = c.ends;
    auto r = client->setOutOfOffice(workspace.str(), period).wait();
    EXPECT_EQ(r.error(), CoreError(CoreError::Invalid{c.message})) << c.starts;
  }
  EXPECT_TRUE(mutation_bodies().empty());
  // The workspace id is checked even when the call only clears the period.
  EXPECT_EQ(client->setOutOfOffice("x", std::nullopt).wait().error(),
            CoreError(CoreError::Invalid{"not an id: x"}));
}

TEST_F(PeopleTest, OutOfOfficeWrites) {
  // The server's blocking event of the earlier period stays on the pending copy while it blocks.
  seed_member([](json::Value& m) {
    // An earlier period with event 9 attached, so that the test can tell whether the next write
    // keeps the event.
    m["out_of_office"] = json::to_value(OutOfOffice{.starts_on = ymd(2026, 3, 1),
                                                    .ends_on = ymd(2026, 3, 5),
                                                    .block = true,
                                                    .event_id = test::id(9)});
  });
  // Starts and ends on the same day, the shortest period allowed. The active flag is worked out
  // when a record is read; it has no field in the request below.
  const OutOfOfficeRecord one_day{.startsOn = "2026-03-10",
                                  .endsOn = "2026-03-10",
                                  .note = "  back Wednesday \n",
                                  .pause = true,
                                  .block = true,
                                  .decline = false,
                                  .active = true};
  auto done = start_held(client->setOutOfOffice(workspace.str(), one_day));
  // Everything comes from the new record except event 9, which is carried over from the cached
  // period because both block the calendar.
  EXPECT_EQ(cached_member().out_of_office, (OutOfOffice{.starts_on = ymd(2026, 3, 10),
                                                        .ends_on = ymd(2026, 3, 10),
                                                        .note = "back Wednesday",
                                                        .pause = true,
                                                        .block = true,
                                                        .event_id = test::id(9)}));
  server.release_hung();
  ASSERT_TRUE(done.get());
  // The event id is sent as null although the pending copy shows 9. The note goes out trimmed,
  // unlike the profile fields, which are sent as typed.
  EXPECT_EQ(
      mutation_bodies().back(),
      mutation_body(R"({"type":"set_out_of_office","ooo":{"starts_on":"2026-03-10",)"
                    R"("ends_on":"2026-03-10","note":"back Wednesday","pause":true,"block":true,)"
                    R"("event_id":null,"decline":false}})"));

  // Not blocking: the event goes.
  seed_member([](json::Value& m) {
    m["out_of_office"] = json::to_value(OutOfOffice{.starts_on = ymd(2026, 3, 1),
                                                    .ends_on = ymd(2026, 3, 5),
                                                    .block = true,
                                                    .event_id = test::id(9)});
  });
  OutOfOfficeRecord open = one_day;
  open.block = false;
  auto unblocked = start_held(client->setOutOfOffice(workspace.str(), open));
  // Without blocking, the pending copy drops event 9 at once, before the server has answered.
  EXPECT_EQ(cached_member().out_of_office->event_id, std::nullopt);
  server.release_hung();
  ASSERT_TRUE(unblocked.get());

  // No record at all means that the period is cleared; it is sent as a null ooo.
  auto cleared = start_held(client->setOutOfOffice(workspace.str(), std::nullopt));
  EXPECT_EQ(cached_member().out_of_office, std::nullopt);
  server.release_hung();
  ASSERT_TRUE(cleared.get());
  EXPECT_EQ(mutation_bodies().back(), mutation_body(R"({"type":"set_out_of_office","ooo":null})"));
  EXPECT_EQ(cached_member().out_of_office, std::nullopt);
}

TEST_F(PeopleTest, NotifyPrefsRoundTrip) {
  EXPECT_EQ(client->notifyPrefs(workspace.str()), filled(std::nullopt));

  // Three rows in an order of their own, one with a key outside the ten, and a schedule name that
  // quiet_now has no rule for. The save accepts them all.
  NotifyPrefsRecord saved{.rows = {{"starting", true, false, false},
                                   {"dm", false, false, false},
                                   {"legacy", true, true, true}},
                          .quiet = true,
                          .quietSchedule = "siesta",
                          .digest = "6pm"};
  auto done = start_held(client->setNotifyPrefs(workspace.str(), saved));
  // Read while pending: ten rows, the saved ones as saved.
  const NotifyPrefsRecord shown = client->notifyPrefs(workspace.str());
  // The defaults with two rows replaced at their usual places. "legacy" was saved but is not
  // shown, and "siesta" is read back unchanged.
  NotifyPrefsRecord expected = filled(std::nullopt);
  expected.rows[0] = {"dm", false, false, false};
  expected.rows[9] = {"starting", true, false, false};
  expected.quiet = true;
  expected.quietSchedule = "siesta";
  expected.digest = "6pm";
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(pending(EntityKind::notify_prefs, member_id), true);
  server.release_hung();
  ASSERT_TRUE(done.get());
  // The body carries the three rows as given, in the caller's order and with "legacy" among them.
  // The missing defaults are not added.
  EXPECT_EQ(mutation_bodies(),
            std::vector{mutation_body(
                R"({"type":"set_notify_prefs","rows":[{"key":"starting","inbox":true,)"
                R"("desktop":false,"phone":false},{"key":"dm","inbox":false,"desktop":false,)"
                R"("phone":false},{"key":"legacy","inbox":true,"desktop":true,"phone":true}],)"
                R"("quiet":true,"quiet_schedule":"siesta","digest":"6pm"})")});
  EXPECT_EQ(pending(EntityKind::notify_prefs, member_id), false);
  EXPECT_EQ(client->notifyPrefs(workspace.str()), expected);
  // Three rows and not ten: the defaults are filled in on each read, so they do not become part of
  // what is stored.
  const auto stored =
      json::from_text<NotifyPrefs>(*cached(EntityKind::notify_prefs, member_id)).value();
  EXPECT_EQ(stored.rows.size(), 3u);

  // Signed out, or with an unknown workspace: the defaults.
  EXPECT_EQ(client->notifyPrefs(test::sid(77)), filled(std::nullopt));
  EXPECT_EQ(client->notifyPrefs("not an id"), filled(std::nullopt));
}

TEST_F(PeopleTest, NotifyPrefsFailures) {
  const NotifyPrefsRecord prefs = filled(std::nullopt);
  EXPECT_EQ(client->setNotifyPrefs("x", prefs).wait().error(),
            CoreError(CoreError::Invalid{"not an id: x"}));
  // The id is well formed but the person has no member there, and that is reported as not signed
  // in even though a session exists. syncTimeZone treats the same case as success.
  EXPECT_EQ(client->setNotifyPrefs(test::sid(77), prefs).wait().error(),
            CoreError(CoreError::NotSignedIn{}));
  EXPECT_TRUE(mutation_bodies().empty());

  // A refused first save leaves nothing stored.
  server.fail_next("POST", std::string(kMutations), 500, R"({"error":"later"})");
  // Differs from the defaults in the quiet flag, so a copy left behind by the refused save would
  // show up in the read below.
  NotifyPrefsRecord quiet = prefs;
  quiet.quiet = true;
  EXPECT_EQ(client->setNotifyPrefs(workspace.str(), quiet).wait().error(),
            CoreError(CoreError::Server{500, "later"}));
  // No row existed before the save, so rolling back means removing it, not storing the defaults.
  EXPECT_EQ(cached(EntityKind::notify_prefs, member_id), std::nullopt);
  EXPECT_EQ(client->notifyPrefs(workspace.str()), prefs);

  // Without a session, reading still works and gives the defaults, while saving fails.
  ASSERT_TRUE(client->signOut());
  EXPECT_EQ(client->notifyPrefs(workspace.str()), prefs);
  EXPECT_EQ(client->setNotifyPrefs(workspace.str(), prefs).wait().error(),
            CoreError(CoreError::NotSignedIn{}));
}

}  // namespace people_test
}  // namespace vusk
