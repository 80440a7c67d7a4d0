#pragma once
// Files between the device and the server: uploads streamed from disk, attachments downloaded
// into "files/{id}/{name}" below the data folder (through a ".part" file and a rename), the
// conversions of the attachment record, and the MIME table. File work runs on the blocking pool.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/boundary.h"
#include "core/errors.h"
#include "protocol/entities.h"
#include "protocol/uuid.h"

namespace vusk {

class Inner;

AttachmentRecord to_attachment_record(const Attachment& attachment);
// Invalid "not an id: {id}" when the id does not parse.
Result<Attachment> to_attachment(const AttachmentRecord& record);
// In order; the first record that fails fails the list.
Result<std::vector<Attachment>> to_attachments(const std::vector<AttachmentRecord>& records);

// By the extension of the final component, lower-cased; "application/octet-stream" for any
// other or none.
std::string mime_for(std::string_view path);

// A file-system failure as Storage with the system's text.
CoreError io(const std::error_code& error);

// The final component of a path ("a/b/" gives "b"); "file" when there is none (empty, "/",
// ".", a last step "..") or it is not UTF-8. The name an upload sends.
std::string final_component(std::string_view name);

// What a name from elsewhere is stored under: its final component ("\" separates too), so it
// cannot climb out of its folder; "file" when there is none or it is not UTF-8 or holds NUL.
std::string stored_name(std::string_view name);

// The data folder and what the core keeps in it belong to this user alone: folders 0700 and
// files 0600 whatever the umask. Makes `folder` (its parents as usual) and tightens what an
// earlier version left in it and in its "files" and "images"; symbolic links are not followed.
Result<void> open_data_folder(const std::filesystem::path& folder);
// A folder 0700, made or tightened.
Result<void> private_folder(const std::filesystem::path& folder);

// data folder / "files" / {id} / stored_name(name); nothing should the result not lie in that
// folder.
std::optional<std::filesystem::path> cache_path(std::string_view data_dir, const Uuid& file,
                                                std::string_view name);

// Moves the downloaded files and cached images ("files", "images") out of the way at once and
// deletes them on the blocking pool. Failures are not reported.
void discard_downloads(Inner& inner);

}  // namespace vusk
