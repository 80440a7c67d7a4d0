#include <algorithm>
#include <limits>
#include <unordered_map>
#include <utility>

#include "core/channels_p.h"
#include "core/engine/frame.h"
#include "core/engine/sidebar_reads.h"
#include "core/engine/store.h"
#include "core/engine/text.h"
#include "core/sidebar_p.h"
#include "protocol/json.h"

namespace vusk {

namespace sidebar {

namespace {

// The read mark in microseconds; a mark too far out for 64 bits is beyond every message.
std::int64_t micros_of(const DateTime& t) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max() / 1'000'000 - 1;
  if (t.seconds > kMax) return std::numeric_limits<std::int64_t>::max();
  if (t.seconds < -kMax) return std::numeric_limits<std::int64_t>::min();
  return t.unix_micros();
}

// The channels some settings row mutes (whose row it is plays no part).
std::unordered_set<Uuid> muted_channels(const std::vector<ChannelSettings>& settings) {
  std::unordered_set<Uuid> out;
  for (const ChannelSettings& s : settings) {
    if (s.muted) out.insert(s.channel_id);
  }
  return out;
}

// The first member record of each person.
std::unordered_map<Uuid, const Member*> members_by_user(const std::vector<Member>& members) {
  std::unordered_map<Uuid, const Member*> out;
  out.reserve(members.size());
  for (const Member& m : members) out.emplace(m.user_id, &m);
  return out;
}

// What counting needs of one message.
struct Marks {
  bool deleted = false;
  std::optional<Uuid> author;
  bool reply = false;
  bool mentions_person = false;
};

bool read_id(json::Reader& reader, std::optional<Uuid>& out) {
  std::string_view text;
  if (!reader.read_string(text)) return false;
  auto id = Uuid::parse(text);
  if (!id) return false;
  out = *id;
  return true;
}

// A message's mentions: an array of ids, and whether `person` is among them.
bool read_mentions(json::Reader& reader, const std::optional<Uuid>& person, bool& out) {
  if (!reader.begin_array()) return false;
  bool first = true;
  out = false;
  for (;;) {
    const auto item = reader.next_element(first);
    if (item == json::Reader::Next::fail) return false;
    if (item == json::Reader::Next::end) return true;
    std::optional<Uuid> id;
    if (!read_id(reader, id)) return false;
    if (person && id == *person) out = true;
  }
}

// Reads only the fields the counts need, skipping the rest; false for a text it cannot take
// that way, which is then read as a whole message.
bool read_marks(std::string_view text, const std::optional<Uuid>& person, Marks& out) {
  json::Reader reader(text);
  if (!reader.begin_object()) return false;
  bool first = true;
  for (;;) {
    std::string_view key;
    const auto next = reader.next_key(first, key);
    if (next == json::Reader::Next::fail) return false;
    if (next == json::Reader::Next::end) break;
    if (key == "deleted") {
      if (!reader.read_bool(out.deleted)) return false;
    } else if (key == "author_id") {
      if (!read_id(reader, out.author)) return false;
    } else if (key == "parent_id") {
      if (reader.peek() == 'n') {
        if (!reader.read_null()) return false;
        out.reply = false;
      } else {
        std::optional<Uuid> parent;
        if (!read_id(reader, parent)) return false;
        out.reply = true;
      }
    } else if (key == "mentions") {
      if (!read_mentions(reader, person, out.mentions_person)) return false;
    } else if (!reader.skip_value()) {
      return false;
    }
  }
  return reader.finish() && out.author.has_value();
}

// A failed count shows as nothing to read.
Result<Counts> count_unread(SidebarReads& reads, const Channel& channel,
                            const std::optional<Uuid>& person);

Counts counts_or_none(SidebarReads& reads, const Channel& channel, const std::optional<Uuid>& me) {
  auto counts = count_unread(reads, channel, me);
  return counts ? *counts : Counts{};
}

NavItem channel_item(SidebarReads& reads, const Channel& channel, const std::optional<Uuid>& me,
                     const std::unordered_set<Uuid>& muted) {
  const Counts counts = counts_or_none(reads, channel, me);
  NavItem item;
  item.id = channel.id.str();
  item.title = channel.name;
  item.unread = counts.unread;
  item.mentions = counts.mentions;
  item.private_ = channel.kind == ChannelKind::private_;
  item.muted = muted.contains(channel.id);
  if (channel.project_id) item.projectId = channel.project_id->str();
  return item;
}

NavItem project_item(const Project& project) {
  NavItem item;
  item.id = project.id.str();
  item.title = project.name;
  item.color = project.color;
  return item;
}

NavItem page_item(const WikiPage& page, std::uint32_t depth) {
  NavItem item;
  item.id = page.id.str();
  item.title = page.title;
  item.depth = depth;
  return item;
}

// The one other person of a two-person conversation.
std::optional<Uuid> other_member(const Channel& channel, const std::optional<Uuid>& me) {
  if (channel.member_ids.size() != 2) return std::nullopt;
  if (!me) return channel.member_ids[0];
  for (const Uuid& id : channel.member_ids) {
    if (id != *me) return id;
  }
  return std::nullopt;
}

struct Direct {
  std::optional<std::int64_t> latest;
  std::string sort_title;
  NavItem item;
};

Direct direct_item(SidebarReads& reads, const Channel& channel, const std::optional<Uuid>& me,
                   const std::unordered_set<Uuid>& muted,
                   const std::unordered_map<Uuid, const Member*>& members,
                   const channels::MemberNames& names, const std::unordered_set<Uuid>& online,
                   const DateTime& now) {
  const Counts counts = counts_or_none(reads, channel, me);
  NavItem item;
  item.id = channel.id.str();
  item.unread = counts.unread;
  item.mentions = counts.mentions;
  item.muted = muted.contains(channel.id);
  if (const auto other = other_member(channel, me)) {
    const auto found = members.find(*other);
    if (found != members.end()) {
      const Member& member = *found->second;
      if (!(member.status_clear_at && *member.status_clear_at <= now)) {
        item.statusEmoji = member.status_emoji;
      }
    }
    item.online = online.contains(*other);
  }
  item.title = channels::title(channel, me, names);

  std::optional<std::int64_t> latest;
  if (auto at = reads.latest_at(channel.id.str())) latest = *at;
  return {latest, lowercased(item.title), std::move(item)};
}

template <class T>
std::vector<const T*> pointers(const std::vector<T>& values) {
  std::vector<const T*> out;
  out.reserve(values.size());
  for (const T& v : values) out.push_back(&v);
  return out;
}

void sort_pages(std::vector<const WikiPage*>& group) {
  std::stable_sort(group.begin(), group.end(), [](const WikiPage* a, const WikiPage* b) {
    if (a->sort_order != b->sort_order) return a->sort_order < b->sort_order;
    return a->title < b->title;
  });
}

}  // namespace

Result<Counts> unread(Store& store, const Channel& channel, const std::optional<Uuid>& person) {
  SidebarReads reads(store);
  return count_unread(reads, channel, person);
}

namespace {

// What one message adds to its channel's counts.
constexpr std::uint8_t kAddsNothing = 0, kAddsUnread = 1, kAddsMention = 2;

std::uint8_t share(bool deleted, bool own, bool reply, bool mentions_person) {
  if (deleted || own) return kAddsNothing;
  return static_cast<std::uint8_t>((reply ? 0 : kAddsUnread) |
                                   (mentions_person ? kAddsMention : 0));
}

Result<std::uint8_t> adds_of(std::string_view text, const std::optional<Uuid>& person) {
  Marks m;
  if (!read_marks(text, person, m)) {
    auto whole = json::from_text<Message>(text);
    if (!whole) return std::unexpected(CoreError::Storage{std::move(whole.error().message)});
    m = {whole->deleted, whole->author_id, whole->parent_id.has_value(),
         person && std::find(whole->mentions.begin(), whole->mentions.end(), *person) !=
                       whole->mentions.end()};
  }
  return share(m.deleted, person && m.author == *person, m.reply, m.mentions_person);
}

// The same from the counts' index; a row the index could not read is read from its text.
// `me` is the person's id as the index holds ids (empty without a person).
Result<std::uint8_t> adds_of(SidebarReads& reads, const SidebarReads::CountRow& row,
                             const std::optional<Uuid>& person, std::string_view me,
                             std::string_view channel_id, std::int64_t after) {
  if (row.shape & SidebarReads::kPlain) {
    bool mentions_person = false;
    bool read = true;
    if (row.shape & SidebarReads::kMentions) {
      json::Reader reader(row.mentions);
      read = read_mentions(reader, person, mentions_person) && reader.finish();
    }
    if (read) {
      return share(row.shape & SidebarReads::kDeleted, person && row.author == me,
                   row.shape & SidebarReads::kReply, mentions_person);
    }
  }
  VUSK_TRY(const auto text, reads.message_text_if(row.id, channel_id, after));
  if (!text) return kAddsNothing;
  return adds_of(*text, person);
}

void tally(Counts& counts, std::uint8_t adds, bool in) {
  const auto step = [in](std::uint32_t& n) { in ? ++n : --n; };
  if (adds & kAddsUnread) step(counts.unread);
  if (adds & kAddsMention) step(counts.mentions);
}

// The last count of each channel, with what it was counted from: it holds while the person and
// the read mark stay. A channel first counts in the index, most of its messages never handed
// over; once it has changed it is counted message by message, keeping what each added, so that
// its next few changed messages are counted again alone (a live message or an edit does not read
// the whole channel).
struct CountMemo {
  struct Entry {
    std::uint64_t mark = 0;
    std::optional<Uuid> person;
    std::int64_t after = 0;
    Counts counts;
    bool itemized = false;
    std::unordered_map<Uuid, std::uint8_t> adds;  // when itemized: messages that add something
  };
  std::unordered_map<std::string, Entry> channels;
};

// A channel's memo holds an entry for each unread message, so it keys them by the id's 16 bytes,
// not its text. An id not in canonical text has no key: its channel is counted afresh each time.
std::optional<Uuid> memo_key(std::string_view id) {
  if (id.size() != 36) return std::nullopt;
  for (std::size_t i = 0; i < id.size(); ++i) {
    const char c = id[i];
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
  }
  auto parsed = Uuid::parse(id);
  if (!parsed) return std::nullopt;
  return *parsed;
}

// Counts the changed messages again: each one's old share out, its new share (if it is still in
// the channel and after the mark) in. False, with the entry as it was, where a changed id has no
// key.
Result<bool> recount(SidebarReads& reads, const std::string& channel_id,
                     const std::vector<std::string>& changed, CountMemo::Entry& e) {
  if (!std::all_of(changed.begin(), changed.end(),
                   [](const std::string& id) { return memo_key(id).has_value(); }))
    return false;
  for (const std::string& text_id : changed) {
    const Uuid id = *memo_key(text_id);
    VUSK_TRY(const auto text, reads.message_text_if(text_id, channel_id, e.after));
    std::uint8_t now = kAddsNothing;
    if (text) {
      VUSK_TRY(const std::uint8_t adds, adds_of(*text, e.person));
      now = adds;
    }
    const auto found = e.adds.find(id);
    const std::uint8_t before = found == e.adds.end() ? kAddsNothing : found->second;
    tally(e.counts, before, false);
    tally(e.counts, now, true);
    if (now != kAddsNothing) {
      e.adds[id] = now;
    } else if (found != e.adds.end()) {
      e.adds.erase(found);
    }
  }
  return true;
}

Result<Counts> count_unread(SidebarReads& reads, const Channel& channel,
                            const std::optional<Uuid>& person) {
  const std::string channel_id = channel.id.str();
  VUSK_TRY(auto mark, reads.store().get<ReadState>(EntityKind::read_state, channel_id));
  const std::int64_t after =
      mark ? micros_of(mark->last_read_at) : std::numeric_limits<std::int64_t>::min();
  const std::uint64_t changes = reads.store().channel_mark(channel_id);
  auto& memo = reads.store().memo<CountMemo>().channels;
  bool itemize = false;
  if (const auto found = memo.find(channel_id); found != memo.end()) {
    CountMemo::Entry& e = found->second;
    if (e.person == person && e.after == after) {
      if (e.mark == changes) return e.counts;
      itemize = true;
      const auto changed =
          e.itemized ? reads.store().channel_changes_since(channel_id, e.mark) : std::nullopt;
      if (changed) {
        auto done = recount(reads, channel_id, *changed, e);
        if (!done) {
          memo.erase(found);
          return std::unexpected(std::move(done).error());
        }
        if (*done) {
          e.mark = changes;
          return e.counts;
        }
      }
    }
  }
  CountMemo::Entry e{changes, person, after, {}, itemize, {}};
  const std::string me = person ? person->str() : std::string();
  bool left_to_read = true;
  if (!itemize) {
    VUSK_TRY(const auto plain, reads.plain_count(channel_id, after, me));
    e.counts.unread = plain.unread;
    left_to_read = plain.for_reader != 0;
  }
  std::optional<CoreError> broken;
  bool keyed = true;
  const auto count = [&](const SidebarReads::CountRow& row) {
    if (broken) return;
    auto adds = adds_of(reads, row, person, me, channel_id, after);
    if (!adds) {
      broken = std::move(adds).error();
      return;
    }
    if (*adds == kAddsNothing) return;
    tally(e.counts, *adds, true);
    if (!itemize) return;
    if (const auto key = memo_key(row.id)) {
      e.adds.emplace(*key, *adds);
    } else {
      keyed = false;
    }
  };
  if (left_to_read) {
    VUSK_TRY_VOID(
        reads.messages_since(channel_id, after, count,
                             itemize ? SidebarReads::Rows::all : SidebarReads::Rows::for_reader));
  }
  if (broken) return std::unexpected(std::move(*broken));
  const Counts counts = e.counts;
  if (keyed) {
    memo[channel_id] = std::move(e);
  } else {
    memo.erase(channel_id);
  }
  return counts;
}

}  // namespace

void walk(const std::vector<const WikiPage*>& pages, std::uint32_t depth,
          const PageChildren& children, std::vector<NavItem>& out) {
  // An explicit stack, so a deep tree cannot exhaust the thread's.
  struct Frame {
    const std::vector<const WikiPage*>* group;
    std::size_t next;
    std::uint32_t depth;
  };
  std::vector<Frame> stack{{&pages, 0, depth}};
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next == top.group->size()) {
      stack.pop_back();
      continue;
    }
    const WikiPage* page = (*top.group)[top.next++];
    const std::uint32_t level = top.depth;
    out.push_back(page_item(*page, level));
    if (const auto below = children.find(page->id); below != children.end()) {
      stack.push_back({&below->second, 0, level + 1});
    }
  }
}

