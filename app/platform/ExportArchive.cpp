/*
 * Turns a JSON export document into a zip file. zipExport() parses the document, adds a file for
 * each named member to an archive under a temporary name, and renames the finished archive onto
 * the destination. The helpers above it make names fit for a path and unique within the folder.
 * The member contents stay in memory until zip_close writes them.
 */
#include "app/platform/ExportArchive.h"

#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <system_error>

#include "core/admin.h"
#include "protocol/json.h"
#include "protocol/uuid.h"

namespace vusk::app::platform {

namespace {

// Covers the paths where zip_close did not succeed: the archive is freed and its changes are
// dropped.
struct ArchiveCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

// The name that is not taken yet: "name", then "name 2", "name 3"...
std::string unused(const std::string& name, std::set<std::string>& taken) {
  // Members "issues" and "tasks" both map to "tasks", so the later one becomes "tasks 2".
  std::string candidate = name;
  for (int n = 2; taken.contains(candidate); ++n) candidate = name + " " + std::to_string(n);
  taken.insert(candidate);
  return candidate;
}

bool addFile(zip_t* archive, const std::string& path, std::string text) {
  // libzip reads the buffer at zip_close, so it keeps its own copy.
  auto* bytes = static_cast<char*>(std::malloc(text.size() + 1));
  // The extra byte requested above keeps empty text from asking malloc for zero bytes, which may
  // return null and look like a failure.
  if (bytes == nullptr) return false;
  std::memcpy(bytes, text.data(), text.size());
  // The final 1 makes the source free the buffer with free(), hence malloc. If no source is made,
  // the buffer is still ours.
  zip_source_t* source = zip_source_buffer(archive, bytes, text.size(), 1);
  if (source == nullptr) {
    std::free(bytes);
    return false;
  }
  // The archive owns the source after a successful add; after a failed one it must be freed here,
  // and the buffer goes with it.
  if (zip_file_add(archive, path.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
    zip_source_free(source);
    return false;
  }
  return true;
}

}  // namespace

std::string exportComponent(std::string_view name) {
  std::string out(name);
  bool leading = true;
  // "..a/b" becomes "__a_b". The unsigned byte matters: as negative chars, UTF-8 bytes would
  // compare below 0x20 and be replaced.
  for (char& c : out) {
    const auto byte = static_cast<unsigned char>(c);
    if (leading && c == '.') {
      c = '_';
      continue;
    }
    leading = false;
    if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F) c = '_';
  }
  return out;
}

std::string exportStem(std::string_view workspaceName) {
  std::string stem = exportComponent(workspaceName);
  return stem.empty() ? std::string("Workspace") : stem;
}

std::string exportFileStem(std::string_view member) {
  if (member == "issues") return "tasks";
  if (member == "wiki_pages") return "docs";
  return exportComponent(member);
}

std::expected<void, std::string> zipExport(std::string_view document, std::string_view stem,
                                           const std::filesystem::path& destination) {
  auto parsed = json::parse(document);
  if (!parsed) return std::unexpected(parsed.error().message);
  const std::string failed(kSaveFailed);

  // In the destination's own folder, so the rename stays within one file system.
  const std::filesystem::path temporary =
      destination.parent_path() / ("." + Uuid::new_v7().str() + ".zip.part");
  int error = 0;
  Archive archive(zip_open(temporary.c_str(), ZIP_CREATE | ZIP_EXCL, &error));
  if (!archive) return std::unexpected(failed);

  const std::string folder = exportStem(stem) + " export";
  bool written = zip_dir_add(archive.get(), folder.c_str(), ZIP_FL_ENC_UTF_8) >= 0;
  if (const auto* members = parsed->get_object()) {
    std::set<std::string> taken;
    for (const auto& [key, value] : *members) {
      if (!written) break;
      const std::string name = exportFileStem(key);
      if (name.empty()) continue;
      const std::string path = folder + "/" + unused(name, taken) + ".json";
      written = addFile(archive.get(), path, indented_text(value));
    }
  }
  // zip_close writes the file; on success it also frees the archive.
  if (written && zip_close(archive.get()) == 0) {
    (void)archive.release();
    // The archive was released above because zip_close had already freed it. With an error code a
    // failed rename does not throw but falls through to the cleanup.
    std::error_code renamed;
    std::filesystem::rename(temporary, destination, renamed);
    if (!renamed) return {};
  }
  // A failed add, close or rename ends here. The temporary file may not exist yet, so the
  // removal's own error does not count.
  std::error_code ignored;
  std::filesystem::remove(temporary, ignored);
  return std::unexpected(failed);
}

}  // namespace vusk::app::platform
