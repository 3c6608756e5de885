// Fields of the art files' binary headers and records: bytes and
// little-endian 16-bit words at an offset the caller has checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vorlan {

inline std::uint8_t byteAt(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint8_t>(bytes[at]);
}

inline std::uint16_t wordAt(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint16_t>(byteAt(bytes, at) | byteAt(bytes, at + 1) << 8);
}

}  // namespace vorlan
