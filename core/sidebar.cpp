#include <algorithm>
#include <limits>
#include <utility>

#include "core/channels_p.h"
#include "core/engine/frame.h"
#include "core/engine/store.h"
#include "core/engine/text.h"
#include "core/sidebar_p.h"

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

bool muted(const std::vector<ChannelSettings>& settings, const Uuid& channel) {
  return std::any_of(settings.begin(), settings.end(),
                     [&](const ChannelSettings& s) { return s.channel_id == channel && s.muted; });
}

// A failed count shows as nothing to read.
Counts counts_or_none(Store& store, const Channel& channel, const std::optional<Uuid>& me) {
  auto counts = unread(store, channel, me);
  return counts ? *counts : Counts{};
}

NavItem channel_item(Store& store, const Channel& channel, const std::optional<Uuid>& me,
                     const std::vector<ChannelSettings>& settings) {
  const Counts counts = counts_or_none(store, channel, me);
  NavItem item;
  item.id = channel.id.str();
  item.title = channel.name;
  item.unread = counts.unread;
  item.mentions = counts.mentions;
  item.private_ = channel.kind == ChannelKind::private_;
  item.muted = muted(settings, channel.id);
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

Direct direct_item(Store& store, const Channel& channel, const std::optional<Uuid>& me,
                   const std::vector<ChannelSettings>& settings, const std::vector<Member>& members,
                   const channels::MemberNames& names, const std::unordered_set<Uuid>& online,
                   const DateTime& now) {
  const Counts counts = counts_or_none(store, channel, me);
  NavItem item;
  item.id = channel.id.str();
  item.unread = counts.unread;
  item.mentions = counts.mentions;
  item.muted = muted(settings, channel.id);
  if (const auto other = other_member(channel, me)) {
    const auto member = std::find_if(members.begin(), members.end(),
                                     [&](const Member& m) { return m.user_id == *other; });
    if (member != members.end() && !(member->status_clear_at && *member->status_clear_at <= now)) {
      item.statusEmoji = member->status_emoji;
    }
    item.online = online.contains(*other);
  }
  item.title = channels::title(channel, me, names);

  std::optional<std::int64_t> latest;
  if (auto at = store.latest_at(channel.id.str())) latest = *at;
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
  const std::string channel_id = channel.id.str();
  VUSK_TRY(auto mark, store.get<ReadState>(EntityKind::read_state, channel_id));
  const std::int64_t after =
      mark ? micros_of(mark->last_read_at) : std::numeric_limits<std::int64_t>::min();
  VUSK_TRY(auto messages, store.messages_since(channel_id, after));
  Counts counts;
  for (const Message& m : messages) {
    if (m.deleted) continue;
    if (person && m.author_id == *person) continue;
    if (!m.parent_id) ++counts.unread;
    if (person && std::find(m.mentions.begin(), m.mentions.end(), *person) != m.mentions.end()) {
      ++counts.mentions;
    }
  }
  return counts;
}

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

Result<Sidebar> build(Store& store, std::string_view workspace_id, const std::optional<Uuid>& me,
                      const std::unordered_set<Uuid>& online, const DateTime& now) {
  VUSK_TRY(auto workspace, store.get<Workspace>(workspace_id));
  VUSK_TRY(auto all_channels, store.all<Channel>(workspace_id));
  VUSK_TRY(auto projects, store.all<Project>(workspace_id));
  VUSK_TRY(auto pages, store.all<WikiPage>(workspace_id));
  VUSK_TRY(auto favorites, store.all<Favorite>(workspace_id));
  VUSK_TRY(auto members, store.all<Member>(workspace_id));
  VUSK_TRY(auto settings, store.all<ChannelSettings>(workspace_id));

  Sidebar out;
  if (workspace) out.workspaceName = workspace->name;
  std::unordered_set<Uuid> favorite_ids;
  for (const Favorite& f : favorites) favorite_ids.insert(f.project_id);
  const channels::MemberNames names = channels::names(members);
  out.isGuest = me && std::any_of(members.begin(), members.end(), [&](const Member& m) {
                  return m.user_id == *me && m.role == Role::guest;
                });

  std::vector<const Channel*> named;
  std::vector<const Channel*> conversations;
  for (const Channel& c : all_channels) {
    (c.kind == ChannelKind::direct ? conversations : named).push_back(&c);
  }

  // Case matters: every upper-case ASCII letter sorts before every lower-case one.
  std::stable_sort(named.begin(), named.end(),
                   [](const Channel* a, const Channel* b) { return a->name < b->name; });
  for (const Channel* c : named) {
    out.channels.push_back(channel_item(store, *c, me, settings));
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
    direct.push_back(direct_item(store, *c, me, settings, members, names, online, now));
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

  out.pages = page_tree(pages);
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
