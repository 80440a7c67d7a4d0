#include "core/engine/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

#include "core/engine/frame.h"
#include "localserver/server.h"
#include "tests/support/local_server.h"
#include "tests/support/test_support.h"

namespace vusk {
namespace files_test {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using test::id;
using test::TempDir;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

// ---------------------------------------------------------------------------------------------
// Names, types and records

TEST(FilesNamesTest, MimeTypes) {
  const std::string docx =
      "application/vnd.openxmlformats-officedocument.wordprocessingml.document";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Report.PDF", "application/pdf"},
      {"notes.md", "text/plain"},
      {"/home/ada/photo.JPEG", "image/jpeg"},
      {"drawing.svg", "image/svg+xml"},
      {"old.doc", docx},
      {"new.docx", docx},
      {"archive.tar.gz", "application/octet-stream"},
      {".bashrc", "application/octet-stream"},
      {"README", "application/octet-stream"},
      {"trailing.", "application/octet-stream"},
      {"odd.\xFF", "application/octet-stream"},
      {"\xFF.png", "image/png"},
      {"", "application/octet-stream"},
  };
  for (const auto& [path, mime] : cases) EXPECT_EQ(mime_for(path), mime) << path;
}

TEST(FilesNamesTest, OneComponentPerName) {
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      // name, final_component, stored_name
      {"../../x.pdf", "x.pdf", "x.pdf"},
      {"report.pdf", "report.pdf", "report.pdf"},
      {"folder/", "folder", "folder"},
      {"a/./", "a", "a"},
      {"", "file", "file"},
      {"/", "file", "file"},
      {".", "file", "file"},
      {"a/..", "file", "file"},
      // A leading dot is part of the name.
      {".bashrc", ".bashrc", ".bashrc"},
      {"dir/.env", ".env", ".env"},
      {"...", "...", "..."},
      {"..hidden.part", "..hidden.part", "..hidden.part"},
      {"C:\\Users\\ada\\plan.txt", "C:\\Users\\ada\\plan.txt", "plan.txt"},
      {"..\\..\\x", "..\\..\\x", "x"},
      {"a\\..", "a\\..", "file"},
      {"bad\xFF.txt", "file", "file"},
      {std::string("nul\0.txt", 8), std::string("nul\0.txt", 8), "file"},
  };
  for (const auto& [name, final_name, stored] : cases) {
    EXPECT_EQ(final_component(name), final_name) << name;
    EXPECT_EQ(stored_name(name), stored) << name;
  }
  EXPECT_EQ(cache_path("/data/vusk", id(3), "../../x.pdf"),
            fs::path("/data/vusk/files/" + id(3).str() + "/x.pdf"));
}

TEST(FilesRecordTest, AttachmentConversions) {
  for (const auto& [mime, image] : std::vector<std::pair<std::string, bool>>{
           {"image/png", true}, {"IMAGE/PNG", false}, {"application/pdf", false}}) {
    auto record = to_attachment_record(Attachment{id(1), "a", mime, 3});
    EXPECT_EQ(record, (AttachmentRecord{id(1).str(), "a", mime, 3, image}));
    EXPECT_EQ(to_attachment(record), (Attachment{id(1), "a", mime, 3}));
  }
  auto list = to_attachments({AttachmentRecord{id(1).str(), "a", "text/plain", 1, false},
                              AttachmentRecord{"abc", "b", "text/plain", 1, false}});
  EXPECT_EQ(list, std::unexpected(CoreError(CoreError::Invalid{"not an id: abc"})));
}

// ---------------------------------------------------------------------------------------------
// Uploads and downloads

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VuskClient::Options options;
    options.credentials = credentials;
    options.http.stallTime = 2s;
    client = test::make_client(server.url(), dir.path().string(), std::move(options));
    ada = *parse_id(test::sign_in(*client).userId);
    ws = server.add_workspace("Acme");
    server.add_member(ws, ada);
  }

  // A file someone else uploaded.
  Uuid stored_file(std::string name, std::string bytes) {
    const Uuid file = Uuid::new_v7();
    server.with_store([&](local::Store& store) {
      return store.add_file(
          local::StoredFile{file, ada, ws, std::nullopt, std::move(name), "application/pdf"},
          bytes);
    });
    return file;
  }

  [[nodiscard]] fs::path cached(const Uuid& file, std::string_view name) const {
    return dir.path() / "files" / file.str() / name;
  }

  local::Server server;
  TempDir dir;
  TempDir sources;
  std::shared_ptr<MemoryCredentialStore> credentials = std::make_shared<MemoryCredentialStore>();
  std::shared_ptr<VuskClient> client;
  Uuid ada;
  Uuid ws;
};

