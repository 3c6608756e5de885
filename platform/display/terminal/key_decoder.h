// Turns the bytes a terminal sends into BIOS keys and mouse reports.
//
// The decoder holds all of its state, so input may arrive split at any byte.
// Sequences it does not know are dropped, never passed on as keys. An Esc
// with nothing after it is a key of its own once `kLoneEscNanos` have passed
// without the rest of a sequence arriving.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"

namespace platform {

struct TerminalInput {
  enum class Kind { Key, Mouse, Wheel };
  Kind kind = Kind::Key;
  BiosKey key;
  // Mouse: the 0-based terminal cell under the pointer and the buttons held
  // afterwards (bit 0 left, bit 1 right).
  int col = 0;
  int row = 0;
  int buttons = 0;
  // Wheel: one click, 1 away from the user, -1 towards.
  int clicks = 0;
};

inline constexpr std::int64_t kLoneEscNanos = 30'000'000;

class KeyDecoder {
 public:
  // Bytes read from the terminal at host time `nowNanos`.
  void feed(std::string_view bytes, std::int64_t nowNanos, std::vector<TerminalInput>& out);
  // Time passed without input: an Esc (or an unfinished sequence) that has
  // waited long enough is given out as typed.
  void flush(std::int64_t nowNanos, std::vector<TerminalInput>& out);
  // Whether bytes wait for the rest of a sequence, and until when.
  bool pending() const { return !pending_.empty(); }
  std::int64_t deadline() const { return pendingSince_ + kLoneEscNanos; }

 private:
  enum class Step { Done, NeedMore };
  void decode(std::vector<TerminalInput>& out, bool force);
  Step decodeOne(std::size_t& used, std::vector<TerminalInput>& out, bool force);
  std::size_t decodeEscape(std::vector<TerminalInput>& out, bool force, bool& needMore);
  std::size_t decodeCsi(std::vector<TerminalInput>& out, bool& needMore);
  void mouseReport(std::string_view params, char final, std::vector<TerminalInput>& out);

  std::string pending_;
  std::int64_t pendingSince_ = 0;
  int mouseButtons_ = 0;
  bool skipping_ = false;
};

}  // namespace platform