std::vector<NavItem> page_tree(const std::vector<WikiPage>& pages) {
  std::unordered_set<Uuid> ids;
  for (const WikiPage& p : pages) ids.insert(p.id);
  std::vector<const WikiPage*> top;
  PageChildren children;
  for (const WikiPage& p : pages) {
    if (p.parent_id && ids.contains(*p.parent_id)) {
      children[*p.parent_id].push_back(&p);
    } else {
      top.push_back(&p);
    }
  }
  sort_pages(top);
  for (auto& [parent, group] : children) sort_pages(group);
  std::vector<NavItem> out;
  out.reserve(pages.size());
  walk(top, 0, children, out);
  return out;
}

namespace {

// The last page tree of each workspace, which holds while no page changes.
struct PageTreeMemo {
  std::unordered_map<std::string, std::pair<std::optional<std::uint64_t>, std::vector<NavItem>>>
      trees;
};

Result<std::vector<NavItem>> pages_of(Store& store, std::string_view workspace_id) {
  const std::uint64_t mark = store.kind_mark(EntityKind::wiki_page);
  auto& [at, tree] = store.memo<PageTreeMemo>().trees[std::string(workspace_id)];
  if (at == mark) return tree;
  VUSK_TRY(const auto pages, store.shared_all<WikiPage>(workspace_id));
  tree = page_tree(*pages);
  at = mark;
  return tree;
}

}  // namespace

