#include "platform/archive/patched_zip_source.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {
namespace {

struct PatchedBytes {
  ArchiveSource source;
  BytePatches patches;
  std::FILE* file = nullptr;  // a host file, while the source is open
  std::uint64_t size = 0;
  std::uint64_t offset = 0;
  zip_error_t error;
};

bool openBytes(PatchedBytes& p) {
  if (p.source.bytes) {
    p.size = p.source.bytes->size();
  } else {
    p.file = std::fopen(p.source.path.c_str(), "rb");
    if (p.file == nullptr || fseeko(p.file, 0, SEEK_END) != 0 || ftello(p.file) < 0) {
      zip_error_set(&p.error, ZIP_ER_OPEN, errno);
      if (p.file != nullptr) std::fclose(p.file);
      p.file = nullptr;
      return false;
    }
    p.size = static_cast<std::uint64_t>(ftello(p.file));
  }
  p.offset = 0;
  return true;
}

zip_int64_t readBytes(PatchedBytes& p, std::uint8_t* to, std::uint64_t length) {
  length = std::min(length, p.size - std::min(p.size, p.offset));
  if (p.source.bytes) {
    std::memcpy(to, p.source.bytes->data() + p.offset, length);
  } else if (fseeko(p.file, static_cast<off_t>(p.offset), SEEK_SET) != 0 ||
             std::fread(to, 1, length, p.file) != length) {
    zip_error_set(&p.error, ZIP_ER_READ, errno);
    return -1;
  }
  for (auto at = p.patches.lower_bound(p.offset);
       at != p.patches.end() && at->first < p.offset + length; ++at) {
    to[at->first - p.offset] = at->second;
  }
  p.offset += length;
  return static_cast<zip_int64_t>(length);
}

zip_int64_t callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
  auto& p = *static_cast<PatchedBytes*>(state);
  switch (command) {
    case ZIP_SOURCE_OPEN: return openBytes(p) ? 0 : -1;
    case ZIP_SOURCE_READ: return readBytes(p, static_cast<std::uint8_t*>(data), length);
    case ZIP_SOURCE_CLOSE:
      if (p.file != nullptr) std::fclose(p.file);
      p.file = nullptr;
      return 0;
    case ZIP_SOURCE_STAT: {
      auto* stat = static_cast<zip_stat_t*>(data);
      zip_stat_init(stat);
      stat->size = p.size;
      stat->valid |= ZIP_STAT_SIZE;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_SEEK: {
      zip_int64_t to = zip_source_seek_compute_offset(p.offset, p.size, data, length, &p.error);
      if (to < 0) return -1;
      p.offset = static_cast<std::uint64_t>(to);
      return 0;
    }
    case ZIP_SOURCE_TELL: return static_cast<zip_int64_t>(p.offset);
    case ZIP_SOURCE_ERROR: return zip_error_to_data(&p.error, data, length);
    case ZIP_SOURCE_FREE:
      if (p.file != nullptr) std::fclose(p.file);
      zip_error_fini(&p.error);
      delete &p;
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(
          ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT, ZIP_SOURCE_SEEK,
          ZIP_SOURCE_TELL, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SUPPORTS, -1);
    default: zip_error_set(&p.error, ZIP_ER_OPNOTSUPP, 0); return -1;
  }
}

}  // namespace

zip_source_t* patchedZipSource(const ArchiveSource& source, BytePatches patches,
                               zip_error_t* error) {
  auto* state = new PatchedBytes;
  state->source = source;
  state->patches = std::move(patches);
  zip_error_init(&state->error);
  zip_source_t* made = zip_source_function_create(callback, state, error);
  if (made == nullptr) {
    zip_error_fini(&state->error);
    delete state;
  }
  return made;
}

}  // namespace platform
