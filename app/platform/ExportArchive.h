#pragma once
// The workspace export as a zip archive: one folder named after the workspace, one JSON file per
// top-level member of the server's export document.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace vusk::app::platform {

// A name from outside made into one path component: separators, control characters and leading
// dots become "_". Empty when nothing is left to name a file by.
[[nodiscard]] std::string exportComponent(std::string_view name);

// The archive's folder stem: the workspace's name as one component, "Workspace" when none is left.
[[nodiscard]] std::string exportStem(std::string_view workspaceName);

// The member's file name without ".json": "issues" is "tasks", "wiki_pages" is "docs"; empty for
// a member that cannot name a file.
[[nodiscard]] std::string exportFileStem(std::string_view member);

inline constexpr std::string_view kSaveFailed = "The file couldn’t be saved.";

// Writes the archive beside `destination` and renames it over it, so a failed write leaves what
// was there. The folder is `stem` + " export"; each member's value is indented with sorted keys.
// A document that is no object gives an empty folder. The error is the text to show.
std::expected<void, std::string> zipExport(std::string_view document, std::string_view stem,
                                           const std::filesystem::path& destination);

}  // namespace vusk::app::platform
