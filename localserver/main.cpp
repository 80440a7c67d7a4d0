// The local development server: `vusk-local-server --port 4000 [--data FILE] [--reset]`.

#include <fmt/format.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "localserver/seed.h"
#include "localserver/server.h"

int main(int argc, char** argv) {
  // Relative to where it starts; scripts/run starts it at the top of the checkout.
  constexpr std::string_view kDefaultData = ".run/server.sqlite";
  vusk::local::Options options;
  options.port = 4000;
  options.data = kDefaultData;
  bool reset = false;
  // A new address joins nothing at once: the workspace picker offers the seeded workspaces as
  // invitations, and whoever accepts can try the admin screens too.
  options.invite_on_sign_in = true;
  options.join_role = "admin";
  // Nobody reads the request log here.
  options.request_log = 0;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--port" && i + 1 < argc) {
      char* end = nullptr;
      long port = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || port < 0 || port > 65535) {
        fmt::print(stderr, "vusk-local-server: not a port: {}\n", argv[i]);
        return 2;
      }
      options.port = static_cast<std::uint16_t>(port);
    } else if (arg == "--role" && i + 1 < argc) {
      options.join_role = argv[++i];
    } else if (arg == "--data" && i + 1 < argc) {
      options.data = argv[++i];
    } else if (arg == "--reset") {
      reset = true;
    } else {
      fmt::print(stderr,
                 "usage: vusk-local-server [--port N] [--role owner|admin|member|guest]\n"
                 "                         [--data FILE (default {})] [--reset]\n",
                 kDefaultData);
      return arg == "--help" ? 0 : 2;
    }
  }
  if (options.data.empty()) {
    fmt::print(stderr, "vusk-local-server: --data needs a file\n");
    return 2;
  }

  // Blocked before the server's thread starts, so only sigwait below sees them.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  try {
    std::filesystem::path data = std::filesystem::absolute(options.data);
    if (reset) {
      for (const char* suffix : {"", "-wal", "-shm", "-files"}) {
        std::filesystem::remove_all(data.string() + suffix);
      }
    }
    if (data.has_parent_path()) std::filesystem::create_directories(data.parent_path());
    options.data = data;
    vusk::local::Server server(options);
    // Only a new file gets the demonstration workspace; otherwise it goes on where it stopped.
    if (server.with_store([](vusk::local::Store& store) { return store.empty(); })) {
      const auto seed = vusk::local::seed_demo(server);
      vusk::local::seed_guest_workspace(server, seed);
      vusk::local::seed_joiner(server, seed);
      vusk::local::seed_workspace_admin(server, seed);
      server.save();
    }
    vusk::local::serve_account_pictures(server);
    fmt::print("vusk-local-server listening on {}\n", server.url());
    std::fflush(stdout);
    int received = 0;
    sigwait(&signals, &received);
  } catch (const std::exception& e) {
    fmt::print(stderr, "vusk-local-server: {}\n", e.what());
    return 1;
  }
  return 0;
}