Result<Sidebar> build(Store& store, std::string_view workspace_id, const std::optional<Uuid>& me,
                      const std::unordered_set<Uuid>& online, const DateTime& now) {
  SidebarReads reads(store);
  VUSK_TRY(auto workspace, store.get<Workspace>(workspace_id));
  VUSK_TRY(const auto shared_channels, store.shared_all<Channel>(workspace_id));
  VUSK_TRY(const auto shared_projects, store.shared_all<Project>(workspace_id));
  VUSK_TRY(const auto shared_favorites, store.shared_all<Favorite>(workspace_id));
  VUSK_TRY(const auto shared_members, store.shared_all<Member>(workspace_id));
  VUSK_TRY(const auto shared_settings, store.shared_all<ChannelSettings>(workspace_id));
  const std::vector<Channel>& all_channels = *shared_channels;
  const std::vector<Project>& projects = *shared_projects;
  const std::vector<Favorite>& favorites = *shared_favorites;
  const std::vector<Member>& members = *shared_members;
  const std::vector<ChannelSettings>& settings = *shared_settings;

  Sidebar out;
  if (workspace) out.workspaceName = workspace->name;
  std::unordered_set<Uuid> favorite_ids;
  for (const Favorite& f : favorites) favorite_ids.insert(f.project_id);
  const channels::MemberNames names = channels::names(members);
  const auto by_user = members_by_user(members);
  const auto muted = muted_channels(settings);
  out.isGuest = me && std::any_of(members.begin(), members.end(), [&](const Member& m) {
                  return m.user_id == *me && m.role == Role::guest;
                });

  std::vector<const Channel*> named;
  named.reserve(all_channels.size());
  std::vector<const Channel*> conversations;
  for (const Channel& c : all_channels) {
    (c.kind == ChannelKind::direct ? conversations : named).push_back(&c);
  }

  // Case matters: every upper-case ASCII letter sorts before every lower-case one.
  std::stable_sort(named.begin(), named.end(),
                   [](const Channel* a, const Channel* b) { return a->name < b->name; });
  for (const Channel* c : named) {
    out.channels.push_back(channel_item(reads, *c, me, muted));
    out.badge += out.channels.back().mentions;
  }

  std::vector<std::pair<std::string, const Project*>> by_name;
  by_name.reserve(projects.size());
  for (const Project& p : projects) by_name.emplace_back(lowercased(p.name), &p);
  std::stable_sort(by_name.begin(), by_name.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [key, p] : by_name) {
    if (favorite_ids.contains(p->id)) out.favorites.push_back(project_item(*p));
    out.projects.push_back(project_item(*p));
  }

  std::vector<Direct> direct;
  direct.reserve(conversations.size());
  for (const Channel* c : conversations) {
    direct.push_back(direct_item(reads, *c, me, muted, by_user, names, online, now));
    if (!direct.back().item.muted) out.badge += direct.back().item.unread;
  }
  std::stable_sort(direct.begin(), direct.end(), [](const Direct& a, const Direct& b) {
    if (a.latest != b.latest) {
      if (!a.latest || !b.latest) return a.latest.has_value();
      return *a.latest > *b.latest;
    }
    return a.sort_title < b.sort_title;
  });
  out.direct.reserve(direct.size());
  for (Direct& d : direct) out.direct.push_back(std::move(d.item));

  VUSK_TRY(out.pages, pages_of(store, workspace_id));
  return out;
}

}  // namespace sidebar

Result<Sidebar> VuskClient::sidebar(std::string_view workspaceId) const {
  VUSK_TRY(Uuid ws, parse_id(workspaceId));
  const std::optional<Uuid> me = inner_->user_id();
  const auto online = inner_->with_online([](const std::unordered_set<Uuid>& set) { return set; });
  const DateTime at = now();
  CacheLock store = inner_->lock_store();
  return vusk::sidebar::build(*store, ws.str(), me, online, at);
}

}  // namespace vusk
