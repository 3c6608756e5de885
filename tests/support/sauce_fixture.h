// SAUCE blocks as art files end with them, for tests: a Ctrl-Z, the comment
// block and the 128-byte record, laid out byte for byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vorlan_test {

struct SauceFixture {
  std::string title;
  std::string author;
  std::string group;
  std::string date = "19950612";
  std::uint32_t fileSize = 0;
  std::uint8_t dataType = 1;  // character art
  std::uint8_t fileType = 1;  // ANSi
  std::uint16_t width = 80;
  std::uint16_t height = 25;
  std::uint8_t flags = 0;
  std::string font;
  std::vector<std::string> comments;
  int commentCount = -1;  // what the record says; -1: the number of comments
  bool ctrlZ = true;      // a Ctrl-Z before the block
};

inline std::string sauceBlock(const SauceFixture& f) {
  auto text = [](std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
  };
  std::string out;
  if (f.ctrlZ) out += '\x1a';
  if (!f.comments.empty()) {
    out += "COMNT";
    for (const std::string& c : f.comments) out += text(c, 64);
  }
  std::string rec =
      "SAUCE00" + text(f.title, 35) + text(f.author, 20) + text(f.group, 20) + text(f.date, 8);
  for (int i = 0; i < 4; ++i) rec += static_cast<char>(f.fileSize >> (8 * i));
  rec += static_cast<char>(f.dataType);
  rec += static_cast<char>(f.fileType);
  for (std::uint16_t w : {f.width, f.height, std::uint16_t{0}, std::uint16_t{0}}) {
    rec += static_cast<char>(w & 0xFF);
    rec += static_cast<char>(w >> 8);
  }
  rec += static_cast<char>(f.commentCount < 0 ? f.comments.size() : f.commentCount);
  rec += static_cast<char>(f.flags);
  rec += std::string(f.font) + std::string(22 - f.font.size(), '\0');
  return out + rec;
}

}  // namespace vorlan_test
