// The Secret Service store against a real gnome-keyring-daemon on the session bus (scripts/test
// runs the suite inside dbus-run-session). Skipped only when there is no session bus at all.

#include "core/engine/credentials.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <libsecret/secret.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "core/engine/frame.h"
#include "core/engine/keyring.h"
#include "core/engine/session.h"
#include "localserver/server.h"
#include "tests/support/local_server.h"
#include "tests/support/test_support.h"

// POSIX leaves this declaration to the program. Keyring copies the variables from here into the
// daemon's environment.
extern char** environ;

namespace vusk {
namespace credentials_test {

using namespace std::chrono_literals;
using test::TempDir;

// Asks the bus whether org.freedesktop.secrets has an owner right now. No bus or a failed call
// counts as no. NameHasOwner only looks, so asking does not start a service.
bool secret_service_on_bus() {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) {
    g_clear_error(&error);
    return false;
  }
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
      g_variant_new("(s)", "org.freedesktop.secrets"), G_VARIANT_TYPE("(b)"),
      G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
  gboolean owned = FALSE;
  if (reply) {
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
  }
  // Does nothing when no error was set, so one call serves both outcomes.
  g_clear_error(&error);
  g_object_unref(bus);
  return owned;
}

// A keyring daemon of our own, with its files in a temporary home, unlocked with an empty
// password. Nothing is started when a Secret Service already answers on the bus.
class Keyring {
 public:
  // Starts the daemon and waits up to 5 seconds, 500 times 10 ms, for the service to appear.
  // Failure is not reported from here; the fixture's SetUp looks at the bus again before each
  // test.
  Keyring() {
    if (secret_service_on_bus()) return;
    const std::string data = home_.file("data");
    const std::string run = home_.file("run");
    std::filesystem::create_directories(data);
    std::filesystem::create_directories(run);
    // The XDG rules want the runtime directory open to its owner alone.
    std::filesystem::permissions(run, std::filesystem::perms::owner_all);

    // These three point into the temporary home, and the inherited ones of the same names are left
    // out below so that each occurs once. The rest is passed on, including the bus address the
    // daemon needs.
    std::vector<std::string> env = {"HOME=" + home_.path().string(), "XDG_DATA_HOME=" + data,
                                    "XDG_RUNTIME_DIR=" + run};
    for (char** e = environ; *e; ++e) {
      std::string_view entry(*e);
      if (!entry.starts_with("HOME=") && !entry.starts_with("XDG_DATA_HOME=") &&
          !entry.starts_with("XDG_RUNTIME_DIR=")) {
        env.emplace_back(entry);
      }
    }
    std::vector<char*> envp;
    // The pointers lead into the strings of env, so env must not change from here until the exec.
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    char arg0[] = "gnome-keyring-daemon", arg1[] = "--foreground", arg2[] = "--unlock",
         arg3[] = "--components=secrets";
    char* argv[] = {arg0, arg1, arg2, arg3, nullptr};

    int password[2];
    if (pipe(password) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      // The daemon reads the password from its standard input. The child closes its own copies of
      // the pipe so that end of input arrives once the parent closes the write end.
      dup2(password[0], 0);
      close(password[0]);
      close(password[1]);
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      execvpe(arg0, argv, envp.data());
      // Reached only when the exec failed; it leaves without running handlers copied from the
      // parent.
      _exit(127);
    }
    close(password[0]);
    // One empty line: the empty password that creates and unlocks the login keyring.
    (void)!write(password[1], "\n", 1);
    close(password[1]);
    for (int i = 0; i < 500 && !secret_service_on_bus(); ++i) std::this_thread::sleep_for(10ms);
  }
  Keyring(const Keyring&) = delete;
  Keyring& operator=(const Keyring&) = delete;
  // pid_ is still -1 when nothing was started, and signalling -1 would reach every process the
  // user may signal. The wait makes sure the daemon has ended before home_ is destroyed, which
  // happens after this body.
  ~Keyring() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }

 private:
  TempDir home_;
  pid_t pid_ = -1;
};

// Turns a store failure into an exception, which fails the test. An empty result therefore means
// that there is no entry, not that the keyring could not be read.
std::optional<std::string> read(CredentialStore& store, const std::string& folder) {
  auto entry = store.read(folder);
  if (!entry) throw std::runtime_error(entry.error().text());
  return *entry;
}

class CredentialsTest : public ::testing::Test {
 protected:
  // One daemon serves the whole suite. Without a bus address keyring_ stays null, and SetUp skips
  // each test.
  static void SetUpTestSuite() {
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS")) keyring_ = new Keyring;
  }
  static void TearDownTestSuite() {
    delete keyring_;
    keyring_ = nullptr;
  }
  void SetUp() override {
    if (!keyring_) GTEST_SKIP() << "no session bus";
    ASSERT_TRUE(secret_service_on_bus()) << "gnome-keyring-daemon did not start";
  }

