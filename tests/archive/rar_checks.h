// What the RAR tests share: every entry of a pack as our reader reads it and
// as Debian's unar extracts it, held against what it should hold, and data
// to pack (text like art, noise, sound).
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace archive_test {

// What unar extracts from a pack, by name; nothing when unar is missing.
std::optional<std::map<std::string, std::string>> unarOf(const std::string& pack);

// Every file of the pack as we read it, by name; failures as their message.
std::map<std::string, std::string> oursOf(const std::string& pack, std::size_t cap = 1 << 24);

// Holds our reading of a pack against the contents given, and unar's
// against them too except for the names in unarFails.
void expectContents(const std::string& pack, const std::map<std::string, std::string>& contents,
                    const std::set<std::string>& unarFails = {});

std::string textLike(std::size_t size, unsigned seed);
std::string noise(std::size_t size, unsigned seed);
// Samples of a slow wave on each of a few interleaved channels.
std::string sound(std::size_t size, int channels);

}  // namespace archive_test