TEST_F(FilesTest, AnUploadKeepsALocalCopy) {
  std::string contents;
  while (contents.size() < 300000) contents += "quarterly numbers\n";
  const std::string path = sources.file("Q3 report.pdf");
  std::ofstream(path, std::ios::binary) << contents;

  auto record = client->uploadFile(ws.str(), path).wait();
  ASSERT_TRUE(record) << record.error().text();
  EXPECT_EQ(record->name, "Q3 report.pdf");
  EXPECT_EQ(record->mime, "application/pdf");
  EXPECT_EQ(record->size, static_cast<std::int64_t>(contents.size()));
  EXPECT_FALSE(record->isImage);

  auto sent = server.requests("POST", "/v1/workspaces/" + ws.str() + "/files");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].target, "/v1/workspaces/" + ws.str() + "/files?name=Q3+report.pdf");
  EXPECT_EQ(sent[0].header("content-type"), "application/pdf");
  EXPECT_EQ(sent[0].body, contents);

  auto local = client->filePath(record->id, record->name).wait();
  ASSERT_TRUE(local) << local.error().text();
  EXPECT_EQ(*local, cached(*parse_id(record->id), "Q3 report.pdf").string());
  EXPECT_EQ(read_file(*local), contents);
  EXPECT_TRUE(server.requests("GET", "/v1/files/" + record->id).empty());
}

TEST_F(FilesTest, ADownloadGoesThroughAPartFile) {
  const Uuid file = stored_file("../../x.pdf", "%PDF-1.7 content");
  auto local = client->filePath(file.str(), "../../x.pdf").wait();
  ASSERT_TRUE(local) << local.error().text();
  EXPECT_EQ(*local, cached(file, "x.pdf").string());
  EXPECT_EQ(read_file(*local), "%PDF-1.7 content");
  EXPECT_EQ(names_in(dir.path() / "files" / file.str()), std::vector<std::string>{"x.pdf"});
  EXPECT_EQ(server.requests("GET", "/v1/files/" + file.str()).size(), 1u);

  // Once cached it is never fetched again, token or not: the next start of the app finds no
  // token in the keyring.
  ASSERT_TRUE(credentials->remove(credential_folder(dir.path().string())));
  client.reset();
  VuskClient::Options options;
  options.credentials = credentials;
  client = test::make_client(server.url(), dir.path().string(), std::move(options));
  EXPECT_EQ(client->filePath(file.str(), "../../x.pdf").wait(), *local);
  EXPECT_EQ(server.requests("GET", "/v1/files/" + file.str()).size(), 1u);

  auto unnamed = client->filePath(stored_file("", "z").str(), "").wait();
  ASSERT_FALSE(unnamed);  // no token any more
  EXPECT_EQ(unnamed.error(), CoreError(CoreError::NotSignedIn{}));
}

TEST_F(FilesTest, AnEmptyNameIsStoredAsFile) {
  const Uuid file = stored_file("", "bytes");
  EXPECT_EQ(client->filePath(file.str(), "").wait(), cached(file, "file").string());
}

TEST_F(FilesTest, AFailedDownloadLeavesNothingBehind) {
  const Uuid file = stored_file("a.pdf", "bytes");
  const std::string path = "/v1/files/" + file.str();
  server.fail_next("GET", path, 403, R"({"error":"not allowed"})");
  EXPECT_EQ(client->filePath(file.str(), "a.pdf").wait(),
            std::unexpected(CoreError(CoreError::Server{403, "that file isn't available"})));
  server.fail_next("GET", path, 401);
  EXPECT_EQ(client->filePath(file.str(), "a.pdf").wait(),
            std::unexpected(CoreError(CoreError::NotSignedIn{})));
  EXPECT_FALSE(fs::exists(dir.path() / "files" / file.str()));
}

