#pragma once
// A local server with the demo workspace and a second one, a person signed in on this device
// with the first synced, and session cores started over it, for the tests of the states that read
// a real cache.

#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/model/SessionCore.h"
#include "core/engine/credentials.h"
#include "core/lib.h"
#include "core/options.h"
#include "localserver/seed.h"
#include "localserver/server.h"
#include "tests/app/model/model_env.h"
#include "tests/support/local_server.h"

namespace vusk::test {

// The demo workspace and a second one, seeded once per program, with Ada signed in on a device
// whose cache holds the first workspace synced: every LiveServer starts from a copy of both, since
// seeding and the first sync took most of a test case.
struct LiveImage {
  TempDir dir;
  local::Server server;
  local::Seed seed;
  Uuid second;
  std::string token;

  static const LiveImage& get() {
    static const LiveImage image;
    return image;
  }
  [[nodiscard]] std::string folder() const { return dir.file("Vusk"); }

 private:
  LiveImage() {
    seed = local::seed_demo(server);
    second = server.add_workspace("Second");
    server.add_member(second, seed.ada, "member");
    auto credentials = std::make_shared<MemoryCredentialStore>();
    {
      ClientOptions o;
      o.credentials = credentials;
      auto client = make_client(server.url(), folder(), o);
      sign_in(*client, "ada@vusk.test", "Ada Lovelace");
      if (!client->sync(seed.workspace.str()).wait()) throw std::runtime_error("no first sync");
    }
    auto held = credentials->read(folder());
    if (!held || !*held) throw std::runtime_error("no token after the sign-in");
    token = **held;
  }
};

struct LiveServer {
  std::unique_ptr<TempDir> dir = std::make_unique<TempDir>();
  std::unique_ptr<local::Server> server = std::make_unique<local::Server>();  // goes first
  local::Seed seed;
  Uuid second;
  std::shared_ptr<MemoryCredentialStore> credentials = std::make_shared<MemoryCredentialStore>();

  LiveServer() {
    const LiveImage& image = LiveImage::get();
    server->copy_from(image.server);
    seed = image.seed;
    second = image.second;
    std::filesystem::copy(image.folder(), folder(), std::filesystem::copy_options::recursive);
    if (!credentials->write(folder(), image.token)) throw std::runtime_error("no token kept");
    auto prefs = env().prefs;
    prefs->setText("serverURL", server->url());
    prefs->setText("workspace.last", seed.workspace.str());
    prefs->sync();
  }
  ~LiveServer() { drainEvents(); }

  [[nodiscard]] ClientOptions options() const {
    using namespace std::chrono_literals;
    ClientOptions o;
    o.credentials = credentials;
    o.live.unit = 20ms;
    return o;
  }
  [[nodiscard]] std::string folder() const { return dir->file("Vusk"); }
  [[nodiscard]] app::AppEnv env() const {
    return modelEnv(*dir, [this](const std::string& url, const std::string& f) {
      return VuskClient::create(url, f, options());
    });
  }
  // A model opened on the first workspace's home, as the app starts.
  [[nodiscard]] std::unique_ptr<app::SessionCore> start() const {
    return std::make_unique<app::SessionCore>(env());
  }
};

// The bodies of the mutation requests of one type the server logged, in arrival order.
[[nodiscard]] inline std::vector<std::string> sentMutations(const local::Server& server,
                                                            std::string_view type) {
  std::vector<std::string> out;
  const std::string tag = "\"type\":\"" + std::string(type) + "\"";
  for (const auto& r : server.requests())
    if (r.path() == "/v1/mutations" && r.body.find(tag) != std::string::npos) out.push_back(r.body);
  return out;
}

}  // namespace vusk::test
