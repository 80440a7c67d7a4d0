// The guard every test program carries: loopback goes through, anything else ends the program
// before a packet is sent.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Takes the port in host order; `htons` stores it in network order. `ip` must be dotted IPv4, the
// only form AF_INET parses.
sockaddr_in address(const char* ip, std::uint16_t port) {
  sockaddr_in out{};
  out.sin_family = AF_INET;
  out.sin_port = htons(port);
  ::inet_pton(AF_INET, ip, &out.sin_addr);
  return out;
}

// Yields connect's own result, 0 or -1; the socket is closed either way.
int connectTo(const sockaddr_in& to) {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  const int rc = ::connect(s, reinterpret_cast<const sockaddr*>(&to), sizeof to);
  ::close(s);
  return rc;
}

bool resolves(const char* node) {
  addrinfo* found = nullptr;
  const int rc = ::getaddrinfo(node, "80", nullptr, &found);
  if (found) ::freeaddrinfo(found);
  return rc == 0;
}

TEST(LoopbackGuard, LetsLoopbackThrough) {
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  // Port 0 lets the kernel pick a free port; `getsockname` then writes the chosen one into `bound`
  // for the connect below.
  sockaddr_in bound = address("127.0.0.1", 0);
  ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&bound), sizeof bound), 0);
  ASSERT_EQ(::listen(listener, 1), 0);
  socklen_t length = sizeof bound;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&bound), &length);
  // No accept is needed: the kernel completes the handshake from the listen backlog.
  EXPECT_EQ(connectTo(bound), 0);
  ::close(listener);

  EXPECT_TRUE(resolves("localhost"));
  EXPECT_TRUE(resolves("127.0.0.1"));
  EXPECT_TRUE(resolves("::1"));
}

TEST(LoopbackGuardDeathTest, EndsTheProgramOnAnyOtherAddress) {
  // This style runs the test binary afresh for each death check, so the child doesn't inherit a
  // half-copied threaded process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(connectTo(address("192.0.2.1", 9)), "connect to 192.0.2.1");
  EXPECT_DEATH(connectTo(address("10.0.0.1", 9)), "connect to 10.0.0.1");
  EXPECT_DEATH(resolves("api.example.com"), "look up api.example.com");
}

}  // namespace