// The cache holds the person's messages and files: nobody else on the computer may read it,
// whatever the umask, and what an earlier version left open is closed when the folder opens.
TEST(FilesPrivacyTest, TheDataFolderIsTheUsersAlone) {
  const mode_t umask_before = ::umask(0);
  struct Restore {
    mode_t mask;
    ~Restore() { ::umask(mask); }
  } restore{umask_before};

  local::Server server;
  TempDir dir;
  const fs::path data = dir.path() / "data";
  const Uuid old_file = id(40);
  fs::create_directories(data / "files" / old_file.str());
  fs::create_directories(data / "images");
  std::ofstream(data / "files" / old_file.str() / "old.pdf") << "old";
  std::ofstream(data / "images" / id(41).str()) << "png";
  std::ofstream(data / "vusk.sqlite");  // an empty file is an empty database
  std::ofstream(data / "notes.txt") << "not the core's";
  fs::permissions(data / "notes.txt", fs::perms::owner_read | fs::perms::owner_write |
                                          fs::perms::group_read | fs::perms::others_read);
  const fs::path outside = dir.path() / "outside.txt";
  std::ofstream(outside) << "linked";
  fs::permissions(outside, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                               fs::perms::others_read);
  fs::create_symlink(outside, data / "files" / "link");

  const auto mode = [](const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
  };
  // Every folder and file below `folder` (links aside), as the core must leave them.
  const auto private_tree = [&](const fs::path& folder) {
    EXPECT_EQ(mode(folder), 0700u) << folder;
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      if (entry.is_symlink()) continue;
      EXPECT_EQ(mode(entry.path()), entry.is_directory() ? 0700u : 0600u) << entry.path();
      files += entry.is_regular_file() ? 1 : 0;
    }
    return files;
  };

  VuskClient::Options options;
  options.credentials = std::make_shared<MemoryCredentialStore>();
  auto client = test::make_client(server.url(), data.string(), std::move(options));
  EXPECT_EQ(mode(data), 0700u);
  for (const char* name : {"vusk.sqlite", "vusk.sqlite-wal", "vusk.sqlite-shm"}) {
    EXPECT_EQ(mode(data / name), 0600u) << name;
  }
  EXPECT_EQ(private_tree(data / "files"), 1u);
  EXPECT_EQ(private_tree(data / "images"), 1u);
  // Nothing outside the core's own files is touched, not even through a link.
  EXPECT_EQ(mode(data / "notes.txt"), 0644u);
  EXPECT_EQ(mode(outside), 0644u);

  // What a session writes: its downloads and the copies of its uploads.
  const Uuid ada = *parse_id(test::sign_in(*client).userId);
  const Uuid ws = server.add_workspace("Acme");
  server.add_member(ws, ada);
  const Uuid file = Uuid::new_v7();
  server.with_store([&](local::Store& store) {
    return store.add_file(
        local::StoredFile{file, ada, ws, std::nullopt, "new.pdf", "application/pdf"}, "new");
  });
  ASSERT_TRUE(client->filePath(file.str(), "new.pdf").wait());
  TempDir sources;
  std::ofstream(sources.file("sent.txt")) << "sent";
  fs::permissions(sources.file("sent.txt"), fs::perms::owner_read | fs::perms::owner_write |
                                                fs::perms::group_read | fs::perms::others_read);
  ASSERT_TRUE(client->uploadFile(ws.str(), sources.file("sent.txt")).wait());
  EXPECT_EQ(private_tree(data / "files"), 2u);
  for (const char* name : {"vusk.sqlite", "vusk.sqlite-wal", "vusk.sqlite-shm"}) {
    EXPECT_EQ(mode(data / name), 0600u) << name;
  }
}

TEST_F(FilesTest, ADownloadOvertakenBySignOutWritesNothing) {
  const Uuid file = stored_file("a.pdf", "bytes");
  server.hang_next("GET", "/v1/files/" + file.str());
  auto result = test::started(client->filePath(file.str(), "a.pdf"));
  ASSERT_TRUE(test::wait_for_hung(server));
  ASSERT_TRUE(client->signOut());
  server.release_hung();
  EXPECT_EQ(result.get(), std::unexpected(CoreError(CoreError::NotSignedIn{})));
  EXPECT_FALSE(fs::exists(dir.path() / "files" / file.str() / "a.pdf"));
}

TEST_F(FilesTest, IdsAreCheckedBeforeAnythingElse) {
  const std::size_t sent = server.requests().size();
  EXPECT_EQ(client->filePath("abc", "x").wait(),
            std::unexpected(CoreError(CoreError::Invalid{"not an id: abc"})));
  EXPECT_EQ(client->uploadFile("nope", sources.file("x")).wait(),
            std::unexpected(CoreError(CoreError::Invalid{"not an id: nope"})));
  EXPECT_EQ(client->uploadPageImage(ws.str(), "bad", "a.png", "image/png", "x").wait(),
            std::unexpected(CoreError(CoreError::Invalid{"not an id: bad"})));
  EXPECT_EQ(server.requests().size(), sent);
}

TEST_F(FilesTest, AnUnreadableFileIsStorage) {
  const std::size_t sent = server.requests().size();
  auto missing = client->uploadFile(ws.str(), sources.file("missing.txt")).wait();
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), CoreError(CoreError::Storage{"No such file or directory"}));
  auto folder = client->uploadFile(ws.str(), sources.path().string()).wait();
  ASSERT_FALSE(folder);
  EXPECT_TRUE(folder.error().is<CoreError::Storage>());
  EXPECT_EQ(server.requests().size(), sent);
}

TEST_F(FilesTest, PageImagesNameTheirPage) {
  const Uuid page = id(77);
  auto image = client->uploadPageImage(ws.str(), page.str(), "shot.png", "image/png", "PNG").wait();
  ASSERT_TRUE(image) << image.error().text();
  EXPECT_EQ(parse_id(*image)->str(), *image);
  auto sent = server.requests("POST", "/v1/workspaces/" + ws.str() + "/files");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].target,
            "/v1/workspaces/" + ws.str() + "/files?name=shot.png&page=" + page.str());
  EXPECT_EQ(sent[0].header("content-type"), "image/png");
  EXPECT_FALSE(fs::exists(dir.path() / "files" / *image));
}

}  // namespace files_test
}  // namespace vusk
