#include "core/engine/session.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <thread>

#include "core/engine/frame.h"
#include "localserver/server.h"
#include "tests/support/local_server.h"
#include "tests/support/test_support.h"

namespace vusk {
namespace session_test {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using test::TempDir;

std::shared_ptr<VuskClient> make_client(const std::string& url, const TempDir& dir,
                                        std::shared_ptr<CredentialStore> credentials) {
  VuskClient::Options options;
  options.credentials = std::move(credentials);
  options.http.connectTimeout = 2s;
  options.http.stallTime = 2s;
  return test::make_client(url, dir.path().string(), std::move(options));
}

void touch(const fs::path& path, std::string_view text = "x") {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

class SessionTest : public ::testing::Test {
 protected:
  [[nodiscard]] std::string folder() const { return credential_folder(dir.path().string()); }
  std::optional<std::string> held() { return *credentials->read(folder()); }
  std::optional<std::string> kv(std::string_view key) {
    return *inner_of(*client)->lock_store()->get_kv(key);
  }
  void set_kv(std::string_view key, std::optional<std::string_view> value) {
    ASSERT_TRUE(inner_of(*client)->lock_store()->set_kv(key, value));
  }
  SessionInfo sign_in(std::string email = "ada@example.com", std::string name = "Ada") {
    return test::sign_in(*client, std::move(email), std::move(name));
  }

  local::Server server;
  TempDir dir;
  std::shared_ptr<MemoryCredentialStore> credentials = std::make_shared<MemoryCredentialStore>();
  std::shared_ptr<VuskClient> client = make_client(server.url(), dir, credentials);
};

TEST_F(SessionTest, DevelopmentSignInStartsASession) {
  auto info = client->signInDev("ada@example.com", "Ada").wait();
  ASSERT_TRUE(info) << info.error().text();
  EXPECT_EQ(info->email, "ada@example.com");
  EXPECT_EQ(info->name, "Ada");
  ASSERT_TRUE(parse_id(info->userId));
  EXPECT_EQ(parse_id(info->userId)->str(), info->userId);

  auto sent = server.requests("POST", "/v1/auth/dev-sign-in");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].body, R"({"email":"ada@example.com","name":"Ada"})");
  EXPECT_EQ(sent[0].header("authorization"), std::nullopt);

  // The token lives in the credential store only; the record leaves its key out.
  auto token = held();
  ASSERT_TRUE(token && !token->empty());
  const std::string text = *kv(session::kRecordKey);
  EXPECT_TRUE(text.starts_with(R"({"user":{)")) << text;
  EXPECT_EQ(text.find(R"("token")"), std::string::npos);
  EXPECT_EQ(text.find(*token), std::string::npos);
  auto record = session::read_saved(text);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->token, "");
  EXPECT_EQ(to_session_info(*record), *info);

  EXPECT_EQ(client->savedSession(), *info);
  EXPECT_EQ(inner_of(*client)->token(), *token);
  EXPECT_EQ(inner_of(*client)->user_id(), *parse_id(info->userId));

  auto refreshed = client->refreshSession().wait();
  ASSERT_TRUE(refreshed) << refreshed.error().text();
  EXPECT_EQ(*refreshed, *info);
  EXPECT_EQ(server.requests("GET", "/v1/me").at(0).header("authorization"), "Bearer " + *token);
}

TEST_F(SessionTest, ANewSessionStartsFromNothing) {
  sign_in();
  set_kv("inbox.notified.x", "12");
  Label label = test::label(5, 1, "Bug");
  ASSERT_TRUE(inner_of(*client)->lock_store()->write(test::sid(1), EntityKind::label, test::sid(5),
                                                     json::to_value(label), false));
  touch(dir.path() / "files" / test::sid(3) / "report.pdf");
  touch(dir.path() / "images" / test::sid(4));
  const std::uint64_t before = inner_of(*client)->generation();

  SessionInfo bob = sign_in("bob@example.com", "Bob");
  EXPECT_EQ(bob.email, "bob@example.com");
  EXPECT_GT(inner_of(*client)->generation(), before);
  EXPECT_EQ(kv("inbox.notified.x"), std::nullopt);
  EXPECT_EQ(*inner_of(*client)->lock_store()->raw(EntityKind::label, test::sid(5)), std::nullopt);
  EXPECT_FALSE(fs::exists(dir.path() / "files"));
  EXPECT_FALSE(fs::exists(dir.path() / "images"));
  EXPECT_TRUE(test::eventually([&] { return !fs::exists(dir.path() / ".discarded"); }));
  EXPECT_EQ(client->savedSession()->email, "bob@example.com");
}

