#include "platform/keyboard.h"

#include <cctype>
#include <string>

#include "platform/clock.h"
#include "platform/front_end.h"

namespace platform {
namespace {

void pump(Machine& m) {
  if (m.frontEnd) m.frontEnd->pumpInput(m);
}

// Scan codes of the main keyboard block for letters, digits and punctuation
// (US layout), so a typed key arrives with the code a real keyboard gives.
std::uint8_t scanForChar(std::uint8_t ch) {
  static const char* rows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`", "\\zxcvbnm,./"};
  static const char* shifted[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~", "|ZXCVBNM<>?"};
  static const std::uint8_t firstScan[] = {2, 16, 30, 43};
  for (int r = 0; r < 4; ++r) {
    std::string a = rows[r], b = shifted[r];
    auto i = a.find(static_cast<char>(ch));
    if (i == std::string::npos) i = b.find(static_cast<char>(ch));
    if (i != std::string::npos) return static_cast<std::uint8_t>(firstScan[r] + i);
  }
  switch (ch) {
    case ' ': return scan::Space;
    case 13: return scan::Enter;
    case 27: return scan::Esc;
    case 8: return scan::Backspace;
    case 9: return scan::Tab;
    default: return 0;
  }
}

}  // namespace

bool pushKey(Machine& m, BiosKey key) {
  if (keyboardFull(m)) return false;
  m.keyboard.buffer.push_back(key);
  return true;
}

bool keyboardEmpty(const Machine& m) { return m.keyboard.buffer.empty(); }
bool keyboardFull(const Machine& m) { return m.keyboard.buffer.size() >= kKeyboardBufferSize; }

std::optional<BiosKey> readKeyNoWait(Machine& m) {
  if (m.keyboard.buffer.empty()) pump(m);
  if (m.keyboard.buffer.empty()) {
    idlePoll(m);
    return std::nullopt;
  }
  BiosKey key = m.keyboard.buffer.front();
  m.keyboard.buffer.pop_front();
  return key;
}

bool keyAvailableBusy(Machine& m) {
  if (m.clock.virtualTime) return keyAvailable(m);
  if (m.keyboard.buffer.empty()) pump(m);
  if (m.keyboard.buffer.empty()) {
    if (m.frontEnd) m.frontEnd->present(m);
    return false;
  }
  return true;
}

std::optional<BiosKey> pollKeyBusy(Machine& m) {
  if (!keyAvailableBusy(m)) return std::nullopt;
  BiosKey key = m.keyboard.buffer.front();
  m.keyboard.buffer.pop_front();
  return key;
}

BiosKey readKeyWait(Machine& m) {
  for (;;) {
    if (m.keyboard.buffer.empty()) pump(m);
    if (!m.keyboard.buffer.empty()) {
      BiosKey key = m.keyboard.buffer.front();
      m.keyboard.buffer.pop_front();
      return key;
    }
    if (m.frontEnd) {
      m.frontEnd->waitForInput(m, kNoDeadline);
    } else {
      // Nobody can ever type on a machine without a front end.
      throw ProgramEnd{0, true};
    }
  }
}

void waitForInputUntil(Machine& m, std::int64_t deadline) {
  if (!keyboardEmpty(m)) return;
  if (m.frontEnd) {
    m.frontEnd->waitForInput(m, deadline);
    m.frontEnd->present(m);
  } else {
    // Nothing can come in: only the time passes.
    idleVirtualClock(m, deadline);
  }
}

std::optional<BiosKey> readKeyUntil(Machine& m, std::int64_t deadline) {
  if (!keyAvailableUntil(m, deadline)) return std::nullopt;
  BiosKey key = m.keyboard.buffer.front();
  m.keyboard.buffer.pop_front();
  return key;
}

bool keyAvailableUntil(Machine& m, std::int64_t deadline) {
  if (m.keyboard.buffer.empty()) pump(m);
  if (!m.keyboard.buffer.empty()) return true;
  waitForInputUntil(m, deadline);
  return false;
}

bool keyAvailable(Machine& m) {
  if (m.keyboard.buffer.empty()) pump(m);
  if (m.keyboard.buffer.empty()) {
    idlePoll(m);
    return false;
  }
  return true;
}

std::optional<BiosKey> keyFromName(std::string_view name) {
  struct Named {
    const char* name;
    BiosKey key;
  };
  static const Named table[] = {
      {"Enter", {13, scan::Enter}}, {"Esc", {27, scan::Esc}},
      {"Space", {32, scan::Space}}, {"Backspace", {8, scan::Backspace}},
      {"Tab", {9, scan::Tab}},      {"F1", {0, scan::F1}},
      {"F2", {0, scan::F2}},        {"F3", {0, scan::F3}},
      {"F4", {0, scan::F4}},        {"F5", {0, scan::F5}},
      {"F6", {0, scan::F6}},        {"F7", {0, scan::F7}},
      {"F8", {0, scan::F8}},        {"F9", {0, scan::F9}},
      {"F10", {0, scan::F10}},      {"Up", {0, scan::Up}},
      {"Down", {0, scan::Down}},    {"Left", {0, scan::Left}},
      {"Right", {0, scan::Right}},  {"Home", {0, scan::Home}},
      {"End", {0, scan::End}},      {"PgUp", {0, scan::PgUp}},
      {"PgDn", {0, scan::PgDn}},    {"Ins", {0, scan::Insert}},
      {"Del", {0, scan::Delete}},
  };
  for (const auto& n : table)
    if (name == n.name) return n.key;
  if (name.size() == 1) return keyFromChar(static_cast<std::uint8_t>(name[0]));
  return std::nullopt;
}

BiosKey keyFromChar(std::uint8_t ch) { return BiosKey{ch, scanForChar(ch)}; }

}  // namespace platform
