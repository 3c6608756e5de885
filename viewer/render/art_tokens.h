// The one reader of art bytes. It knows the grammar of what art is made of
// and nothing of a screen: runs of characters to draw, control bytes,
// ESC [ sequences with their parameters, ANSI music (skipped), and Avatar
// codes with their argument bytes as stored. For a file it also keeps the
// line rule and says where the pacing points lie (each line end, and every
// so many bytes without one).
//
// What each piece does is up to a surface: the window form, the page form
// or the overview. A surface offers
//
//   EscState& escState();  SequenceParams& params();  bool avatarCodes();
//   bool text(std::string_view run, std::size_t readable);
//       characters to draw; `readable` bytes may be read from run.data()
//   bool control(std::uint8_t b);      BEL, BS, TAB, LF, FF or CR
//   bool sequence(std::uint8_t final, SequenceParams& p);
//       a known final byte (kSequenceFinals); the parameters stored
//   bool avatar(AvatarCommand c, const std::uint8_t* args);
//       a ^V command with all its arguments, or the ^Y repeat
//   bool pattern(std::string_view pattern, int count);
//       the ^V ^Y pattern repeat
//
// each answering true when the page form's page is full. The reader's state
// lives in the InterpreterState (and the surface's escape state and
// parameters), so input may be cut anywhere between calls.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "viewer/render/ansi_rules.h"
#include "viewer/render/byte_scan.h"
#include "viewer/render/interpreter.h"

namespace vorlan {

inline constexpr std::uint8_t kCtrlZ = 0x1A;  // ends the art

// Why a reading returned.
enum class ReadStop : std::uint8_t {
  Taken,    // every byte given was taken
  LineEnd,  // a line ended: a pacing point
  Cut,      // the line rule's byte budget ran out without a line end: a pacing point
  Full,     // the page form's page is full
  End,      // Ctrl-Z: the art ends here
};

struct ReadResult {
  std::size_t taken = 0;
  ReadStop stop = ReadStop::Taken;
};

// No more than this many bytes go by without a pacing point, so that a file
// without line ends (a binary file, a device) still lets the keys be looked at.
inline constexpr std::size_t kMaxArtLine = 16384;

// The line rule over a file's bytes, outside Avatar argument bytes (those go
// as stored): a CR ends a line, with an LF right after it; both are fed as
// they are, so a CR alone returns to the first column and starts no new
// line. An LF elsewhere is fed as it is, and so is a CR right after such an
// LF, which ends no line. Zero bytes are dropped. The first Ctrl-Z ends the
// art; nothing is added after the last line. The overview reads by the same
// rule without line ends (linesAtCr false: a CR is fed as any other byte)
// and has a pacing point after every byte.
struct LineRule {
  bool linesAtCr = true;
  std::size_t pacingBytes = kMaxArtLine;  // bytes between pacing points without a line end

