/*
 * Moves attachments between disk and server and keeps the local copies under checked names with
 * private permissions. Each client method parses its ids in the operation's local part, then hands
 * a coroutine to the runtime, which sends disk work through blocking() and awaits the API in
 * between. Downloads and local copies of uploads take the same route: cache_path picks the target,
 * file_folder makes the folders above it, a part file beside it takes the bytes, and publish puts
 * it in place. Those coroutines read the session generation before the token and the transfer,
 * because publish compares it at the end.
 */
#include "core/engine/files.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>
#include <map>
#include <utility>

#include "core/engine/frame.h"
#include "core/engine/session.h"

namespace vusk {

namespace fs = std::filesystem;

namespace {

// Decodes each sequence by hand: n is the number of continuation bytes, min the smallest code
// point that needs that many, cp the value gathered so far. E2 82 AC gives n = 2 and cp = 2, then
// 0x82, then 0x20AC, which is at least 0x800 and passes. An empty text is valid.
bool valid_utf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;
    std::uint32_t min = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      n = 1, min = 0x80, cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      n = 2, min = 0x800, cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      n = 3, min = 0x10000, cp = c & 0x07;
    } else {
      // A continuation byte (0x80 to 0xBF) or anything from 0xF8 up cannot start a sequence.
      return false;
    }
    // i + n is the index of the last continuation byte, so this stops a cut-off sequence before
    // the loop reads past the end: E2 82 alone has i + n = 2 and size 2.
    if (i + n >= s.size()) return false;
    for (std::size_t k = 1; k <= n; ++k) {
      const auto d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // The lower bound refuses overlong forms: C0 80 decodes to 0, below 0x80. The others refuse
    // values beyond Unicode, such as F4 90 80 80 (0x110000), and the surrogate halves.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n + 1;
  }
  return true;
}

// The text of a path, with every byte that does not belong to valid UTF-8 replaced by U+FFFD.
std::string display_text(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    std::size_t len = 1;
    const auto c = static_cast<unsigned char>(s[i]);
    // The length is only a guess from the lead byte; valid_utf8 then judges the whole slice. A
    // stray continuation byte keeps length 1 and fails there.
    if (c >= 0xC0) len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    if (c < 0x80 || (i + len <= s.size() && valid_utf8(std::string_view(s).substr(i, len)))) {
      out.append(s, i, c < 0x80 ? 1 : len);
      i += c < 0x80 ? 1 : len;
    } else {
      // Only one byte is given up, so a broken lead does not swallow the good text behind it: E2
      // followed by "ab" gives U+FFFD, "a", "b".
      out += "\xEF\xBF\xBD";
      ++i;
    }
  }
  return out;
}

// The last component, skipping empty and "." steps; nothing when there is none or it is "..".
std::optional<std::string_view> last_component(std::string_view name, std::string_view separators) {
  // Works from the end, cutting one component per round: "a/b/." drops ".", then returns "b".
  // Without a separator the rest becomes empty, which ends the loop. The result points into the
  // caller's text and must not outlive it.
  while (!name.empty()) {
    const std::size_t cut = name.find_last_of(separators);
    std::string_view part = cut == std::string_view::npos ? name : name.substr(cut + 1);
    name = cut == std::string_view::npos ? std::string_view{} : name.substr(0, cut);
    if (part.empty() || part == ".") continue;
    // A ".." is not resolved against the step before it, so "a/b/.." gives nothing rather than
    // "a".
    if (part == "..") return std::nullopt;
    return part;
  }
  return std::nullopt;
}

}  // namespace

// The last field is derived from the MIME prefix, so to_attachment has no need to read it back.
AttachmentRecord to_attachment_record(const Attachment& attachment) {
  return AttachmentRecord{attachment.id.str(), attachment.name, attachment.mime, attachment.size,
                          attachment.mime.starts_with("image/")};
}

Result<Attachment> to_attachment(const AttachmentRecord& record) {
  VUSK_TRY(Uuid id, parse_id(record.id));
  return Attachment{id, record.name, record.mime, record.size};
}