TEST_F(SessionTest, AFailedSignInLeavesTheSessionAlone) {
  const SessionInfo ada = sign_in();
  const std::optional<std::string> token = held();
  touch(dir.path() / "files" / test::sid(3) / "report.pdf");
  const std::string path = "/v1/auth/dev-sign-in";
  const std::string no_token =
      R"({"token":"","user":{"id":"00000000-0000-7000-8000-000000000009","email":"bob@example.com","name":"Bob"},"workspaces":[]})";

  struct Case {
    std::function<void()> arrange;
    CoreError expected;
  };
  const std::vector<Case> cases = {
      {[&] { server.fail_next("POST", path, 500, R"({"error":"down"})"); },
       CoreError::Server{500, "down"}},
      {[&] { server.fail_next("POST", path, 200, "not json"); },
       CoreError::Network{"error decoding response body for url (" + server.url() + path + ")"}},
      {[&] { server.fail_next("POST", path, 200, no_token); },
       CoreError::Network{"error decoding response body for url (" + server.url() + path + ")"}},
      {[&] { server.reset_next("POST", path); },
       CoreError::Network{"error sending request for url (" + server.url() + path + ")"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected.text());
    c.arrange();
    auto answer = client->signInDev("bob@example.com", "Bob").wait();
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), c.expected);
    EXPECT_EQ(client->savedSession(), ada);
    EXPECT_EQ(held(), token);
    EXPECT_TRUE(fs::exists(dir.path() / "files" / test::sid(3) / "report.pdf"));
  }
}

TEST_F(SessionTest, StartingASessionRefusesAReplyWithoutAToken) {
  const SessionInfo ada = sign_in();
  SessionResponse reply;
  reply.user = User{test::id(9), "bob@example.com", "Bob"};
  auto started = session::start_session(*inner_of(*client), reply);
  ASSERT_FALSE(started);
  EXPECT_TRUE(started.error().is<CoreError::Network>());
  EXPECT_EQ(client->savedSession(), ada);
  EXPECT_TRUE(held());
}

TEST_F(SessionTest, ARefreshWithoutATokenKeepsTheHeldOne) {
  const SessionInfo ada = sign_in();
  const std::string token = *held();
  SessionResponse answer = *session::read_saved(*kv(session::kRecordKey));
  answer.user.name = "Ada L.";
  answer.token = "";
  server.fail_next("GET", "/v1/me", 200, json::to_text(answer));
  auto refreshed = client->refreshSession().wait();
  ASSERT_TRUE(refreshed) << refreshed.error().text();
  EXPECT_EQ(refreshed->name, "Ada L.");
  EXPECT_EQ(client->savedSession()->name, "Ada L.");
  EXPECT_EQ(held(), token);

  answer.token = "renewed";
  server.fail_next("GET", "/v1/me", 200, json::to_text(answer));
  ASSERT_TRUE(client->refreshSession().wait());
  EXPECT_EQ(held(), "renewed");
}

// Records written by earlier versions hold "token" (empty); they read as before.
TEST_F(SessionTest, ARecordWithItsTokenKeyStillReads) {
  const SessionInfo ada = sign_in();
  SessionResponse old = *session::read_saved(*kv(session::kRecordKey));
  set_kv(session::kRecordKey, json::to_text(old));
  ASSERT_NE(kv(session::kRecordKey)->find(R"("token":"")"), std::string::npos);
  EXPECT_EQ(client->savedSession(), ada);
  EXPECT_EQ(inner_of(*client)->user_id(), *parse_id(ada.userId));
}