  bool afterLf = false;        // the last byte fed outside Avatar arguments was an LF
  bool crDue = false;          // a line ended at a pacing point: its CR goes first
  bool lfJoins = false;        // the last byte ended a line: an LF now goes with it
  std::size_t pieceKept = 0;   // bytes fed since the last line end, Avatar lead or cut
  bool wholeLine = true;       // no Avatar lead and no cut since the last line end
  std::size_t sinceBreak = 0;  // bytes taken since the last pacing point
  bool oneCharLine = false;    // at a LineEnd: the line was a single character
};

// The final bytes of ESC [ a surface acts on; any other ends the sequence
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
    case 'l': return true;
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

// Every command but ^V ^I and the pattern repeat ends insert mode.
inline constexpr bool endsInsertMode(std::uint8_t c) {
  return (c >= 0x01 && c <= 0x08) || (c >= 0x0A && c <= 0x0E);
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

// Bytes that end a run of characters outside a sequence, indexed as kLeads.
using StopTable = std::array<bool, 256>;
constexpr StopTable stopBytes(const LeadTable& leads) {
  StopTable t{};
  for (std::size_t b = 0; b < t.size(); ++b) t[b] = leads[b] != Lead::Run;
  return t;
}
inline constexpr std::array<StopTable, 4> kStops = {stopBytes(kLeads[0]), stopBytes(kLeads[1]),
                                                    stopBytes(kLeads[2]), stopBytes(kLeads[3])};

inline void collect(InterpreterState& st, int count, AvatarCommand command) {
  st.avatarCount = static_cast<std::int16_t>(count);
  st.avatarCommand = command;
  st.avatarArgLength = 0;
}

// An Avatar code whose bytes are all in; true when the page is full.
template <class S>
bool completeAvatar(S& s, InterpreterState& st) {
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
    case AvatarCommand::PatternCount: {
      s.escState() = EscState::Idle;
      // Taken out (and emptied) before it is fed, so that a pattern collected
      // while it runs is not lost.
      const auto length = static_cast<std::size_t>(st.avatarPatternLength);
      std::array<std::uint8_t, 256> pattern;
      std::copy_n(st.avatarPattern.begin(), length, pattern.begin());
      st.avatarPatternLength = 0;
      return s.pattern(std::string_view(reinterpret_cast<const char*>(pattern.data()), length),
                       arg[0]);
    }
    default: s.escState() = EscState::Idle; return s.avatar(st.avatarCommand, arg.data());
  }
}

// Argument bytes of the Avatar code being collected, as many as it still
// wants of `bytes`; returns how many it took. `done` when the code is in.
inline std::size_t collectArguments(InterpreterState& st, std::string_view bytes, bool& done) {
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

// One byte outside any sequence, or one handled as such after a sequence
// ended on it; true when the page is full.
template <class S>
bool idleByte(S& s, InterpreterState& st, std::uint8_t b) {
  if (b == ctl::Escape) {
    s.escState() = EscState::EscSeen;
    st.avatarCount = 0;
    return false;
  }
  if ((b == ctl::AvatarLead || b == ctl::RepeatLead) && s.avatarCodes()) {
    st.avatarArgLength = 0;
    s.escState() = EscState::InSequence;
    if (b == ctl::RepeatLead)
      collect(st, 2, AvatarCommand::RepeatChar);
    else
      st.avatarCount = kAvatarCommandAwaited;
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

// A byte of a mode sequence after its "?" or "=": digits and ";" are kept,
// "h" or "l" ends it. Any other byte (or one too many) shows it was none:
// its lead and the bytes kept are drawn, as a sequence ended by its lead
// would have drawn them, and the byte is handled as one outside it. True
// when the page is full; a byte that comes after the page filled up waits
// with the input held for the next page.
template <class S>
bool modeByte(S& s, InterpreterState& st, std::uint8_t b) {
  SequenceParams& p = s.params();
  if (((b >= '0' && b <= '9') || b == ';') && p.modeLength < kMaxModeBytes) {
    p.modeBytes[p.modeLength++] = static_cast<char>(b);
    return false;
  }
  s.escState() = EscState::Idle;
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
  return idleByte(s, st, b);
}

// A byte that is no final byte ends an ESC [ sequence: it is handled as one
// outside it (a digit too many among them). A "?" or "=" right after ESC [
// starts a mode sequence instead.
template <class S>
bool endSequenceOn(S& s, InterpreterState& st, std::uint8_t b) {
  SequenceParams& p = s.params();
  if ((b == '?' || b == '=') && p.opened) {
    p.opened = false;
    p.modeLead = b;
    p.modeLength = 0;
    return false;
  }
  s.escState() = EscState::Idle;
  return idleByte(s, st, b);
}

// The byte that ends an ESC [ sequence: a final byte acts; any other is
// handled by endSequenceOn.
template <class S>
[[gnu::always_inline]] inline bool endSequence(S& s, InterpreterState& st, std::uint8_t b) {
  if (!isSequenceFinal(b)) return endSequenceOn(s, st, b);
  s.escState() = EscState::Idle;
  SequenceParams& p = s.params();
  p.store();
  return s.sequence(b, p);
}

// One byte through the grammar, wherever the state stands (Avatar argument
// bytes included); true when the page is full.
template <class S>
[[gnu::noinline]] bool grammarByte(S& s, InterpreterState& st, std::uint8_t b) {
  EscState& esc = s.escState();
  switch (esc) {
    case EscState::Idle: return idleByte(s, st, b);
    case EscState::EscSeen:
      if (b == '[') {
        esc = EscState::InSequence;
        s.params().reset();
        return false;
      }
      esc = EscState::Idle;
      return idleByte(s, st, b);
    case EscState::InSequence: break;
  }
  if (st.musicState == MusicState::Seen) {
    if (b == 'F') {
      st.musicState = MusicState::Skipping;
      return false;
    }
    st.musicState = MusicState::None;
    esc = EscState::Idle;
    return idleByte(s, st, b);
  }
  if (st.musicState == MusicState::Skipping) {
    // Music text is skipped, never kept; SO ends it, and so does an ESC,
    // which starts a new sequence.
    if (b != ctl::MusicEnd && b != ctl::Escape) return false;
    st.musicState = MusicState::None;
    esc = EscState::Idle;
    return b == ctl::Escape && idleByte(s, st, b);
  }
  if (st.avatarCount == kAvatarCommandAwaited) {
    st.avatarCount = 0;
    if (endsInsertMode(b)) st.insertMode = false;
    const auto command = static_cast<AvatarCommand>(b);
    if (const int n = argumentBytes(command)) {
      collect(st, n,
              command == AvatarCommand::PatternRepeat ? AvatarCommand::PatternLength : command);
      return false;
    }
    esc = EscState::Idle;
    // Not a command: the ^V is dropped and the byte handled as it stands.
    if (!actsAtOnce(command)) return idleByte(s, st, b);
    return s.avatar(command, st.avatarArgs.data());
  }
  if (st.avatarCount != 0) {
    const char c = static_cast<char>(b);
    bool done = false;
    collectArguments(st, std::string_view(&c, 1), done);
    return done && completeAvatar(s, st);
  }
  if (s.params().modeLead != 0) return modeByte(s, st, b);
  if (b == 'M') {
    // Music follows, whatever the parameters.
    st.musicState = MusicState::Seen;
    return false;
  }
  const char c = static_cast<char>(b);
  if (takeParameterBytes(s.params(), std::string_view(&c, 1)) == 1) return false;
  return endSequence(s, st, b);
}

// Whether the grammar now collects an Avatar code's bytes, which go as stored.
inline bool collecting(const InterpreterState& st, EscState esc) {
  return esc == EscState::InSequence && st.musicState == MusicState::None && st.avatarCount != 0;
}

// readTokens, with or without the line rule.
template <bool Lines, class S>
ReadResult readIn(S& s, InterpreterState& st, LineRule* rule, std::string_view bytes) {
  // Nothing the art does turns Avatar codes on or off.
  const bool avatarCodes = s.avatarCodes();
  const std::size_t forms = (avatarCodes ? 1 : 0) + (Lines ? 2 : 0);
  const LeadTable& leads = kLeads[forms];
  const StopTable& stops = kStops[forms];
  EscState& esc = s.escState();
  SequenceParams& seq = s.params();
  const char* const data = bytes.data();
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  // The line rule's counts are kept as positions in `bytes` while reading
  // (counting back from 0 for what came in earlier readings) and worked
  // back into the rule on return: where the last pacing point lies, where
  // the bytes of the piece that count begin, the place just after the last
  // LF fed and the place where an LF joins the line end before it.
  constexpr std::size_t kNowhere = SIZE_MAX;
  LineRule r = Lines ? *rule : LineRule{};
  std::size_t breakAt = std::size_t{0} - r.sinceBreak;
  std::size_t pieceAt = std::size_t{0} - r.pieceKept;
  std::size_t lfAt = r.afterLf ? 0 : kNowhere;
  std::size_t joinAt = r.lfJoins ? 0 : kNowhere;
  // Where the next pacing point falls due: no byte is taken past it.
  const std::size_t budgetEnd = Lines ? breakAt + r.pacingBytes : SIZE_MAX;
  const std::size_t end = std::min(n, budgetEnd);
  auto stopAt = [&](std::size_t at, ReadStop stop) {
    if constexpr (Lines) {
      r.sinceBreak = at - breakAt;
      r.pieceKept = at - pieceAt;
      r.afterLf = at == lfAt;
      r.lfJoins = at == joinAt;
      *rule = r;
    }
    return ReadResult{at, stop};
  };
  // The piece ends here, at an Avatar code's lead (its binary bytes may
  // follow) or a pacing point without a line end: the line is no longer
  // whole.
  auto pieceEnds = [&] {
    pieceAt = i;
    r.wholeLine = false;
  };
  // An Avatar code's command and argument bytes, as stored, as many as it
  // takes of what is here; true when the page is full. A code that runs
  // into the pacing point goes on after it.
  auto takeCode = [&] {
    bool full = false;
    while (!full && i < end && collecting(st, esc)) {
      if (st.avatarCount == kAvatarCommandAwaited) {
        full = grammarByte(s, st, static_cast<std::uint8_t>(data[i++]));
      } else {
        bool done = false;
        i += collectArguments(st, std::string_view(data + i, end - i), done);
        full = done && completeAvatar(s, st);
      }
    }
    return full;
  };
  // A sequence's parameters and its final byte, at once, when the state is
  // inside one and they are here; true when the page is full. None of them
  // is a byte the line rule acts on.
  auto takeSequence = [&]() __attribute__((always_inline)) {
    if (seq.modeLead != 0) [[unlikely]] {
      // A mode sequence, a byte at a time: it is seldom met.
      return modeByte(s, st, static_cast<std::uint8_t>(data[i++]));
    }
    i += takeParameterBytes(seq, std::string_view(data + i, end - i));
    if (i < end && data[i] != 'M' && static_cast<std::uint8_t>(data[i]) >= '0')
      return endSequence(s, st, static_cast<std::uint8_t>(data[i++]));
    return false;
  };
  // A byte the line rule acts on, before the grammar sees it; Taken when
  // the reading goes on.
  auto lineByte = [&](std::uint8_t b) __attribute__((always_inline)) {
    const bool joins = i == joinAt;
    const bool afterLf = i == lfAt;
    ++i;
    if (b == kCtrlZ) return ReadStop::End;
    bool full = false;
    if (joins && b == ctl::LineFeed) {
      // The LF of a CR LF line end, which counts in no piece.
      ++pieceAt;
      full = grammarByte(s, st, b);
    } else if (b == 0) {
      // Dropped: as if it were not there.
      ++pieceAt;
      if (afterLf) lfAt = i;
    } else if (b == ctl::CarriageReturn && r.linesAtCr && !afterLf) {
      // The pacing point lies between the line and its line end, but a
      // line of one character goes out with its line end.
      r.oneCharLine = r.wholeLine && i - 1 - pieceAt == 1;
      r.wholeLine = true;
      pieceAt = breakAt = i;
      if (!r.oneCharLine) {
        r.crDue = true;
        return ReadStop::LineEnd;
      }
      joinAt = i;
      if (grammarByte(s, st, ctl::CarriageReturn)) return ReadStop::Full;
      // Its LF, when it is here to see.
      if (i < n && data[i] == '\n') {
        pieceAt = breakAt = ++i;
        if (grammarByte(s, st, ctl::LineFeed)) return ReadStop::Full;
      }
      return ReadStop::LineEnd;
    } else {
      // A CR after a stray LF, or where lines do not end at a CR.
      full = grammarByte(s, st, b);
    }
    return full ? ReadStop::Full : ReadStop::Taken;
  };
  if (r.crDue) {
    // The CR of the line that ended at the pacing point.
    r.crDue = false;
    joinAt = 0;
    if (grammarByte(s, st, ctl::CarriageReturn)) return stopAt(0, ReadStop::Full);
  }
  while (i < end) {
    const auto b = static_cast<std::uint8_t>(data[i]);
    const Lead lead = leads[b];
    bool full = false;
    // Whether the byte went by a way of its own; if not, it goes alone
    // through the line rule or the grammar.
    bool taken = true;
    if (esc == EscState::Idle) {
      switch (lead) {
        case Lead::Run: {
          // A run of characters to draw, at once.
          std::size_t j = i + 1;
          while ((j = skipToControlByte(bytes, j, end)) < end &&
                 !stops[static_cast<std::uint8_t>(data[j])])
            ++j;
          full = s.text(std::string_view(data + i, j - i), n - i);
          i = j;
          break;
        }
        case Lead::Escape:
          if (i + 1 < end && data[i + 1] == '[') {
            // ESC [ at once, and what follows of the sequence.
            esc = EscState::InSequence;
            st.avatarCount = 0;
            seq.reset();
            i += 2;
            if (i < end && static_cast<std::uint8_t>(data[i]) >= '0' && data[i] != 'M')
              full = takeSequence();
          } else {
            taken = false;
          }
          break;
        case Lead::Repeat:
        case Lead::Avatar:
          if (i + 2 < end && (lead == Lead::Repeat ||
                              data[i + 1] == static_cast<char>(AvatarCommand::SetAttribute))) {
            // ^Y char count and ^V ^A attr, the codes art is mostly made of,
            // at once: the state is left as collecting them leaves it.
            const auto command =
                lead == Lead::Repeat ? AvatarCommand::RepeatChar : AvatarCommand::SetAttribute;
            const std::size_t args = command == AvatarCommand::RepeatChar ? 2 : 1;
            if (command == AvatarCommand::SetAttribute) st.insertMode = false;
            for (std::size_t k = 0; k < args; ++k)
              st.avatarArgs[k] = static_cast<std::uint8_t>(data[i + 3 - args + k]);
            st.avatarArgLength = static_cast<std::int16_t>(args);
            st.avatarCount = 0;
            st.avatarCommand = command;
            i += 3;
            if constexpr (Lines) pieceEnds();
            full = s.avatar(command, st.avatarArgs.data());
          } else if (lead == Lead::Avatar && i + 3 < end &&
                     data[i + 1] == static_cast<char>(AvatarCommand::PatternRepeat) &&
                     data[i + 2] != 0 && i + 3 + static_cast<std::uint8_t>(data[i + 2]) < end) {
            // A whole ^V ^Y length pattern count at once, the state left as
            // collecting it leaves it.
            const std::size_t length = static_cast<std::uint8_t>(data[i + 2]);
            const std::string_view pattern(data + i + 3, length);
            const auto count = static_cast<std::uint8_t>(data[i + 3 + length]);
            std::copy(pattern.begin(), pattern.end(), st.avatarArgs.begin());
            std::copy(pattern.begin(), pattern.end(), st.avatarPattern.begin());
            st.avatarArgs[0] = count;
            st.avatarArgLength = 1;
            st.avatarPatternLength = 0;
            st.avatarCommand = AvatarCommand::PatternCount;
            st.avatarCount = 0;
            i += 4 + length;
            if constexpr (Lines) pieceEnds();
            full = s.pattern(pattern, count);
          } else {
            taken = false;
          }
          break;
        case Lead::Line:
        case Lead::Control: taken = false; break;
      }
    } else if (collecting(st, esc)) {
      full = takeCode();
    } else if (esc == EscState::InSequence && st.musicState == MusicState::None && b >= '0' &&
               b != 'M') {
      full = takeSequence();
    } else {
      taken = false;
    }
    if (taken) {
      // Done above.
    } else if (Lines && lead == Lead::Line && (b != ctl::LineFeed || i == joinAt)) {
      const ReadStop stop = lineByte(b);
      if (stop != ReadStop::Taken) return stopAt(i, stop);
    } else {
      ++i;
      if constexpr (Lines) {
        if (b == ctl::LineFeed) lfAt = i;
        if (avatarCodes && (b == ctl::AvatarLead || b == ctl::RepeatLead)) pieceEnds();
      }
      // After a ^V or ^Y the code's bytes come next, taken at once.
      full = grammarByte(s, st, b);
    }
    if (full) return stopAt(i, ReadStop::Full);
  }
  if (i < budgetEnd) return stopAt(i, ReadStop::Taken);
  // A pacing point without a line end: the line goes on in a new piece.
  breakAt = i;
  pieceEnds();
  return stopAt(i, ReadStop::Cut);
}

}  // namespace tokens

// Reads `bytes` through the grammar into the surface, under the line rule
// when `rule` is given. Returns at the first pacing point, a full page or
// the end of the art, with how many bytes were taken. Without a rule the
// bytes are read as they are, and only a full page stops the reading.
//
// The common bytes go in bulk: runs of characters to the next byte that
// acts, the parameters of a sequence, an Avatar code's argument bytes; the
// rest one byte at a time through the same grammar.
template <class S>
ReadResult readTokens(S& s, InterpreterState& st, LineRule* rule, std::string_view bytes) {
  return rule ? tokens::readIn<true>(s, st, rule, bytes)
              : tokens::readIn<false>(s, st, rule, bytes);
}

// The end of the art under the line rule: a CR left at the last pacing
// point still goes; nothing else is added. True when the page is full.
template <class S>
bool endTokens(S& s, InterpreterState& st, LineRule& rule) {
  const bool due = rule.crDue;
  rule.crDue = false;
  rule.pieceKept = 0;
  return due && tokens::grammarByte(s, st, ctl::CarriageReturn);
}

// A surface's entries for art under the line rule (art_feed.h), for a
// surface made from the engine it draws on.
template <class S, class E>
ReadResult readArtOn(E& e, LineRule& rule, std::string_view bytes) {
  S surface{e};
  return readTokens(surface, e.interpreter, &rule, bytes);
}
template <class S, class E>
bool endArtOn(E& e, LineRule& rule) {
  S surface{e};
  return endTokens(surface, e.interpreter, rule);
}

}  // namespace vorlan