  static inline Keyring* keyring_ = nullptr;
  SecretServiceStore store;
  TempDir folder;
  TempDir other_folder;
};

// The second write to a replaces the first, and b shows that neither writing nor removing touches
// another folder's entry. Removing an entry that is not there succeeds.
TEST_F(CredentialsTest, WritesReadsAndRemovesOneEntryPerFolder) {
  const std::string a = credential_folder(folder.path().string());
  const std::string b = credential_folder(other_folder.path().string());
  EXPECT_EQ(read(store, a), std::optional<std::string>());
  ASSERT_TRUE(store.write(a, "first"));
  ASSERT_TRUE(store.write(b, "other"));
  ASSERT_TRUE(store.write(a, "second"));
  EXPECT_EQ(read(store, a), std::optional<std::string>("second"));
  EXPECT_EQ(read(store, b), std::optional<std::string>("other"));

  ASSERT_TRUE(store.remove(a));
  EXPECT_EQ(read(store, a), std::optional<std::string>());
  EXPECT_EQ(read(store, b), std::optional<std::string>("other"));
  EXPECT_TRUE(store.remove(a));  // already gone
  ASSERT_TRUE(store.remove(b));
}

TEST_F(CredentialsTest, TheEntryIsFoundByApplicationAndFolder) {
  const std::string a = credential_folder(folder.path().string());
  ASSERT_TRUE(store.write(a, "looked-up"));
  // A separate program does the lookup, so the attribute names are checked apart from the store's
  // own reading code.
  std::string command = "secret-tool lookup application vusk data_folder '" + a + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char line[128] = {};
  std::string found;
  while (fgets(line, sizeof line, pipe)) found += line;
  const int status = pclose(pipe);
  // 127 is the shell's status for a command it could not find.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127) GTEST_SKIP() << "no secret-tool";
  EXPECT_EQ(found, "looked-up");
  ASSERT_TRUE(store.remove(a));
}

// A trailing slash and a step into sub and back must not lead to a second entry for the same
// folder, and a relative path is made absolute.
TEST_F(CredentialsTest, FolderSpellingsShareOneEntry) {
  const std::string plain = folder.path().string();
  EXPECT_EQ(credential_folder(plain + "/"), credential_folder(plain));
  EXPECT_EQ(credential_folder(plain + "/sub/.."), credential_folder(plain));
  EXPECT_TRUE(credential_folder("relative/dir").starts_with("/"));
}

TEST_F(CredentialsTest, AClientKeepsItsTokenInTheKeyring) {
  local::Server server;
  auto client = test::make_client(server.url(), folder.path().string());
  test::sign_in(*client);

  const std::string entry = credential_folder(folder.path().string());
  auto held = read(store, entry);
  ASSERT_TRUE(held && !held->empty());
  // The token in use and the keyring entry must agree, and the client's own store must not hold
  // one under the legacy key.
  EXPECT_EQ(inner_of(*client)->token(), *held);
  EXPECT_EQ(*inner_of(*client)->lock_store()->get_kv(session::kLegacyTokenKey), std::nullopt);

  ASSERT_TRUE(client->signOut());
  EXPECT_EQ(read(store, entry), std::optional<std::string>());
}

// What the person reads when the keyring fails: a plain reason, never libsecret's D-Bus text.
TEST(KeyringFailures, ReadAsPlainReasons) {
  // Error codes are numbered within their domain, so a code can be read only together with its
  // GQuark.
  struct Case {
    GQuark domain;
    int code;
    const char* reason;
  };
  const Case cases[] = {
      // "Object does not exist at path /org/freedesktop/secrets/collection/login"
      {G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_OBJECT, "the system keyring is not available"},
      {G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN, "the system keyring is not available"},
      {SECRET_ERROR, SECRET_ERROR_NO_SUCH_OBJECT, "the system keyring is not available"},
      {SECRET_ERROR, SECRET_ERROR_IS_LOCKED, "the system keyring is locked"},
      {G_DBUS_ERROR, G_DBUS_ERROR_NO_REPLY, "the system keyring did not answer"},
      {G_IO_ERROR, G_IO_ERROR_TIMED_OUT, "the system keyring did not answer"},
  };
  for (const Case& c : cases) EXPECT_EQ(keyring_reason(c.domain, c.code), c.reason) << c.code;
}

}  // namespace credentials_test
}  // namespace vusk
