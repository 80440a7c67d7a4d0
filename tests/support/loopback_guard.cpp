// Linked into every test program: a connection to anything but loopback, or a name lookup that
// would ask a resolver beyond this machine, ends the program at once, so the test that caused it
// fails loudly and nothing leaves the machine. The real calls are reached through RTLD_NEXT.

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netdb.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

[[noreturn]] void refuse(const char* what, const char* target) {
  // Plain writes: this may run on any thread, inside any library, with locks held.
  char line[512];
  const int n = std::snprintf(line, sizeof line,
                              "loopback guard: a test tried to %s %s; tests reach loopback only\n",
                              what, target);
  if (n > 0) (void)!::write(2, line, static_cast<std::size_t>(n));
  std::abort();
}

bool loopback(const sockaddr* address) {
  if (address->sa_family == AF_INET) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(address);
    return (ntohl(in->sin_addr.s_addr) >> 24) == 127;
  }
  if (address->sa_family == AF_INET6) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(address);
    if (IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr)) return true;
    return IN6_IS_ADDR_V4MAPPED(&in6->sin6_addr) && in6->sin6_addr.s6_addr[12] == 127;
  }
  return true;  // local sockets (the session bus, the display) and the like
}

// Only the name the hosts file answers: any other may go to a resolver elsewhere.
bool localName(std::string_view name) {
  if (!name.empty() && name.back() == '.') name.remove_suffix(1);
  constexpr std::string_view local = "localhost";
  return name.size() == local.size() && ::strncasecmp(name.data(), local.data(), name.size()) == 0;
}

bool numeric(const char* node) {
  unsigned char buffer[sizeof(in6_addr)];
  return ::inet_pton(AF_INET, node, buffer) == 1 || ::inet_pton(AF_INET6, node, buffer) == 1;
}

template <class F>
F next(const char* name) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int connect(int socket, const sockaddr* address,
                                                   socklen_t length) {
  if (address && length >= sizeof(sa_family_t) && !loopback(address)) {
    char text[INET6_ADDRSTRLEN] = "?";
    if (address->sa_family == AF_INET) {
      ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text,
                  sizeof text);
    } else {
      ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text,
                  sizeof text);
    }
    refuse("connect to", text);
  }
  using Connect = int (*)(int, const sockaddr*, socklen_t);
  static const Connect real = next<Connect>("connect");
  return real(socket, address, length);
}

__attribute__((visibility("default"))) int getaddrinfo(const char* node, const char* service,
                                                       const addrinfo* hints, addrinfo** result) {
  if (node && !numeric(node) && !localName(node)) refuse("look up", node);
  using Lookup = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
  static const Lookup real = next<Lookup>("getaddrinfo");
  return real(node, service, hints, result);
}

}  // extern "C"
