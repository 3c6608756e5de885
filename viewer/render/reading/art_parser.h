// The grammar of art bytes: what a byte means where the reader stands. It
// knows nothing of a screen, and keeps its state in the ReaderState: the
// escape state, the parameters of each lane, skipped ANSI music and the
// Avatar code being collected with its argument bytes as stored.
//
// What the bytes say goes to a sink, the state layer (art_state.h):
//
//   bool text(std::string_view run, std::size_t readable);
//       characters to draw; `readable` bytes may be read from run.data()
//   bool control(std::uint8_t b);      BEL, BS, TAB, LF, FF or CR
//   bool sequence(std::uint8_t final, SequenceParams& p);
//       a known final byte (isSequenceFinal); the parameters stored
//   bool avatar(AvatarCommand c, const std::uint8_t* args);
//       a ^V command with all its arguments, or the ^Y repeat
//   bool pattern(std::string_view pattern, int count);
//       the ^V ^Y pattern repeat
//
// each answering true when the page form's page is full. The reading loop
// that hands whole runs and codes over is art_reader.h.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "viewer/render/reading/ansi_rules.h"
#include "viewer/render/reading/art_line_rule.h"
#include "viewer/render/reading/reader_state.h"

namespace vorlan {

// ------------------------------------------------------------- the lanes

template <ReaderLane L>
EscState& escStateOf(ReaderState& st) {
  if constexpr (L == ReaderLane::Overview)
    return st.overviewEscState;
  else
    return st.escState;
}

template <ReaderLane L>
SequenceParams& paramsOf(ReaderState& st) {
  if constexpr (L == ReaderLane::Window)
    return st.window;
  else if constexpr (L == ReaderLane::Page)
    return st.page;
  else
    return st.overview;
}

// The overview draws ^V and ^Y (and what follows them) as marks.
template <ReaderLane L>
bool avatarCodesOf(const ReaderState& st) {
  return L != ReaderLane::Overview && st.avatarCodes;
}

// ------------------------------------------------------- what bytes mean

// The final bytes of ESC [ a sink acts on; any other ends the sequence
// and is handled as a byte outside it.
inline constexpr bool isSequenceFinal(std::uint8_t b) {
  switch (b) {
    case 'H':
    case 'f':
    case 'A':
    case 'B':
    case 'C':
    case 'D':
    case 's':
    case 'u':
    case 'J':
    case 'K':
    case 'm':
    case 'n':
    case 'h':
    case 'l':
    case 't': return true;
    default: return false;
  }
}

// The Avatar commands that act at once, without arguments.
inline constexpr bool actsAtOnce(AvatarCommand c) {
  switch (c) {
    case AvatarCommand::BlinkOn:
    case AvatarCommand::Up:
    case AvatarCommand::Down:
    case AvatarCommand::Left:
    case AvatarCommand::Right:
    case AvatarCommand::ClearToEndOfLine:
    case AvatarCommand::InsertOn:
    case AvatarCommand::DeleteChar: return true;
    default: return false;
  }
}

// How many argument bytes a command collects; 0 for one without.
inline constexpr int argumentBytes(AvatarCommand c) {
  switch (c) {
    case AvatarCommand::SetAttribute: return 1;
    case AvatarCommand::GoTo: return 2;
    case AvatarCommand::ScrollUp:
    case AvatarCommand::ScrollDown: return 5;
    case AvatarCommand::ClearArea: return 3;
    case AvatarCommand::FillArea: return 4;
    case AvatarCommand::PatternRepeat: return 1;  // the pattern's length first
    default: return 0;
  }
}

// Every ^V command but ^V ^I and the pattern repeat ends insert mode.
inline constexpr bool endsInsertMode(AvatarCommand c) {
  const auto n = static_cast<std::int16_t>(c);
  return (n >= 0x01 && n <= 0x08) || (n >= 0x0A && n <= 0x0E);
}

// A whole ^V ^Y group laid out in bytes: ^V ^Y, the pattern's length n,
// the n pattern bytes, the count. The grammar collects one a byte at a
// time; a pattern's nested groups are found by their layout.
struct PatternGroup {
  std::string_view pattern;
  std::uint8_t count;
  std::size_t size;  // of the whole group
};
inline std::optional<PatternGroup> patternGroupAt(std::string_view bytes) {
  if (bytes.size() < 4 || static_cast<std::uint8_t>(bytes[0]) != ctl::AvatarLead ||
      static_cast<std::uint8_t>(bytes[1]) != static_cast<int>(AvatarCommand::PatternRepeat))
    return std::nullopt;
  const std::size_t length = static_cast<std::uint8_t>(bytes[2]);
  if (3 + length >= bytes.size()) return std::nullopt;
  return PatternGroup{bytes.substr(3, length), static_cast<std::uint8_t>(bytes[3 + length]),
                      4 + length};
}

namespace tokens {

// What a byte outside any sequence starts, by whether Avatar codes are on
// and whether the line rule applies: a run of characters to draw, ESC, the
// Avatar leads, a byte of the line rule, or another control byte.
enum class Lead : std::uint8_t { Run, Escape, Repeat, Avatar, Line, Control };
using LeadTable = std::array<Lead, 256>;
constexpr LeadTable leadBytes(bool avatarCodes, bool lineRule) {
  LeadTable t{};
  for (std::uint8_t b : {ctl::Bell, ctl::Backspace, ctl::Tab, ctl::FormFeed}) t[b] = Lead::Control;
  t[ctl::LineFeed] = t[ctl::CarriageReturn] = lineRule ? Lead::Line : Lead::Control;
  t[0] = t[kCtrlZ] = lineRule ? Lead::Line : Lead::Run;
  t[ctl::Escape] = Lead::Escape;
  if (avatarCodes) {
    t[ctl::RepeatLead] = Lead::Repeat;
    t[ctl::AvatarLead] = Lead::Avatar;
  }
  return t;
}
// Indexed by Avatar codes on (bit 0) and the line rule (bit 1).
inline constexpr std::array<LeadTable, 4> kLeads = {leadBytes(false, false), leadBytes(true, false),
                                                    leadBytes(false, true), leadBytes(true, true)};

}  // namespace tokens

// Whether every byte is a character to draw, read outside any sequence.
inline bool allDrawn(std::string_view bytes, bool avatarCodes) {
  const auto& leads = tokens::kLeads[avatarCodes ? 1 : 0];
  return std::all_of(bytes.begin(), bytes.end(), [&](char c) {
    return leads[static_cast<std::uint8_t>(c)] == tokens::Lead::Run;
  });
}

// ------------------------------------------------------------ the grammar

namespace tokens {

inline void collect(ReaderState& st, int count, AvatarCommand command) {
  st.avatarCount = static_cast<std::int16_t>(count);
  st.avatarCommand = command;
  st.avatarArgLength = 0;
}

// The ^V ^Y pattern once its count is in.
template <ReaderLane L, class S>
[[gnu::noinline]] bool patternComplete(S& s, ReaderState& st) {
  escStateOf<L>(st) = EscState::Idle;
  // Taken out (and emptied) before it is fed, so that a pattern collected
  // while it runs is not lost.
  const auto length = static_cast<std::size_t>(st.avatarPatternLength);
  std::array<std::uint8_t, 256> pattern;
  std::copy_n(st.avatarPattern.begin(), length, pattern.begin());
  st.avatarPatternLength = 0;
  return s.pattern(std::string_view(reinterpret_cast<const char*>(pattern.data()), length),
                   st.avatarArgs[0]);
}

// An Avatar code whose bytes are all in; true when the page is full.
template <ReaderLane L, class S>
[[gnu::always_inline]] inline bool completeAvatar(S& s, ReaderState& st) {
  const auto& arg = st.avatarArgs;
  switch (st.avatarCommand) {
    case AvatarCommand::PatternLength:
      // A length of 0 ends the collection here and leaves escState as it is.
      collect(st, arg[0], AvatarCommand::PatternBytes);
      return false;
    case AvatarCommand::PatternBytes:
      std::copy_n(arg.begin(), st.avatarArgLength, st.avatarPattern.begin());
      st.avatarPatternLength = st.avatarArgLength;
      collect(st, 1, AvatarCommand::PatternCount);
      return false;
    case AvatarCommand::PatternCount: return patternComplete<L>(s, st);
    default: escStateOf<L>(st) = EscState::Idle; return s.avatar(st.avatarCommand, arg.data());
  }
}

// Argument bytes of the Avatar code being collected, as many as it still
// wants of `bytes`; returns how many it took. `done` when the code is in.
inline std::size_t collectArguments(ReaderState& st, std::string_view bytes, bool& done) {
  const auto want = static_cast<std::size_t>(st.avatarCount - st.avatarArgLength);
  const std::size_t n = std::min(want, bytes.size());
  // Mostly one or two bytes: a loop costs less than a call.
  for (std::size_t k = 0; k < n; ++k)
    st.avatarArgs[static_cast<std::size_t>(st.avatarArgLength) + k] =
        static_cast<std::uint8_t>(bytes[k]);
  st.avatarArgLength = static_cast<std::int16_t>(st.avatarArgLength + n);
  done = st.avatarArgLength >= st.avatarCount;
  if (done) st.avatarCount = 0;
  return n;
}

// ESC outside a sequence: a sequence may start; an Avatar code being
// collected is dropped.
template <ReaderLane L>
void escapeSeen(ReaderState& st) {
  escStateOf<L>(st) = EscState::EscSeen;
  st.avatarCount = 0;
}

// "[" after ESC: a sequence, every parameter slot back to 1.
template <ReaderLane L>
void sequenceOpens(ReaderState& st) {
  escStateOf<L>(st) = EscState::InSequence;
  paramsOf<L>(st).reset();
}

// ^V or ^Y where Avatar codes are on: the code's bytes follow.
template <ReaderLane L>
void avatarLead(ReaderState& st, std::uint8_t b) {
  st.avatarArgLength = 0;
  escStateOf<L>(st) = EscState::InSequence;
  if (b == ctl::RepeatLead)
    collect(st, 2, AvatarCommand::RepeatChar);
  else
    st.avatarCount = kAvatarCommandAwaited;
}

// An Avatar code whose bytes all lie at the start of `bytes` (from its ^V
// or ^Y), taken at once: the sink is handed the code, and the state is left
// as collecting its bytes one by one leaves it (the argument bytes beyond
// the lengths kept are never read again). Returns how many bytes it took:
// 0 for a code that is not all here, or a ^V that starts none, which are
// then collected as they come.
template <ReaderLane L, class S>
[[gnu::always_inline]] inline std::size_t wholeAvatarCode(S& s, ReaderState& st,
                                                          std::string_view bytes, bool& full) {
  if (bytes.size() < 3) return 0;
  auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(bytes[k]); };
  if (byte(0) == ctl::RepeatLead) {
    // ^Y char count.
    st.avatarArgs[0] = byte(1);
    st.avatarArgs[1] = byte(2);
    st.avatarArgLength = 2;
    st.avatarCommand = AvatarCommand::RepeatChar;
    st.avatarCount = 0;
    full = s.avatar(AvatarCommand::RepeatChar, st.avatarArgs.data());
    return 3;
  }
  const auto command = static_cast<AvatarCommand>(byte(1));
  if (command == AvatarCommand::PatternRepeat) {
    const std::optional<PatternGroup> group = patternGroupAt(bytes);
    // A length of 0 ends the collection before any count: not a whole group.
    if (!group || group->pattern.empty()) return 0;
    st.avatarArgs[0] = group->count;
    st.avatarArgLength = 1;
    st.avatarCommand = AvatarCommand::PatternCount;
    st.avatarPatternLength = 0;
    st.avatarCount = 0;
    full = s.pattern(group->pattern, group->count);
    return group->size;
  }
  // ^V ^A attr, the code art is mostly made of, without a look-up.
  const auto n = command == AvatarCommand::SetAttribute
                     ? std::size_t{1}
                     : static_cast<std::size_t>(argumentBytes(command));
  if (n == 0 || bytes.size() < 2 + n) return 0;
  for (std::size_t k = 0; k < n; ++k) st.avatarArgs[k] = byte(2 + k);
  st.avatarArgLength = static_cast<std::int16_t>(n);
  st.avatarCommand = command;
  st.avatarCount = 0;
  full = s.avatar(command, st.avatarArgs.data());
  return 2 + n;
}

// One byte outside any sequence, or one handled as such after a sequence
// ended on it; true when the page is full.
template <ReaderLane L, class S>
bool idleByte(S& s, ReaderState& st, std::uint8_t b) {
  if (b == ctl::Escape) {
    escapeSeen<L>(st);
    return false;
  }
  if ((b == ctl::AvatarLead || b == ctl::RepeatLead) && avatarCodesOf<L>(st)) {
    avatarLead<L>(st, b);
    return false;
  }
  switch (b) {
    case ctl::Bell:
    case ctl::Backspace:
    case ctl::Tab:
    case ctl::LineFeed:
    case ctl::FormFeed:
    case ctl::CarriageReturn: return s.control(b);
    default: {
      const char c = static_cast<char>(b);
      return s.text(std::string_view(&c, 1), 1);
    }
  }
}

// The byte after ^V: a command that collects its arguments, one that acts
// at once, or no command (the ^V is dropped and the byte handled as it
// stands). True when the page is full.
template <ReaderLane L, class S>
[[gnu::always_inline]] inline bool commandByte(S& s, ReaderState& st, std::uint8_t b) {
  st.avatarCount = 0;
  const auto command = static_cast<AvatarCommand>(b);
  if (const int n = argumentBytes(command)) {
    collect(st, n,
            command == AvatarCommand::PatternRepeat ? AvatarCommand::PatternLength : command);
    return false;
  }
  escStateOf<L>(st) = EscState::Idle;
  if (!actsAtOnce(command)) return idleByte<L>(s, st, b);
  return s.avatar(command, st.avatarArgs.data());
}

// A byte of a mode sequence after its "?" or "=": digits and ";" are kept,
// "h" or "l" ends it. Any other byte (or one too many) shows it was none:
// its lead and the bytes kept are drawn, as a sequence ended by its lead
// would have drawn them, and the byte is handled as one outside it. True
// when the page is full; a byte that comes after the page filled up waits
// with the input held for the next page.
template <ReaderLane L, class S>
bool modeByte(S& s, ReaderState& st, std::uint8_t b) {
  SequenceParams& p = paramsOf<L>(st);
  if (((b >= '0' && b <= '9') || b == ';') && p.modeLength < kMaxModeBytes) {
    p.modeBytes[p.modeLength++] = static_cast<char>(b);
    return false;
  }
  escStateOf<L>(st) = EscState::Idle;
  if (b == 'h' || b == 'l') {
    const bool full = s.sequence(b, p);
    p.modeLead = 0;
    return full;
  }
  std::array<char, kMaxModeBytes + 1> shown;
  shown[0] = static_cast<char>(p.modeLead);
  std::copy_n(p.modeBytes.begin(), p.modeLength, shown.begin() + 1);
  const std::size_t n = 1 + std::size_t{p.modeLength};
  p.modeLead = 0;
  if (s.text(std::string_view(shown.data(), n), n)) {
    st.heldInput.push_back(static_cast<char>(b));
    return true;
  }
  return idleByte<L>(s, st, b);
}

// A byte that is no final byte ends an ESC [ sequence: it is handled as one
// outside it (a digit too many among them). A "?" or "=" right after ESC [
// starts a mode sequence instead.
template <ReaderLane L, class S>
bool endSequenceOn(S& s, ReaderState& st, std::uint8_t b) {
  SequenceParams& p = paramsOf<L>(st);
  if ((b == '?' || b == '=') && p.opened) {
    p.opened = false;
    p.modeLead = b;
    p.modeLength = 0;
    return false;
  }
  escStateOf<L>(st) = EscState::Idle;
  return idleByte<L>(s, st, b);
}

// The byte that ends an ESC [ sequence: a final byte acts; any other is
// handled by endSequenceOn.
template <ReaderLane L, class S>
[[gnu::always_inline]] inline bool endSequence(S& s, ReaderState& st, std::uint8_t b) {
  if (!isSequenceFinal(b)) return endSequenceOn<L>(s, st, b);
  escStateOf<L>(st) = EscState::Idle;
  SequenceParams& p = paramsOf<L>(st);
  p.store();
  return s.sequence(b, p);
}

// A byte inside ESC [ while music is skipped or about to be; true when the
// page is full.
template <ReaderLane L, class S>
bool musicByte(S& s, ReaderState& st, std::uint8_t b) {
  EscState& esc = escStateOf<L>(st);
  if (st.musicState == MusicState::Seen) {
    if (b == 'F') {
      st.musicState = MusicState::Skipping;
      return false;
    }
    st.musicState = MusicState::None;
    esc = EscState::Idle;
    return idleByte<L>(s, st, b);
  }
  // Music text is skipped, never kept; SO ends it, and so does an ESC,
  // which starts a new sequence.
  if (b != ctl::MusicEnd && b != ctl::Escape) return false;
  st.musicState = MusicState::None;
  esc = EscState::Idle;
  return b == ctl::Escape && idleByte<L>(s, st, b);
}

// One byte through the grammar, wherever the state stands (Avatar argument
// bytes included); true when the page is full.
template <ReaderLane L, class S>
[[gnu::noinline]] bool grammarByte(S& s, ReaderState& st, std::uint8_t b) {
  EscState& esc = escStateOf<L>(st);
  switch (esc) {
    case EscState::Idle: return idleByte<L>(s, st, b);
    case EscState::EscSeen:
      if (b == '[') {
        sequenceOpens<L>(st);
        return false;
      }
      esc = EscState::Idle;
      return idleByte<L>(s, st, b);
    case EscState::InSequence: break;
  }
  if (st.musicState != MusicState::None) return musicByte<L>(s, st, b);
  if (st.avatarCount == kAvatarCommandAwaited) return commandByte<L>(s, st, b);
  if (st.avatarCount != 0) {
    const char c = static_cast<char>(b);
    bool done = false;
    collectArguments(st, std::string_view(&c, 1), done);
    return done && completeAvatar<L>(s, st);
  }
  SequenceParams& p = paramsOf<L>(st);
  if (p.modeLead != 0) return modeByte<L>(s, st, b);
  if (b == 'M') {
    // Music follows, whatever the parameters.
    st.musicState = MusicState::Seen;
    return false;
  }
  const char c = static_cast<char>(b);
  if (takeParameterBytes(p, std::string_view(&c, 1)) == 1) return false;
  return endSequence<L>(s, st, b);
}

// Whether the grammar now collects an Avatar code's bytes, which go as stored.
inline bool collecting(const ReaderState& st, EscState esc) {
  return esc == EscState::InSequence && st.musicState == MusicState::None && st.avatarCount != 0;
}

}  // namespace tokens
}  // namespace vorlan
