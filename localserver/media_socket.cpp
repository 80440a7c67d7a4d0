/*
 * Connects participants' websockets to the rooms of a call's media and gives the rooms their clock
 * and cast. Each socket has a reading coroutine, which hands its text frames in order to the
 * rooms, and a writing one that runs beside it; both share one session object. When the reading
 * ends, the socket is withdrawn from the rooms first and the writer is told afterwards. A separate
 * timer loop steps the played participants, whose ids and names are read from the store under its
 * lock.
 */
#include <fmt/format.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/websocket.hpp>

#include "localserver/server_p.h"

namespace vusk::local {

// Named, not file-local: a coroutine's frame holds it (see server_p.h).
namespace server_parts {

// A media room's view of one socket.
struct MediaSocket final : MediaPeer {
  explicit MediaSocket(std::shared_ptr<WsSession> s) : session(std::move(s)) {}
  void send(std::string text) override { session->send(std::move(text)); }
  void close(std::uint16_t code) override {
    session->close_clean(static_cast<websocket::close_code>(code));
  }
  std::shared_ptr<WsSession> session;
};

}  // namespace server_parts

asio::awaitable<void> Server::Impl::media_session(std::shared_ptr<WsSession> session, Uuid call,
                                                  http::request<http::string_body> req) {
  boost::system::error_code ec;
  // A room frame is small; nothing a client sends needs more than this.
  session->ws.read_message_max(1 << 20);
  co_await session->ws.async_accept(req, asio::redirect_error(asio::use_awaitable, ec));
  // Nothing has been registered up to here, so leaving needs no cleanup; from the next line on,
  // the end of the function has to undo each step.
  if (ec || stopping) co_return;
  media_sockets.push_back(session);
  // The rooms hold a peer by weak pointer (Member::peer), so this local is what keeps it alive
  // until the read loop is over.
  auto peer = std::make_shared<MediaSocket>(session);
  asio::co_spawn(ioc, write_loop(session), report_exception);
  // The first frame names the token; a socket that keeps it back would hold its place for ever.
  beast::get_lowest_layer(session->ws).expires_after(options.first_frame_timeout);
  beast::flat_buffer buffer;
  for (bool first = true;; first = false) {
    co_await session->ws.async_read(buffer, asio::redirect_error(asio::use_awaitable, ec));
    // The deadline is for the first read alone: a participant who sends nothing for a long while
    // afterwards stays connected.
    if (first) beast::get_lowest_layer(session->ws).expires_never();
    if (ec) break;
    // Once the room has closed a socket, what it still sends before the close completes is moot.
    if (session->ws.got_text() && !session->close_requested) {
      media.received(peer, call, beast::buffers_to_string(buffer.data()));
    }
    // async_read appends to the buffer, so without this the next frame would arrive glued to this
    // one. It also runs for frames that were skipped above.
    buffer.consume(buffer.size());
  }
  // The rooms know a peer by its raw pointer as well (admitted_), so it is withdrawn while it
  // still exists; a later socket could be given the same address.
  media.closed(peer);
  // Set before the cancel, so that whoever the signal wakes finds the session already ended.
  session->ended = true;
  session->signal.cancel();
  std::erase(media_sockets, session);
}

asio::awaitable<void> Server::Impl::media_ticks() {
  media_timer = std::make_shared<asio::steady_timer>(ioc);
  // The coroutine's own share keeps the timer alive across the wait, even if the member is reset
  // meanwhile.
  auto timer = media_timer;
  boost::system::error_code ec;
  while (!stopping) {
    timer->expires_after(media.tick_interval());
    // The error is not looked at: a cancelled wait just returns early, and the check of `stopping`
    // below decides.
    co_await timer->async_wait(asio::redirect_error(asio::use_awaitable, ec));
    if (stopping) co_return;
    media.tick();
  }
}

// Participants who have a socket are in the list too, since sockets are unknown here. The lock is
// held to the end because the pointers lead into the store. An unknown or ended call gives an
// empty cast.
std::vector<MediaPlayer> Server::Impl::media_cast(Uuid workspace, Uuid call) {
  std::vector<MediaPlayer> cast;
  std::lock_guard lock(store_mu);
  const WorkspaceState* ws = store.workspace(workspace);
  if (!ws) return cast;
  auto it = ws->objects.find(ObjectKey{"call", call, Uuid{}});
  if (it == ws->objects.end() || !it->second["ended_at"].is_null()) return cast;
  const auto* people = it->second["participants"].get_array();
  if (!people) return cast;
  for (const json::Value& p : *people) {
    auto user = id_of(p["user_id"]);
    if (!user) continue;
    const json::Value* member = store.member(workspace, *user);
    const std::string* name = member ? (*member)["name"].get_string() : nullptr;
    // A participant who is no longer a member, or whose member has no name, still appears, as
    // "Someone".
    cast.push_back(MediaPlayer{*user, name ? *name : std::string("Someone")});
  }
  return cast;
}

std::string Server::media_room_url(Uuid call) const {
  // A configured address is returned as it stands, without the call's id added.
  if (!impl_->options.media_url.empty()) return impl_->options.media_url;
  return fmt::format("ws://{}:{}/v1/media/{}", impl_->options.host, port(), call.str());
}

std::string Server::grant_media(Uuid workspace, Uuid call, Uuid user, std::string name) {
  return impl_->media.grant(workspace, call, user, std::move(name));
}

void Server::set_media_players(bool on) { impl_->media.set_players(on); }

std::size_t Server::media_peers(Uuid call) const { return impl_->media.peers(call); }

}  // namespace vusk::local
