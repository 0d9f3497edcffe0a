/*
 * Builds a zip archive in a growing memory buffer with libzip, then reads the finished bytes back
 * out of that buffer. The archive is only written by zip_close, so reading comes after it.
 */
#include "support/ZipBytes.h"

#include <zip.h>

#include <stdexcept>

namespace testing_support {

std::string ZipBytes(const std::vector<std::pair<std::string, std::string>>& entries) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_source_keep(target);  // read back after the archive closes
  zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
  zip_error_fini(&error);
  if (!archive) throw std::runtime_error("cannot make a zip archive");
  for (const auto& [name, bytes] : entries) {
    // The last argument 0 leaves the bytes with the caller, so the entries must stay alive until
    // zip_close.
    zip_source_t* file = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    if (zip_file_add(archive, name.c_str(), file, ZIP_FL_ENC_UTF_8) < 0) {
      // The archive takes over the source only when adding succeeds.
      zip_source_free(file);
      throw std::runtime_error("cannot add " + name);
    }
  }
  if (zip_close(archive) != 0) throw std::runtime_error("cannot write the zip archive");
  std::string bytes;
  if (zip_source_open(target) == 0) {
    zip_source_seek(target, 0, SEEK_END);
    zip_int64_t size = zip_source_tell(target);
    zip_source_seek(target, 0, SEEK_SET);
    bytes.resize(size > 0 ? static_cast<size_t>(size) : 0);
    if (!bytes.empty()) zip_source_read(target, bytes.data(), bytes.size());
    zip_source_close(target);
  }
  // Drops the reference taken by zip_source_keep; zip_close released the other.
  zip_source_free(target);
  return bytes;
}

}  // namespace testing_support