TEST_F(SessionTest, ARefreshNeedsAToken) {
  auto refreshed = client->refreshSession().wait();
  ASSERT_FALSE(refreshed);
  EXPECT_EQ(refreshed.error(), CoreError(CoreError::NotSignedIn{}));
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(SessionTest, ARefreshOvertakenBySignOutSavesNothing) {
  sign_in();
  server.hang_next("GET", "/v1/me");
  auto result = test::started(client->refreshSession());
  ASSERT_TRUE(test::wait_for_hung(server));
  ASSERT_TRUE(client->signOut());
  server.release_hung();
  auto refreshed = result.get();
  ASSERT_FALSE(refreshed);
  EXPECT_EQ(refreshed.error(), CoreError(CoreError::NotSignedIn{}));
  EXPECT_EQ(client->savedSession(), std::nullopt);
  EXPECT_EQ(held(), std::nullopt);
}

TEST_F(SessionTest, SigningOutIsLocalAndRemovesEverything) {
  EXPECT_TRUE(client->signOut());  // nothing stored yet

  sign_in();
  touch(dir.path() / "files" / test::sid(3) / "report.pdf");
  touch(dir.path() / "images" / test::sid(4));
  const std::size_t sent = server.requests().size();
  const std::uint64_t before = inner_of(*client)->generation();
  ASSERT_TRUE(client->signOut());
  EXPECT_EQ(server.requests().size(), sent);
  EXPECT_EQ(client->savedSession(), std::nullopt);
  EXPECT_EQ(inner_of(*client)->user_id(), std::nullopt);
  auto token = inner_of(*client)->token();
  ASSERT_FALSE(token);
  EXPECT_EQ(token.error(), CoreError(CoreError::NotSignedIn{}));
  EXPECT_EQ(held(), std::nullopt);
  EXPECT_GT(inner_of(*client)->generation(), before);
  EXPECT_FALSE(fs::exists(dir.path() / "files"));
  EXPECT_FALSE(fs::exists(dir.path() / "images"));
}

TEST_F(SessionTest, AnUnreadableRecordIsNoSession) {
  for (const char* text : {"not json", R"({"token":""})", R"({"token":"","user":null})"}) {
    set_kv(session::kRecordKey, text);
    EXPECT_EQ(client->savedSession(), std::nullopt) << text;
    EXPECT_EQ(inner_of(*client)->user_id(), std::nullopt) << text;
  }
  EXPECT_TRUE(client->signOut());
  EXPECT_EQ(kv(session::kRecordKey), std::nullopt);
}

TEST_F(SessionTest, ATokenLeftInTheCacheMovesToTheStore) {
  set_kv(session::kLegacyTokenKey, "legacy");
  credentials->fail_with("store locked", MemoryCredentialStore::Calls::writes);
  // The store refuses it: the token still works and stays where it was.
  EXPECT_EQ(inner_of(*client)->token(), "legacy");
  EXPECT_EQ(kv(session::kLegacyTokenKey), "legacy");

  credentials->fail_with(std::nullopt);
  EXPECT_EQ(inner_of(*client)->token(), "legacy");
  EXPECT_EQ(kv(session::kLegacyTokenKey), std::nullopt);
  EXPECT_EQ(held(), "legacy");
  EXPECT_EQ(inner_of(*client)->token(), "legacy");
}

TEST_F(SessionTest, ACredentialStoreFailureIsStorage) {
  sign_in();
  // The next start of the app, with the keyring locked.
  client.reset();
  credentials->fail_with("the keyring is locked");
  client = make_client(server.url(), dir, credentials);
  const CoreError locked = CoreError::Storage{"the keyring is locked"};
  EXPECT_EQ(inner_of(*client)->token(), std::unexpected(locked));
  EXPECT_EQ(client->refreshSession().wait(), std::unexpected(locked));
  EXPECT_EQ(client->signOut(), std::unexpected(locked));
}

// A keyring whose reads wait until let go (an unlock prompt), counting them.
class WaitingStore final : public CredentialStore {
 public:
  explicit WaitingStore(std::shared_ptr<CredentialStore> inner) : inner_(std::move(inner)) {}
  Result<std::optional<std::string>> read(const std::string& folder) override {
    ++reads;
    opened_.wait();
    return inner_->read(folder);
  }
  Result<void> write(const std::string& folder, const std::string& token) override {
    return inner_->write(folder, token);
  }
  Result<void> remove(const std::string& folder) override { return inner_->remove(folder); }
  void open() { gate_.set_value(); }

  std::atomic<int> reads = 0;

 private:
  std::shared_ptr<CredentialStore> inner_;
  std::promise<void> gate_;
  std::shared_future<void> opened_ = gate_.get_future().share();
};

TEST_F(SessionTest, AWaitingKeyringLeavesTheCacheReadableAndIsAskedOnce) {
  sign_in();
  const std::string token = *held();
  client.reset();
  auto waiting = std::make_shared<WaitingStore>(credentials);
  client = make_client(server.url(), dir, waiting);
  auto first = std::async(std::launch::async, [&] { return inner_of(*client)->token(); });
  while (waiting->reads == 0) std::this_thread::sleep_for(1ms);
  // The views read the cache while the keyring waits.
  auto saved = std::async(std::launch::async, [&] { return client->savedSession(); });
  const bool readable = saved.wait_for(5s) == std::future_status::ready;
  waiting->open();
  EXPECT_TRUE(readable);
  EXPECT_TRUE(saved.get());
  EXPECT_EQ(first.get(), token);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(inner_of(*client)->token(), token);
  EXPECT_EQ(waiting->reads, 1);
  // A sign-out forgets the token it held.
  ASSERT_TRUE(client->signOut());
  EXPECT_EQ(inner_of(*client)->token(), std::unexpected(CoreError::NotSignedIn{}));
}

TEST_F(SessionTest, EachDataFolderKeepsItsOwnToken) {
  TempDir other_dir;
  auto other = make_client(server.url(), other_dir, credentials);
  sign_in();
  ASSERT_TRUE(other->signInDev("bob@example.com", "Bob").wait());
  const std::string bobs = **credentials->read(credential_folder(other_dir.path().string()));
  EXPECT_NE(held(), bobs);

  ASSERT_TRUE(client->signOut());
  EXPECT_EQ(inner_of(*other)->token(), bobs);
  EXPECT_EQ(other->savedSession()->email, "bob@example.com");
}

}  // namespace session_test
}  // namespace vusk
