// The demo's long conversation: "#design" with 300 messages over five days (runs, reactions, an
// edit, a deletion, a thread, a picture and a PDF) and a direct conversation with a teammate who
// is out of office.

#include <fmt/format.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "localserver/seed.h"
#include "localserver/store.h"

namespace vusk::local {

namespace {

// Table-driven CRC-32 with the low bit first, the checksum that ends each PNG chunk. The table is
// built on the first call and kept for later ones.
std::uint32_t crc32(std::string_view bytes) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      // Eight steps, one for each bit of n: when the bit shifted out is 1 the polynomial is mixed
      // in, else the value only shifts. The constant is the polynomial in reversed bit order,
      // which fits the right shift.
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  // The register starts with all bits set and is inverted at the end. Both are part of this CRC,
  // and a PNG reader rejects the chunk if either is left out.
  std::uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Appends v as four bytes, highest first: 480 becomes 00 00 01 E0. PNG lengths, sizes and
// checksums use this order, and so does the checksum that closes a zlib stream.
void be32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

}  // namespace

// A checkerboard sketch as a PNG, its pixels in stored deflate blocks: no compressor needed.
std::string sketch_png(std::uint32_t w, std::uint32_t h) {
  // The uncompressed image: h rows of 1 + 3 * w bytes. For 480 x 300 that is 1441 * 300 = 432,300
  // bytes.
  std::string raw;
  for (std::uint32_t y = 0; y < h; ++y) {
    // Every PNG row starts with its filter type; 0 means the pixel bytes follow unchanged. Without
    // it the reader would take the first colour byte as a filter.
    raw.push_back(0);
    for (std::uint32_t x = 0; x < w; ++x) {
      // Squares of 60 pixels. At (60, 0) the sum is 1, which picks the first colour; at (60, 60)
      // it is 2, which picks the second. Squares at the right and bottom edges are cut short when
      // w or h is not a multiple of 60.
      const bool band = ((x / 60) + (y / 60)) % 2 != 0;
      raw += band ? std::string_view("\x5B\x7F\xE0", 3) : std::string_view("\xE8\xEE\xFB", 3);
    }
  }
  // The two-byte zlib header; PNG wants its deflate data inside a zlib stream.
  std::string z = "\x78\x01";
  // Adler-32 of the raw bytes, not of the blocks written below. Taking the remainder at each step
  // keeps both sums under 65521, so each fits in 16 bits.
  std::uint32_t a = 1, b = 0;
  // The bytes must be read as unsigned: a negative char for values from 0x80 up would spoil the
  // sums.
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  // A stored block has a 16-bit length, so the data is cut at 65535 bytes. The 432,300 bytes of a
  // 480 x 300 picture make six full blocks and a last one of 39,090.
  for (std::size_t at = 0; at < raw.size(); at += 65535) {
    const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
    // Only the last block carries the final bit. The other bits stay 0, which marks the block as
    // stored and pads it to a whole byte.
    z.push_back(at + n == raw.size() ? 1 : 0);
    // The length goes low byte first, then its complement as a check. For 39,090 (0x98B2) the four
    // bytes are B2 98 4D 67.
    z.push_back(static_cast<char>(n & 0xFF));
    z.push_back(static_cast<char>(n >> 8));
    z.push_back(static_cast<char>(~n & 0xFF));
    z.push_back(static_cast<char>((~n >> 8) & 0xFF));
    z.append(raw, at, n);
  }
  // Here the high byte comes first, unlike the block lengths above. The shift loses nothing
  // because b is below 65521.
  be32(z, (b << 16) | a);
  // The length counts the data alone, while the CRC covers the type and the data but not the
  // length. That is why the two are joined in body first.
  const auto chunk = [](std::string& out, std::string_view type, std::string_view data) {
    be32(out, static_cast<std::uint32_t>(data.size()));
    std::string body(type);
    body += data;
    out += body;
    be32(out, crc32(body));
  };
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  be32(header, w);
  be32(header, h);
  // Eight bits per channel, RGB, then the standard compression and filter methods and no
  // interlacing. The length 5 is given because the view would otherwise stop at the first zero
  // byte.
  header += std::string_view("\x08\x02\x00\x00\x00", 5);
  chunk(png, "IHDR", header);
  chunk(png, "IDAT", z);
  chunk(png, "IEND", "");
  return png;
}

namespace {

// A single page of 300 x 200 points with no content, enough to attach as a document.
constexpr std::string_view kPdf =
    "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
    "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
    "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 300 200]>>endobj\n"
    "trailer<</Root 1 0 R>>\n%%EOF\n";

// Writes the chat's records without pushing them. One builder is passed through all the steps so
// that they share the id counter and the clock reading. It holds references, so the server and the
// seed must outlive it.
struct ChatBuilder {
  Server& server;
  const Seed& s;
  // Read once by seed_chat, so that times given as minutes ago agree with each other however long
  // the seeding takes.
  DateTime now;
  // Counts the ids handed out; the first one ends in 000000000001. Ids follow the order of calls,
  // so a new call to fresh() in the middle changes the id of every record made after it.
  std::uint64_t made = 0;

