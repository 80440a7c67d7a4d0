// The local development server: `vusk-local-server --port 4000`.

#include <fmt/format.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "localserver/seed.h"
#include "localserver/server.h"

int main(int argc, char** argv) {
  vusk::local::Options options;
  options.port = 4000;
  options.join_on_sign_in = true;
  // Whoever signs in on the development server can try the admin screens too.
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
    } else {
      fmt::print(stderr, "usage: vusk-local-server [--port N] [--role owner|admin|member|guest]\n");
      return arg == "--help" ? 0 : 2;
    }
  }

  // Blocked before the server's thread starts, so only sigwait below sees them.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  try {
    vusk::local::Server server(options);
    vusk::local::seed_demo(server);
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
