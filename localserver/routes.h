#pragma once
// Route groups beyond the built-in ones, each installed by the Server's constructor through the
// public route() and with_store() of server.h.

#include <string>

namespace vusk {
class Uuid;
}

namespace vusk::local {

class Server;
class Store;

// The code of a workspace's join link; empty for an unknown workspace.
[[nodiscard]] std::string join_code(const Store& store, const Uuid& workspace);
// The join link's address for a code.
[[nodiscard]] std::string join_url(const Server& server, const std::string& code);

// Sign-in methods, available workspaces, creation, joining, invitations, setup and images.
void add_account_routes(Server& server);
// Members administration, workspace restore, export and deletion.
void add_administration_routes(Server& server);
// Saved versions of pages and their editor states.
void add_version_routes(Server& server);
// Joining and leaving huddles and meetings; a join hands out the room's address and a token for it.
void add_call_routes(Server& server);

}  // namespace vusk::local