  // Their own range of fixed ids, apart from the rest of the demo's.
  Uuid fresh() { return *Uuid::parse(fmt::format("0190f001-0000-7000-8000-{:012x}", ++made)); }
  [[nodiscard]] std::string ago(std::int64_t minutes) const {
    return DateTime{now.seconds - minutes * 60, 0}.str();
  }
  // Writes one message and returns its id, which later steps use to edit it, reply to it or link a
  // call to it. With a parent it is a reply, and the parent's count is updated with the same
  // instant as the reply's created_at.
  Uuid message(Uuid channel, Uuid author, std::string_view name, std::string body,
               std::int64_t minutes_ago, std::optional<Uuid> parent = {}) {
    json::Value m = blank_entity("message");
    m["id"] = fresh().str();
    m["workspace_id"] = s.workspace.str();
    m["channel_id"] = channel.str();
    m["parent_id"] = parent ? json::Value(parent->str()) : json::Value();
    m["author_id"] = author.str();
    m["author_name"] = name;
    m["body"] = std::move(body);
    const DateTime at{now.seconds - minutes_ago * 60, 0};
    m["created_at"] = at.str();
    // Read back before the record is moved into the store on the next line.
    const Uuid id = *Uuid::parse(*m["id"].get_string());
    server.upsert(s.workspace, "message", std::move(m), Push::no);
    if (parent) count_reply(server, s.workspace, *parent, at);
    return id;
  }
  // Takes the stored message, lets edit alter it and writes the whole record back, so fields that
  // edit leaves alone survive. The message must already exist: the lookup is dereferenced without
  // a test.
  void change(Uuid id, auto&& edit) {
    json::Value m = *server.object(s.workspace, "message", id);
    edit(m);
    server.upsert(s.workspace, "message", std::move(m), Push::no);
  }
  // Keeps an id the caller has set and otherwise draws the next one. The workspace is always the
  // seed's, whatever v held.
  Uuid put(std::string_view kind, json::Value v) {
    if (!v["id"].is_string()) v["id"] = fresh().str();
    v["workspace_id"] = s.workspace.str();
    const Uuid id = *Uuid::parse(*v["id"].get_string());
    server.upsert(s.workspace, kind, std::move(v), Push::no);
    return id;
  }
  // Stores the bytes under a fresh id and returns the JSON that callers append to a message's
  // attachments.
  json::Value file(Uuid uploader, std::string name, std::string mime, std::string_view bytes) {
    StoredFile f{fresh(), uploader, s.workspace, std::nullopt, std::move(name), std::move(mime), 0};
    return server.with_store([&](Store& st) { return st.add_file(std::move(f), bytes); });
  }
};

json::Value reaction(std::string_view emoji, std::initializer_list<Uuid> people) {
  json::Value r;
  r["emoji"] = emoji;
  r["user_ids"] = json::Value::empty_array();
  for (Uuid p : people) r["user_ids"].push_back(p.str());
  return r;
}

json::Value participant(Uuid user, const std::string& joined) {
  json::Value p;
  p["user_id"] = user.str();
  p["joined_at"] = joined;
  return p;
}

// What the header shows of "#design": two guests, the linked project, a huddle of seven going on
// now and a meeting that ended after 44 min 40 s; and Alan's status and zone for his direct
// conversation with Ada.
void seed_header(Server& server, const Seed& s, ChatBuilder& b) {
  // Declared outside the lambda because the channel, the calls and the review event below all need
  // these ids.
  Uuid charles, mary, henrietta, guest_a, guest_b;
  server.with_store([&](Store& st) {
    charles = st.add_person("charles@vusk.test", "Charles Babbage", b.fresh());
    mary = st.add_person("mary@vusk.test", "Mary Somerville", b.fresh());
    henrietta = st.add_person("henrietta@vusk.test", "Henrietta Leavitt", b.fresh());
    guest_a = st.add_person("emmy@studio.test", "Emmy Noether", b.fresh());
    guest_b = st.add_person("sofia@studio.test", "Sofia Kovalevskaya", b.fresh());
    // Each person is added before the membership that refers to them, and each membership takes an
    // id of its own.
    st.add_member(s.workspace, charles, "member", b.fresh());
    st.add_member(s.workspace, mary, "member", b.fresh());
    st.add_member(s.workspace, henrietta, "member", b.fresh());
    st.add_member(s.workspace, guest_a, "guest", b.fresh());
    st.add_member(s.workspace, guest_b, "guest", b.fresh());
  });

  // Adds to the stored channel, so the members it already has stay. The channel must have been
  // seeded before this runs.
  json::Value design = *server.object(s.workspace, "channel", s.design);
  for (Uuid m : {charles, mary, henrietta, guest_a, guest_b})
    design["member_ids"].push_back(m.str());
  design["project_id"] = s.board.str();
  server.upsert(s.workspace, "channel", std::move(design), Push::no);

  // The message comes first because the call stores its id. Both are set 14 minutes back, so the
  // line in the chat and the huddle's start agree.
  const Uuid started = b.message(s.design, s.grace, "Grace Hopper", "started a huddle", 14);
  json::Value huddle = blank_entity("call");
  huddle["channel_id"] = s.design.str();
  huddle["started_by"] = s.grace.str();
  huddle["started_at"] = b.ago(14);
  huddle["message_id"] = started.str();
  huddle["participants"] = json::Value::empty_array();
  huddle["joined_ids"] = json::Value::empty_array();
  for (Uuid p : {s.grace, charles, mary, henrietta, guest_a, guest_b, s.ada}) {
    huddle["participants"].push_back(participant(p, b.ago(14)));
    huddle["joined_ids"].push_back(p.str());
  }
  b.put("call", std::move(huddle));

  // A huddle of five in "#general", started by Alan a few minutes ago: the newest one Ada is
  // offered.
  const Uuid opened = b.message(s.general, s.alan, "Alan Turing", "started a huddle", 3);
  json::Value general = blank_entity("call");
  general["channel_id"] = s.general.str();
  general["started_by"] = s.alan.str();
  general["started_at"] = b.ago(3);
  general["message_id"] = opened.str();
  general["participants"] = json::Value::empty_array();
  general["joined_ids"] = json::Value::empty_array();
  for (Uuid p : {s.alan, s.grace, charles, mary, henrietta}) {
    general["participants"].push_back(participant(p, b.ago(3)));
    general["joined_ids"].push_back(p.str());
  }
  b.put("call", std::move(general));

  // The event starts three hours ago, the same instant as the 180 minutes of the message
  // announcing the call.
  const std::int64_t begun = b.now.seconds - 3 * 3600;
  json::Value sync = blank_entity("event");
  sync["owner_id"] = s.ada.str();
  sync["calendar"] = "workspace";
  sync["title"] = "Weekly sync";
  sync["starts_at"] = DateTime{begun, 0}.str();
  sync["ends_at"] = DateTime{begun + 3600, 0}.str();
  sync["channel_id"] = s.design.str();
  sync["guests"] = json::Value::empty_array();
  sync["created_at"] = DateTime{begun - 86400, 0}.str();
  const Uuid event = b.put("event", std::move(sync));
  const Uuid announced = b.message(s.design, s.ada, "Ada Lovelace", "started the call", 180);
  json::Value meeting = blank_entity("call");
  meeting["event_id"] = event.str();
  meeting["event_starts_at"] = DateTime{begun, 0}.str();
  meeting["started_by"] = s.ada.str();
  meeting["started_at"] = DateTime{begun, 0}.str();
  // 44 * 60 + 40 = 2680 seconds after the start, so the call ended before the hour planned for the
  // event was over.
  meeting["ended_at"] = DateTime{begun + 44 * 60 + 40, 0}.str();
  meeting["message_id"] = announced.str();
  // Nobody is in an ended call, so participants stays empty while joined_ids keeps those who took
  // part. The calls still going on fill both lists.
  meeting["participants"] = json::Value::empty_array();
  meeting["joined_ids"] = json::Value::empty_array();
  for (Uuid p : {s.ada, s.grace}) meeting["joined_ids"].push_back(p.str());
  b.put("call", std::move(meeting));

  // The member is copied inside the callback, so no pointer into the store is used after it
  // returns. A missing member gives a null value, and the update below is then skipped.
  json::Value alan = server.with_store([&](Store& st) {
    const json::Value* m = st.member(s.workspace, s.alan);
    return m ? *m : json::Value();
  });
  if (alan.is_object()) {
    alan["status_emoji"] = ":focus:";
    alan["status_text"] = "Heads down on the proofs";
    alan["time_zone"] = "America/New_York";
    server.upsert(s.workspace, "member", std::move(alan), Push::no);
  }
  json::Value dm = blank_entity("channel");
  dm["name"] = "";
  dm["kind"] = "direct";
  dm["member_ids"] = json::Value::empty_array();
  dm["member_ids"].push_back(s.ada.str());
  dm["member_ids"].push_back(s.alan.str());
  dm["description"] = "";
  // The channel is written first, since the message needs its id.
  const Uuid direct = b.put("channel", std::move(dm));
  b.message(direct, s.alan, "Alan Turing", "The proof sketch is in the doc.", 30);

  // A meeting at the next half hour, linked to "#general" and the project, with five guests of
  // whom two are already in its call: what the pre-join window shows.
  const std::int64_t next_half = (b.now.seconds / 1800 + 1) * 1800;
  // The division drops the part of the half hour already gone, and adding 1 moves to the next: at
  // 10:10 the start is 10:30. At exactly 10:30 it is 11:00, so the start always lies ahead of now.
  json::Value review = blank_entity("event");
  review["owner_id"] = s.grace.str();
  review["calendar"] = "workspace";
  review["title"] = "Punch card review";
  review["starts_at"] = DateTime{next_half, 0}.str();
  review["ends_at"] = DateTime{next_half + 1800, 0}.str();
  review["channel_id"] = s.general.str();
  review["project_id"] = s.project.str();
  review["guests"] = json::Value::empty_array();
  for (Uuid g : {s.grace, s.ada, s.alan, charles, mary}) {
    json::Value guest;
    guest["user_id"] = g.str();
    guest["response"] = json::Value("yes");
    guest["invited_at"] = b.ago(60 * 24);
    review["guests"].push_back(std::move(guest));
  }
  review["created_at"] = b.ago(60 * 24);
  const Uuid reviewed = b.put("event", std::move(review));
  json::Value early = blank_entity("call");
  early["event_id"] = reviewed.str();
  // The event's planned start, not the call's: the call was opened three minutes ago, ahead of the
  // meeting.
  early["event_starts_at"] = DateTime{next_half, 0}.str();
  early["started_by"] = s.grace.str();
  early["started_at"] = b.ago(3);
  early["participants"] = json::Value::empty_array();
  early["joined_ids"] = json::Value::empty_array();
  for (Uuid p : {s.grace, charles}) {
    early["participants"].push_back(participant(p, b.ago(3)));
    early["joined_ids"].push_back(p.str());
  }
  b.put("call", std::move(early));
}

}  // namespace

// A huddle of two going on in "#random", started by Grace, which Ada is offered.
void seed_random_huddle(const Seed& s, ChatBuilder& b) {
  const Uuid started = b.message(s.random, s.grace, "Grace Hopper", "started a huddle", 6);
  json::Value huddle = blank_entity("call");
  huddle["channel_id"] = s.random.str();
  huddle["started_by"] = s.grace.str();
  huddle["started_at"] = b.ago(6);
  huddle["message_id"] = started.str();
  huddle["participants"] = json::Value::empty_array();
  huddle["joined_ids"] = json::Value::empty_array();
  // Ada is in neither list, unlike in the "#design" huddle, where she has already joined.
  for (Uuid p : {s.grace, s.alan}) {
    huddle["participants"].push_back(participant(p, b.ago(6)));
    huddle["joined_ids"].push_back(p.str());
  }
  b.put("call", std::move(huddle));
}

// The order matters: the 300 messages come first because the edits pick them by index, and the
// later steps go on drawing ids from the same builder. The channels, projects and people named in
// s are expected to be there.
void seed_chat(Server& server, const Seed& s) {
  ChatBuilder b{server, s, server.with_store([](Store& st) { return st.now(); })};
  static constexpr std::string_view lines[] = {
      "Pushed a new pass of the card grid.",
      "The gutters feel tight at the smaller size.",
      "Agreed, let's try 12 instead of 8.",
      "Here is the variant with the wider margin.",
      "Much calmer. The labels still wrap on narrow cards though.",
      "I can shorten the labels, or let them truncate.",
      "Truncate, with the full text in a tooltip.",
      "Colour check: the accent on the dark theme reads a bit loud.",
      "Try it at 80% and see if the focus ring still stands out.",
      "Looks right to me now.",
      "Sketching the empty state next.",
      "Can we keep the icon set to line icons only?",
  };
  // Five days, newest last: runs of two or three by one author a minute apart, then a pause.
  const Uuid people[] = {s.grace, s.ada};
  // In the same order as people; speaker indexes both.
  const std::string_view names[] = {"Grace Hopper", "Ada Lovelace"};
  std::int64_t minutes = 5 * 24 * 60;
  std::vector<Uuid> ids;
  for (int i = 0; i < 300; ++i) {
    // Messages 0 to 2 are Grace's, 3 to 5 Ada's, and so on. The twelve lines span two such rounds,
    // so a given line always has the same author.
    const int speaker = (i / 3) % 2;
    ids.push_back(b.message(s.design, people[speaker], names[speaker],
                            std::string(lines[static_cast<std::size_t>(i) % std::size(lines)]),
                            minutes));
    // A run of three takes 1 + 1 + 37 = 39 minutes. The first message is 7200 minutes old and the
    // last 7200 - 99 * 39 - 2 = 3337, so everything written below with smaller offsets comes after
    // them.
    minutes -= (i % 3 == 2) ? 37 : 1;
  }
  b.change(ids[280], [&](json::Value& m) {
    json::Value list = json::Value::empty_array();
    list.push_back(reaction("\U0001F44D", {s.ada, s.alan}));
    list.push_back(reaction("\u2764\uFE0F", {s.grace}));
    m["reactions"] = std::move(list);
  });
  b.change(ids[295], [&](json::Value& m) {
    json::Value list = json::Value::empty_array();
    list.push_back(reaction("\U0001F389", {s.ada}));
    m["reactions"] = std::move(list);
  });
  b.change(ids[290], [&](json::Value& m) {
    m["body"] = "Colour check: the accent on the dark theme reads a little loud.";
    // Later than the message's own time, which is more than two days back.
    m["edited_at"] = b.ago(30);
  });
  // Only the flag is set; the record keeps its place and its body in the store.
  b.change(ids[286], [&](json::Value& m) { m["deleted"] = true; });

  // A thread under one of the last messages.
  const Uuid root = ids[297];
  // The replies are written oldest first, and each one updates the count on the root.
  b.message(s.design, s.ada, "Ada Lovelace", "Which icon weight did you settle on?", 12, root);
  b.message(s.design, s.grace, "Grace Hopper", "1.5 points, like the sidebar.", 10, root);

  // A picture and a PDF.
  const Uuid picture = b.message(s.design, s.grace, "Grace Hopper", "The grid, exported.", 8);
  // The attachment is added in a second write, since message() takes none. The uploader is the
  // message's author.
  b.change(picture, [&](json::Value& m) {
    m["attachments"] = json::Value::empty_array();
    m["attachments"].push_back(b.file(s.grace, "card-grid.png", "image/png", sketch_png(480, 300)));
  });
  // An empty body, so the message consists of its file alone.
  const Uuid document = b.message(s.design, s.ada, "Ada Lovelace", "", 6);
  b.change(document, [&](json::Value& m) {
    m["attachments"] = json::Value::empty_array();
    m["attachments"].push_back(b.file(s.ada, "card-format.pdf", "application/pdf", kPdf));
  });

  seed_header(server, s, b);
  seed_random_huddle(s, b);

  // Grace is away for the week, so writing to her shows her notice.
  const Date today = Date::from_days(local_day(b.now));
  json::Value member = server.with_store([&](Store& st) {
    const json::Value* m = st.member(s.workspace, s.grace);
    return m ? *m : json::Value();
  });
  // Without a membership there is nothing to mark. Being the last step, this return skips only
  // Grace's absence; a step added below it would be skipped too.
  if (!member.is_object()) return;
  json::Value ooo;
  // From yesterday to four days ahead, in the machine's local days: on the 10th this gives the 9th
  // to the 14th. Starting a day early keeps today well inside the period.
  ooo["starts_on"] = Date::from_days(today.days_since_epoch() - 1).str();
  ooo["ends_on"] = Date::from_days(today.days_since_epoch() + 4).str();
  ooo["note"] = "At the print works; back on Monday.";
  ooo["pause"] = true;
  ooo["block"] = false;
  ooo["decline"] = false;
  member["out_of_office"] = std::move(ooo);
  server.upsert(s.workspace, "member", std::move(member), Push::no);
}

}  // namespace vusk::local
