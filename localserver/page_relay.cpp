/*
 * Relays live edits and presence between the sockets open on one workspace page. A socket is
 * admitted by the upgrade check, then its session coroutine reads frames until the socket fails,
 * and each parsed message is answered, stored or passed on. Open sockets and the presence map are
 * shared by the handlers, while the store is touched under its mutex. Edits are saved before they
 * are relayed, and presence lives in memory until its socket leaves.
 */
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/websocket.hpp>

#include "localserver/server_p.h"

namespace vusk::local {

std::optional<Response> Server::Impl::check_page_upgrade(Request& req, Uuid& workspace, Uuid& page,
                                                         Uuid& user) {
  std::vector<std::string_view> captures;
  match_path("/v1/workspaces/{id}/pages/{page}", req.path, &captures);
  // An id that does not parse stays empty and ends in the same 404 as an absent or hidden page, so
  // the answer does not tell them apart.
  const auto page_id = Uuid::parse(decode(captures[1], false));
  return check_socket(
      req, captures[0], workspace, user, [&](Uuid in, Uuid person) -> std::optional<Response> {
        // A page the person may not see is not there for them.
        const json::Value* found = page_id ? store.object(in, "wiki_page", *page_id) : nullptr;
        if (!found || !may_see(store.workspace(in)->objects, "wiki_page", *found, person)) {
          return Response::error(404, "no such page");
        }
        page = *page_id;
        return std::nullopt;
      });
}

asio::awaitable<void> Server::Impl::page_session(std::shared_ptr<WsSession> session,
                                                 http::request<http::string_body> req) {
  boost::system::error_code ec;
  session->ws.read_message_max(options.json_limit);
  // Edits are small and each is wanted at once by the others.
  beast::get_lowest_layer(session->ws).socket().set_option(tcp::no_delay(true), ec);
  co_await session->ws.async_accept(req, asio::redirect_error(asio::use_awaitable, ec));
  // Leaving here needs no cleanup, since the session is not yet listed and has no presence.
  if (ec || stopping) co_return;
  page_sessions.push_back(session);
  const auto key = std::pair{session->workspace, session->page};
  if (auto it = page_presence.find(key); it != page_presence.end() && !it->second.empty()) {
    std::vector<pages::Presence> present;
    for (const auto& [client, p] : it->second) present.push_back(p);
    session->send(pages::awareness_message(present));
  }
  asio::co_spawn(ioc, write_loop(session), report_exception);
  beast::flat_buffer buffer;
  bool spoiled = false;  // a malformed frame came: the socket is closing, the rest is ignored
  for (;;) {
    co_await session->ws.async_read(buffer, asio::redirect_error(asio::use_awaitable, ec));
    // A failed read is the loop's one exit, even after a malformed frame, so the cleanup below
    // runs once for each listed session.
    if (ec) break;
    const std::string frame = beast::buffers_to_string(buffer.data());
    buffer.consume(buffer.size());
    if (spoiled) continue;
    // A text frame counts as malformed, as does an empty one, for which read_frame returns
    // nothing.
    auto messages = session->ws.got_binary() ? pages::read_frame(frame) : std::nullopt;
    if (!messages) {
      spoiled = true;
      session->close_clean(websocket::close_code::policy_error);
      continue;
    }
    page_frame(*session, std::move(*messages));
  }
  session->ended = true;
  session->signal.cancel();
  std::erase(page_sessions, session);
  if (!stopping) page_left(*session);
}

void Server::Impl::page_frame(WsSession& session, std::vector<pages::Message> messages) {
  const auto key = std::pair{session.workspace, session.page};
  for (pages::Message& m : messages) {
    switch (m.kind) {
      case pages::Kind::sync_step1: {
        // Every stored update, packed a megabyte or so to a frame, then the end of the answer.
        constexpr std::size_t kFrameBytes = 1 << 20;
        std::string frame;
        {
          // The updates are read through a pointer into the store, so the lock is held for the
          // whole walk.
          std::lock_guard lock(store_mu);
          if (const auto* updates = store.page_updates(session.workspace, session.page)) {
            // A long page's answer may well be more than a socket may fall behind by: the socket
            // may hold the answer besides, once.
            std::size_t answer = 0;
            // The 16 covers the framing: two kind bytes and a length of at most ten. A 300-byte
            // update travels as 304 bytes and is counted as 316.
            for (const PageUpdate& u : *updates) answer += u.bytes.size() + 16;
            if (session.backlog) {
              // The allowance is worked out from the configured limit, not the current one, so
              // asking again does not pile it up. A backlog of zero is left alone.
              session.backlog = std::max(session.backlog, options.socket_backlog + answer);
            }
            for (const PageUpdate& u : *updates) {
              frame += pages::update_message(u.bytes);
              // The size is checked after appending, so a frame may pass the limit by one update;
              // the exchange leaves an empty string for the next.
              if (frame.size() >= kFrameBytes) session.send(std::exchange(frame, {}));
            }
          }
        }
        // Sent even when nothing is stored, as the asker waits for the end marker; leftover
        // updates share its frame.
        session.send(frame + pages::sync_done_message());
        break;
      }
      case pages::Kind::sync_update: {
        if (pages::empty_update(m.payload)) break;
        // Built before the payload is moved into the store below.
        const std::string relayed = pages::update_message(m.payload);
        std::optional<Batch> touched;
        {
          std::lock_guard lock(store_mu);
          const DateTime now = store.now();
          store.add_page_update(
              session.workspace, session.page,
              PageUpdate{Uuid::new_v7(), session.user, now, std::move(m.payload)});
          touched = touch_page(session.workspace, session.page, now);
          // A touched page also changed its object and the change log, so the whole store is
          // saved; otherwise the page's updates are enough.
          if (database) touched ? database->save(store) : database->save_page_updates(store);
        }
        page_broadcast(session, relayed);
        if (touched) deliver({std::move(*touched)});
        break;
      }
      case pages::Kind::awareness: {
        // Creates the page's entry if there is none, and removals may leave it empty, which is why
        // page_session tests for emptiness.
        auto& present = page_presence[key];
        std::vector<pages::Presence> taken;
        for (pages::Presence& p : m.presences) {
          if (!own_presence(session, p)) continue;
          if (p.state == "null") {
            present.erase(p.client);
            session.clients.erase(p.client);
          } else {
            present[p.client] = p;
            // The clock is kept so that page_left can announce the removal with a later one.
            session.clients[p.client] = p.clock;
          }
          taken.push_back(std::move(p));
        }
        if (!taken.empty()) page_broadcast(session, pages::awareness_message(taken));
        break;
      }
      case pages::Kind::query_awareness: {
        std::vector<pages::Presence> all;
        for (const auto& [client, p] : page_presence[key]) all.push_back(p);
        session.send(pages::awareness_message(all));
        break;
      }
    }
  }
}

bool Server::Impl::own_presence(const WsSession& session, pages::Presence& p) {
  // A client that another socket speaks for is not this one's to change.
  for (const auto& s : page_sessions) {
    if (s.get() != &session && s->workspace == session.workspace && s->page == session.page &&
        s->clients.contains(p.client)) {
      return false;
    }
  }
  // A removal carries no person to fill in, so it passes as it is.
  if (p.state == "null") return true;
  auto state = json::parse(p.state);
  if (!state || !state->is_object()) return false;
  // Who is there is the token's person under their member name, whatever the state claims.
  std::string name;
  {
    // Taken here, so callers must not already hold the store's mutex.
    std::lock_guard lock(store_mu);
    const json::Value* member = store.member(session.workspace, session.user);
    if (const std::string* n = member ? (*member)["name"].get_string() : nullptr) name = *n;
  }
  json::Value& user = (*state)["user"];
  // Only the id and name are overwritten; other fields of an object state survive.
  if (!user.is_object()) user = json::Value::empty_object();
  user["id"] = session.user.str();
  user["name"] = std::move(name);
  p.state = json::dump(*state);
  return true;
}

// An edit of a page's body makes the page updated. Typing sends an update a keystroke; the
// page's time, which readers see to the minute, moves at most once a minute.
std::optional<Batch> Server::Impl::touch_page(Uuid workspace, Uuid page, DateTime now) {
  // The caller holds the store's mutex, as the lookup and the append must see the same page.
  const json::Value* stored = store.object(workspace, "wiki_page", page);
  if (stored == nullptr || !stored->is_object()) return std::nullopt;
  const json::Value* at = stored->find("updated_at");
  if (at != nullptr && at->is_string()) {
    const auto last = DateTime::parse(at->as_string());
    // 60,000,000 microseconds: an edit 59 seconds after the last stamp changes nothing, one at
    // exactly 60 does. A missing or unreadable time is stamped at once.
    if (last && now.unix_micros() - last->unix_micros() < 60'000'000) return std::nullopt;
  }
  json::Value changed = *stored;
  changed["updated_at"] = now.str();
  return store.append(workspace, {Change{.entity = "wiki_page", .id = page, .data = changed}});
}

void Server::Impl::page_broadcast(const WsSession& from, const std::string& frame) {
  for (const auto& s : page_sessions) {
    if (s.get() != &from && s->workspace == from.workspace && s->page == from.page) s->send(frame);
  }
}

void Server::Impl::page_left(WsSession& session) {
  // The clients a closed socket spoke for are gone: the others hear them removed.
  auto& present = page_presence[std::pair{session.workspace, session.page}];
  std::vector<pages::Presence> removed;
  for (const auto& [client, clock] : session.clients) {
    present.erase(client);
    // Peers keep the state with the higher clock, so a client last seen at 7 is removed at 8.
    removed.push_back(pages::Presence{client, clock + 1, "null"});
  }
  session.clients.clear();
  if (!removed.empty()) page_broadcast(session, pages::awareness_message(removed));
}

void Server::set_page_versions(Uuid workspace, Uuid page, std::vector<SavedVersion> versions) {
  std::lock_guard lock(impl_->store_mu);
  impl_->store.set_versions(workspace, page, std::move(versions));
}

std::vector<SavedVersion> Server::page_versions(Uuid workspace, Uuid page) const {
  std::lock_guard lock(impl_->store_mu);
  const auto* updates = impl_->store.page_updates(workspace, page);
  // Versions given to set_page_versions show only while the store returns no update list for the
  // page.
  if (!updates) return impl_->store.versions(workspace, page);
  auto versions = pages::versions_of(*updates);
  // Each state holds every update from the page's first to the version's last: with runs of three
  // and two updates, the newer version carries all five.
  for (SavedVersion& v : versions) v.state = pages::version_state(*updates, v.id).value_or("");
  return versions;
}

}  // namespace vusk::local
