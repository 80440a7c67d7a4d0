#pragma once
// Reads a zip archive back for the export tests: each entry's name and its bytes.

#include <zip.h>

#include <filesystem>
#include <map>
#include <string>

namespace vusk::test {

// Empty when the file is no readable archive.
inline std::map<std::string, std::string> readZip(const std::filesystem::path& path) {
  std::map<std::string, std::string> out;
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
  if (archive == nullptr) return out;
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t stat;
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat) != 0) continue;
    std::string bytes(static_cast<std::size_t>(stat.size), '\0');
    if (zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0)) {
      zip_fread(file, bytes.data(), stat.size);
      zip_fclose(file);
    }
    out[stat.name] = std::move(bytes);
  }
  zip_close(archive);
  return out;
}

}  // namespace vusk::test
