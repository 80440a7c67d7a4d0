#pragma once
// The rooms behind a call's media: a websocket per participant at /v1/media/{call}. The room only
// relays: everybody's state and data messages to the whole room, offers, answers and candidates
// from one peer to another. The first frame of a socket must carry the token that person's join of
// that call handed out; the identity and the name the room shows are the token's, whatever a
// frame claims.
//
// Participants of a call who have no socket are played by the server (they speak in turn, raise a
// hand and react), so that a room on one machine looks lived in.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/json.h"
#include "protocol/uuid.h"

namespace vusk::local {

// The close code of a socket whose first frame is not a valid token for its call.
inline constexpr std::uint16_t kMediaRefused = 4401;
// The close code of a socket replaced by a newer one of the same person.
inline constexpr std::uint16_t kMediaReplaced = 4409;

// One participant's socket, as the rooms see it. Called on the server's io thread only.
class MediaPeer {
 public:
  virtual ~MediaPeer() = default;
  virtual void send(std::string text) = 0;
  virtual void close(std::uint16_t code) = 0;
};

// A person the server plays in a room: the user id and the member name.
struct MediaPlayer {
  Uuid user;
  std::string name;
};

class MediaRooms {
 public:
  // The call's participants who may be played, read when a room opens and on each tick.
  using Cast = std::function<std::vector<MediaPlayer>(Uuid workspace, Uuid call)>;

  explicit MediaRooms(Cast cast, std::chrono::milliseconds tick = std::chrono::seconds(1));

  // Any thread: a new token for the person's join of the call.
  std::string grant(Uuid workspace, Uuid call, Uuid user, std::string name);

  // io thread. `received` is called for every text frame in order; the first one decides.
  void received(const std::shared_ptr<MediaPeer>& peer, Uuid call, std::string_view text);
  void closed(const std::shared_ptr<MediaPeer>& peer);
  // Refuses the tokens, and closes the sockets, of the people `allowed` no longer lets into
  // their workspace's calls (removed members). Called with the server's store locked.
  void expel(const std::function<bool(Uuid workspace, Uuid user)>& allowed);
  // Advances every room's players by one step (the server calls it once per tick).
  void tick();
  [[nodiscard]] std::chrono::milliseconds tick_interval() const { return tick_; }

  // Any thread.
  void set_players(bool on);
  [[nodiscard]] std::size_t peers(Uuid call) const;

 private:
  struct Member {
    std::weak_ptr<MediaPeer> peer;  // expired for a played participant
    json::Value state;              // the full "state" frame the room shows for this member
  };
  struct Room {
    Uuid workspace;
    std::map<std::string, Member> members;  // by identity
    std::int64_t ticks = 0;
  };
  struct Grant {
    Uuid workspace, call, user;
    std::string name;
  };

  void admit(const std::shared_ptr<MediaPeer>& peer, const Grant& grant);
  void relay(Room& room, const std::string& from, const json::Value& frame);
  void broadcast(Room& room, const std::string& text, std::string_view except = {});
  void cast_players(Uuid call, Room& room, std::string_view newcomer);
  void play(Room& room);
  Room* room_of(const MediaPeer* peer, std::string* identity);

  Cast cast_;
  std::chrono::milliseconds tick_;

  mutable std::mutex mu_;  // grants_, players_, counts_
  std::map<std::string, Grant, std::less<>> grants_;
  bool players_ = true;
  std::map<Uuid, std::size_t> counts_;

  // io thread only
  std::map<Uuid, Room> rooms_;
  std::map<const MediaPeer*, Uuid> admitted_;  // peer -> its call
};

// A state frame as the room shows it: every field present.
[[nodiscard]] json::Value media_state(std::string_view identity, std::string_view name,
                                      bool player);

}  // namespace vusk::local