Result<std::vector<Attachment>> to_attachments(const std::vector<AttachmentRecord>& records) {
  std::vector<Attachment> out;
  out.reserve(records.size());
  for (const auto& record : records) {
    VUSK_TRY(Attachment attachment, to_attachment(record));
    out.push_back(std::move(attachment));
  }
  return out;
}

std::string mime_for(std::string_view path) {
  // Keys must be lower case and without the dot, since the lookup below folds the extension before
  // it searches.
  static const std::map<std::string, std::string_view, std::less<>> kTypes = {
      {"png", "image/png"},
      {"jpg", "image/jpeg"},
      {"jpeg", "image/jpeg"},
      {"gif", "image/gif"},
      {"webp", "image/webp"},
      {"heic", "image/heic"},
      {"svg", "image/svg+xml"},
      {"pdf", "application/pdf"},
      {"txt", "text/plain"},
      {"md", "text/plain"},
      {"csv", "text/csv"},
      {"json", "application/json"},
      {"zip", "application/zip"},
      {"mp4", "video/mp4"},
      {"mov", "video/quicktime"},
      {"mp3", "audio/mpeg"},
      {"doc", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
      {"docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
      {"xls", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
      {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
      {"ppt", "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
      {"pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
  };
  constexpr std::string_view kNone = "application/octet-stream";
  auto name = last_component(path, "/");
  if (!name) return std::string(kNone);
  // The last dot counts: "a.tar.gz" looks up "gz", which is not in the table, and "photo.JPG"
  // looks up "jpg". A name ending in a dot has an empty extension and also falls back to kNone.
  const std::size_t dot = name->rfind('.');
  // A name whose only dot leads it (".bashrc") has no extension.
  if (dot == std::string_view::npos || dot == 0) return std::string(kNone);
  std::string extension(name->substr(dot + 1));
  if (!valid_utf8(extension)) return std::string(kNone);
  for (char& c : extension) {
    // Folds ASCII letters only, independent of the locale; other bytes stay as they are and simply
    // find no entry.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  auto it = kTypes.find(extension);
  return std::string(it == kTypes.end() ? kNone : it->second);
}

CoreError io(const std::error_code& error) { return CoreError::Storage{error.message()}; }

std::string final_component(std::string_view name) {
  auto part = last_component(name, "/");
  if (!part || !valid_utf8(*part)) return "file";
  return std::string(*part);
}

std::string stored_name(std::string_view name) {
  auto part = last_component(name, "/\\");
  // A NUL would end the path early in system calls that take a C string, so the file made would
  // not bear the name checked here.
  if (!part || !valid_utf8(*part) || part->find('\0') != std::string_view::npos) return "file";
  return std::string(*part);
}

// Makes a single level, so the parent must exist already. EEXIST is let through because stat then
// decides whether the existing path is a folder; stat follows a symbolic link, so a caller that
// must not has to check first. The mask 07777 includes the set-id and sticky bits, so a folder
// with 02700 is reset too.
Result<void> private_folder(const fs::path& folder) {
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    return std::unexpected(io(std::error_code(errno, std::generic_category())));
  }
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) {
    return std::unexpected(io(std::error_code(errno, std::generic_category())));
  }
  if (!S_ISDIR(info.st_mode))
    return std::unexpected(io(std::make_error_code(std::errc::not_a_directory)));
  // The umask may have taken bits the folder needs, and an older one may be open to others.
  if ((info.st_mode & 07777) != 0700 && ::chmod(folder.c_str(), 0700) != 0) {
    return std::unexpected(io(std::error_code(errno, std::generic_category())));
  }
  return {};
}

Result<void> open_data_folder(const fs::path& folder) {
  std::error_code ec;
  // A bare relative name such as "data" has no parent to make; ec then stays clear and the check
  // below passes.
  if (folder.has_parent_path()) fs::create_directories(folder.parent_path(), ec);
  if (ec) return std::unexpected(io(ec));
  VUSK_TRY_VOID(private_folder(folder));
  // What earlier versions left open to others in the core's own folders: folders 0700, files
  // 0600. Links are not followed.
  constexpr auto kFile = fs::perms::owner_read | fs::perms::owner_write;
  for (const char* own : {"files", "images"}) {
    const fs::path root = folder / own;
    // symlink_status looks at the link itself, so a linked root is skipped before private_folder
    // could follow it. A missing root, or one that cannot be tightened, is passed over too: only
    // the data folder and its parents can fail this call.
    if (!fs::is_directory(fs::symlink_status(root, ec)) || !private_folder(root)) continue;
    // The iterator does not enter linked folders by default. A folder is tightened before
    // increment descends into it, so one that lacked the owner's bits can be read by then. An
    // error ends the walk of this root only, as the next construction resets ec.
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      const fs::file_status status = it->symlink_status(ec);
      if (ec) break;
      if (fs::is_directory(status) && status.permissions() != fs::perms::owner_all) {
        fs::permissions(it->path(), fs::perms::owner_all, ec);
      } else if (fs::is_regular_file(status) && status.permissions() != kFile) {
        fs::permissions(it->path(), kFile, ec);
      }
      // What cannot be tightened stays as it is; the folder above already keeps others out.
      if (ec) break;
    }
  }
  return {};
}

std::optional<fs::path> cache_path(std::string_view data_dir, const Uuid& file,
                                   std::string_view name) {
  const fs::path root(data_dir);
  fs::path path = root / "files" / file.str() / stored_name(name);
  // Compares the paths as text, without touching the disk. The result must be exactly "files", the
  // id and the name; the count is tested first, so begin() is not dereferenced on an empty path.
  const fs::path inside = path.lexically_normal().lexically_relative(root.lexically_normal());
  if (std::distance(inside.begin(), inside.end()) != 3 || *inside.begin() != "files") {
    return std::nullopt;
  }
  return path;
}

void discard_downloads(Inner& inner) {
  const fs::path root(inner.data_dir());
  const fs::path trash = root / ".discarded";
  std::error_code ec;
  for (const char* folder : {"files", "images"}) {
    const fs::path from = root / folder;
    // Looks at the entry itself, so a link counts as present even when its target is gone.
    if (!fs::exists(fs::symlink_status(from, ec))) continue;
    (void)private_folder(trash);
    // The fresh id keeps this from colliding with a folder moved earlier that is still waiting to
    // be deleted.
    fs::rename(from, trash / fmt::format("{}-{}", folder, Uuid::new_v7().str()), ec);
    // Not moved (no trash, or it is being emptied right now): delete it here and now.
    if (ec) fs::remove_all(from, ec);
  }
  // Tests the trash rather than whether something was moved just now, so leftovers of an
  // interrupted deletion go as well. The task holds its own copy of the path and does not need
  // inner.
  if (fs::exists(trash, ec)) {
    inner.runtime().post_work([trash] {
      std::error_code error;
      fs::remove_all(trash, error);
    });
  }
}

// ---------------------------------------------------------------------------------------------
// The client's file operations

namespace {

Result<void> write_all(const fs::path& path, std::string_view bytes) {
  // O_EXCL refuses a name that exists already, a symbolic link included, so nothing is
  // overwritten.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return std::unexpected(io(std::error_code(errno, std::generic_category())));
  // The umask can remove bits from the mode given to open; fchmod sets exactly 0600 before any
  // byte is written.
  if (::fchmod(fd, 0600) != 0) {
    // The error is built before close, which may change errno.
    auto error = io(std::error_code(errno, std::generic_category()));
    ::close(fd);
    return std::unexpected(std::move(error));
  }
  while (!bytes.empty()) {
    // A write may take fewer bytes than offered; the prefix taken is dropped and the rest goes in
    // the next round. An interrupted call took nothing and is repeated. Empty input skips the loop
    // and leaves an empty file.
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      auto error = io(std::error_code(errno, std::generic_category()));
      ::close(fd);
      return std::unexpected(std::move(error));
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  // Some file systems report a failed write only on close, so its result decides success too.
  if (::close(fd) != 0) return std::unexpected(io(std::error_code(errno, std::generic_category())));
  return {};
}

// "files" and "files/{id}" above a cache path.
Result<void> file_folder(const fs::path& target) {
  // The outer folder comes first because private_folder makes one level at a time.
  VUSK_TRY_VOID(private_folder(target.parent_path().parent_path()));
  return private_folder(target.parent_path());
}

// Lies in the target's own folder so that the rename stays within one file system. The fresh id
// gives two simultaneous fetches of one file a part each.
fs::path part_path(const fs::path& folder) {
  return folder / fmt::format(".{}.part", Uuid::new_v7().str());
}

// Renames the finished ".part" file into place, but only while the session that fetched it is
// still the signed-in one; otherwise it goes.
Result<void> publish(Inner& inner, const fs::path& part, const fs::path& target,
                     std::uint64_t generation) {
  std::error_code ec;
  // The lock lives to the end of the function, so the session check and the rename happen under
  // one hold.
  auto lock = inner.lock_store_at(generation);
  if (!lock) {
    fs::remove(part, ec);
    fs::remove(part.parent_path(), ec);  // only when empty
    return std::unexpected(CoreError::NotSignedIn{});
  }
  // Replaces a target that another fetch has put there meanwhile.
  fs::rename(part, target, ec);
  if (ec) return std::unexpected(io(ec));
  return {};
}

Result<void> store_download(std::shared_ptr<Inner> inner, const fs::path& target,
                            const std::string& bytes, std::uint64_t generation) {
  VUSK_TRY_VOID(file_folder(target));
  const fs::path part = part_path(target.parent_path());
  VUSK_TRY_VOID(write_all(part, bytes));
  return publish(*inner, part, target, generation);
}

// Best effort: every failure ends quietly, whereas store_download reports its own to the caller.
void keep_upload_copy(std::shared_ptr<Inner> inner, const fs::path& source, const fs::path& target,
                      std::uint64_t generation) {
  std::error_code ec;
  if (!file_folder(target)) return;
  const fs::path part = part_path(target.parent_path());
  if (!fs::copy_file(source, part, ec) || ec) return;
  // The copy took the source's permissions.
  fs::permissions(part, fs::perms::owner_read | fs::perms::owner_write, ec);
  // A copy whose permissions could not be set is deleted rather than published.
  if (ec) {
    fs::remove(part, ec);
    return;
  }
  (void)publish(*inner, part, target, generation);
}

// Opens without reading, so that a missing or forbidden file fails with the system's text before a
// token is asked for or a request made.
Result<void> check_readable(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::unexpected(io(std::error_code(errno, std::generic_category())));
  ::close(fd);
  return {};
}

Task<Result<std::string>> file_path_task(std::shared_ptr<Inner> inner, Uuid file,
                                         std::string name) {
  auto target = cache_path(inner->data_dir(), file, name);
  if (!target) co_return std::unexpected(CoreError::Invalid{"that file name can't be stored"});
  // Lambdas are named before co_await: GCC 12 destroys one made inside the expression twice.
  auto exists = [path = *target] {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
  };
  // A file already there is returned without a token or a request. Its presence is enough because
  // the target name appears only through publish's rename, after the bytes were written. An error
  // while looking counts as absent and leads to a download.
  const bool present = co_await blocking(inner->runtime(), std::move(exists));
  if (present) co_return display_text(target->string());

  // Read before the token: should the session change at any later point, publish finds a different
  // generation and drops the bytes.
  const std::uint64_t generation = inner->generation();
  VUSK_CO_TRY(std::string token, inner->token());
  auto bytes = co_await inner->api().file_bytes(std::move(token), file);
  if (!bytes) co_return std::unexpected(std::move(bytes).error());
  auto store = [inner, path = *target, bytes = std::move(*bytes), generation] {
    return store_download(inner, path, bytes, generation);
  };
  auto stored = co_await blocking(inner->runtime(), std::move(store));
  if (!stored) co_return std::unexpected(std::move(stored).error());
  // stored_name yields valid UTF-8, so display_text can only alter the data folder's part of the
  // path.
  co_return display_text(target->string());
}

Task<Result<AttachmentRecord>> upload_file_task(std::shared_ptr<Inner> inner, Uuid workspace,
                                                std::string path) {
  const std::string name = final_component(path);
  auto check = [path] { return check_readable(path); };
  auto readable = co_await blocking(inner->runtime(), std::move(check));
  if (!readable) co_return std::unexpected(std::move(readable).error());
  const std::uint64_t generation = inner->generation();
  VUSK_CO_TRY(std::string token, inner->token());
  auto answer = co_await inner->api().upload(std::move(token), workspace, name, mime_for(path),
                                             path, std::nullopt);
  if (!answer) co_return std::unexpected(std::move(answer).error());
  // A local copy spares the download; the upload stands whatever happens to it.
  if (auto target = cache_path(inner->data_dir(), answer->id, answer->name)) {
    auto copy = [inner, source = fs::path(path), target = *target, generation] {
      keep_upload_copy(inner, source, target, generation);
      return true;
    };
    // Awaited, so the attempt to copy is over before the caller gets the record.
    co_await blocking(inner->runtime(), std::move(copy));
  }
  co_return to_attachment_record(*answer);
}

// The bytes are in memory already, so there is no file to check, and no local copy is kept. The
// result is the id's text alone.
Task<Result<std::string>> upload_page_image_task(std::shared_ptr<Inner> inner, Uuid workspace,
                                                 Uuid page, std::string name, std::string mime,
                                                 std::string bytes) {
  VUSK_CO_TRY(std::string token, inner->token());
  auto answer = co_await inner->api().upload_bytes(std::move(token), workspace, std::move(name),
                                                   std::move(mime), std::move(bytes), page);
  if (!answer) co_return std::unexpected(std::move(answer).error());
  co_return answer->id.str();
}

}  // namespace

// An id that does not parse decides the operation in its local part, and no task is started.
Op<std::string> VuskClient::filePath(std::string fileId, std::string name) const {
  return op<std::string>(*this,
                         [fileId = std::move(fileId), name = std::move(name)](
                             const VuskClient& self) mutable -> Step<std::string> {
                           VUSK_TRY(Uuid file, parse_id(fileId));
                           return run(self, file_path_task, file, std::move(name));
                         });
}

Op<AttachmentRecord> VuskClient::uploadFile(std::string workspaceId, std::string path) const {
  return op<AttachmentRecord>(*this,
                              [workspaceId = std::move(workspaceId), path = std::move(path)](
                                  const VuskClient& self) mutable -> Step<AttachmentRecord> {
                                VUSK_TRY(Uuid workspace, parse_id(workspaceId));
                                return run(self, upload_file_task, workspace, std::move(path));
                              });
}

// The workspace id is parsed first, so its error is the one reported when both ids are bad. The
// bytes are moved at each step to spare copies of the image.
Op<std::string> VuskClient::uploadPageImage(std::string workspaceId, std::string pageId,
                                            std::string name, std::string mime,
                                            std::string bytes) const {
  return op<std::string>(*this,
                         [workspaceId = std::move(workspaceId), pageId = std::move(pageId),
                          name = std::move(name), mime = std::move(mime), bytes = std::move(bytes)](
                             const VuskClient& self) mutable -> Step<std::string> {
                           VUSK_TRY(Uuid workspace, parse_id(workspaceId));
                           VUSK_TRY(Uuid page, parse_id(pageId));
                           return run(self, upload_page_image_task, workspace, page,
                                      std::move(name), std::move(mime), std::move(bytes));
                         });
}

}  // namespace vusk
