// The page has no libarchive: LHA and RAR packs open only in the desktop
// programs, and say so.
#include "platform/archive/libarchive_reader.h"

namespace platform {
namespace {

constexpr const char* kDesktopOnly = "LHA and RAR packs open only in the desktop viewer";

}  // namespace

// No pass is ever opened here.
class Pass {};
void PassDeleter::operator()(Pass* pass) const { delete pass; }

bool listStream(StreamReader&, std::size_t, std::vector<ListedEntry>&, bool&, std::string&,
                std::string& error) {
  error = kDesktopOnly;
  return false;
}

bool readStream(StreamReader&, std::size_t, const std::string&, std::size_t, std::string&, bool&,
                std::string& error) {
  error = kDesktopOnly;
  return false;
}

}  // namespace platform
