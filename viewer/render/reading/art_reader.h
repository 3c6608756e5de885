// The one reader of art bytes: the grammar (art_parser.h) over a stretch of
// bytes, with the line rule of a file (art_line_rule.h) and its pacing
// points. It hands its sink (the state layer) what the bytes are, the
// common ones in bulk: runs of characters up to the next byte that acts,
// the parameters of a sequence with its final byte, and an Avatar code's
// bytes as many as are here, collected by the grammar's own rules. Every
// other byte goes alone through the line rule or the grammar.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "viewer/render/reading/art_line_rule.h"
#include "viewer/render/reading/art_parser.h"
#include "viewer/render/reading/byte_scan.h"

namespace vorlan {
namespace tokens {

// One reading of `bytes`. The line rule's counts are kept as positions in
// the bytes while reading (counting back from 0 for what came in earlier
// readings) and worked back into the rule on return: where the last pacing
// point lies, where the bytes of the piece that count begin, the place just
// after the last LF fed and the place where an LF joins the line end
// before it.
template <bool Lines, ReaderLane L, class S>
class Reading {
 public:
  Reading(S& s, ReaderState& st, LineRule* rule, std::string_view bytes)
      : s_(s),
        st_(st),
        avatarCodes_(avatarCodesOf<L>(st)),
        leads_(kLeads[forms()]),
        data_(bytes.data()),
        size_(bytes.size()),
        rule_(rule),
        r_(Lines ? *rule : LineRule{}) {
    breakAt_ = std::size_t{0} - r_.sinceBreak;
    pieceAt_ = std::size_t{0} - r_.pieceKept;
    lfAt_ = r_.afterLf ? 0 : kNowhere;
    joinAt_ = r_.lfJoins ? 0 : kNowhere;
    budgetEnd_ = Lines ? breakAt_ + r_.pacingBytes : SIZE_MAX;
    end_ = std::min(size_, budgetEnd_);
  }

  [[gnu::always_inline]] ReadResult read() {
    if (r_.crDue) {
      // The CR of the line that ended at the pacing point.
      r_.crDue = false;
      joinAt_ = 0;
      if (grammarByte<L>(s_, st_, ctl::CarriageReturn)) return stopAt(0, ReadStop::Full);
    }
    while (i_ < end_) {
      const auto b = byteAt(i_);
      const Lead lead = leads_[b];
      bool full = false;
      // Whether the byte went by a way of its own; if not, it goes alone
      // through the line rule or the grammar.
      const bool taken = esc() == EscState::Idle ? idleLead(lead, full) : insideCode(b, full);
      if (!taken) {
        const ReadStop stop = aloneByte(b, lead);
        if (stop != ReadStop::Taken) return stopAt(i_, stop);
      } else if (full) {
        return stopAt(i_, ReadStop::Full);
      }
    }
    if (i_ < budgetEnd_) return stopAt(i_, ReadStop::Taken);
    // A pacing point without a line end: the line goes on in a new piece.
    breakAt_ = i_;
    pieceEnds();
    return stopAt(i_, ReadStop::Cut);
  }

 private:
  static constexpr std::size_t kNowhere = SIZE_MAX;

  std::size_t forms() const { return (avatarCodes_ ? 1 : 0) + (Lines ? 2 : 0); }
  // Where the lane's escape state and parameters lie in the reader's state.
  EscState& esc() { return escStateOf<L>(st_); }
  SequenceParams& seq() { return paramsOf<L>(st_); }
  std::uint8_t byteAt(std::size_t at) const { return static_cast<std::uint8_t>(data_[at]); }
  // The bytes from `from` up to `to` (not past what was given).
  std::string_view span(std::size_t from, std::size_t to) const {
    return std::string_view(data_ + from, to - from);
  }

  [[gnu::always_inline]] ReadResult stopAt(std::size_t at, ReadStop stop) {
    if constexpr (Lines) {
      r_.sinceBreak = at - breakAt_;
      r_.pieceKept = at - pieceAt_;
      r_.afterLf = at == lfAt_;
      r_.lfJoins = at == joinAt_;
      *rule_ = r_;
    }
    return ReadResult{at, stop};
  }

  // The piece ends here, at an Avatar code's lead (its binary bytes may
  // follow) or a pacing point without a line end: the line is no longer
  // whole.
  [[gnu::always_inline]] void pieceEnds() {
    pieceAt_ = i_;
    r_.wholeLine = false;
  }

  // A byte outside any sequence that starts something of its own: a run of
  // characters, ESC [ with what follows of the sequence, or an Avatar code
  // with as many of its bytes as are here. False for any other.
  [[gnu::always_inline]] bool idleLead(Lead lead, bool& full) {
    switch (lead) {
      case Lead::Run: {
        const std::size_t from = i_;
        std::size_t j = i_ + 1;
        while ((j = skipToControlByte(span(0, size_), j, end_)) < end_ &&
               leads_[byteAt(j)] == Lead::Run)
          ++j;
        i_ = j;
        full = s_.text(span(from, j), size_ - from);
        return true;
      }
      case Lead::Escape:
        if (i_ + 1 >= end_ || data_[i_ + 1] != '[') return false;
        escapeSeen<L>(st_);
        sequenceOpens<L>(st_);
        i_ += 2;
        if (i_ < end_ && opensParameters(byteAt(i_))) full = takeSequence();
        return true;
      case Lead::Repeat:
      case Lead::Avatar:
        // The code at once when all of it is here, else as much as is.
        if (const std::size_t n = wholeAvatarCode<L>(s_, st_, span(i_, end_), full)) {
          i_ += n;
          if constexpr (Lines) pieceEnds();
          return true;
        }
        avatarLead<L>(st_, byteAt(i_++));
        if constexpr (Lines) pieceEnds();
        full = takeCode();
        return true;
      case Lead::Line:
      case Lead::Control: break;
    }
    return false;
  }

  // Inside an Avatar code or a sequence: its bytes at once, where they are
  // the common ones. False for any other.
  [[gnu::always_inline]] bool insideCode(std::uint8_t b, bool& full) {
    if (collecting(st_, esc())) {
      full = takeCode();
      return true;
    }
    if (esc() == EscState::InSequence && st_.musicState == MusicState::None && opensParameters(b)) {
      full = takeSequence();
      return true;
    }
    return false;
  }

  // Bytes that go on through takeSequence: parameters and final bytes, not
  // music's "M" (nor any control byte the line rule may act on).
  static bool opensParameters(std::uint8_t b) { return b >= '0' && b != 'M'; }

  // An Avatar code's command and argument bytes, as stored, as many as it
  // takes of what is here; true when the page is full. A code that runs
  // into the pacing point goes on after it.
  [[gnu::always_inline]] bool takeCode() {
    bool full = false;
    while (!full && i_ < end_ && collecting(st_, esc())) {
      if (st_.avatarCount == kAvatarCommandAwaited) {
        full = commandByte<L>(s_, st_, byteAt(i_++));
      } else {
        bool done = false;
        i_ += collectArguments(st_, span(i_, end_), done);
        full = done && completeAvatar<L>(s_, st_);
      }
    }
    return full;
  }

  // A sequence's parameters and its final byte, at once, when they are
  // here; true when the page is full.
  [[gnu::always_inline]] bool takeSequence() {
    if (seq().modeLead != 0) [[unlikely]] {
      // A mode sequence, a byte at a time: it is seldom met.
      return modeByte<L>(s_, st_, byteAt(i_++));
    }
    i_ += takeParameterBytes(seq(), span(i_, end_));
    if (i_ < end_ && opensParameters(byteAt(i_))) return endSequence<L>(s_, st_, byteAt(i_++));
    return false;
  }

  // One byte alone, through the line rule when it acts on it, else through
  // the grammar; Taken when the reading goes on.
  [[gnu::always_inline]] ReadStop aloneByte(std::uint8_t b, Lead lead) {
    if (Lines && lead == Lead::Line && (b != ctl::LineFeed || i_ == joinAt_)) return lineByte(b);
    ++i_;
    if constexpr (Lines) {
      if (b == ctl::LineFeed) lfAt_ = i_;
      if (avatarCodes_ && (b == ctl::AvatarLead || b == ctl::RepeatLead)) pieceEnds();
    }
    return grammarByte<L>(s_, st_, b) ? ReadStop::Full : ReadStop::Taken;
  }

  // A byte the line rule acts on, before the grammar sees it; Taken when
  // the reading goes on.
  [[gnu::always_inline]] ReadStop lineByte(std::uint8_t b) {
    const bool joins = i_ == joinAt_;
    const bool afterLf = i_ == lfAt_;
    ++i_;
    if (b == kCtrlZ) return ReadStop::End;
    if (joins && b == ctl::LineFeed) {
      // The LF of a CR LF line end, which counts in no piece.
      ++pieceAt_;
      return grammarByte<L>(s_, st_, b) ? ReadStop::Full : ReadStop::Taken;
    }
    if (b == 0) {
      // Dropped: as if it were not there.
      ++pieceAt_;
      if (afterLf) lfAt_ = i_;
      return ReadStop::Taken;
    }
    if (b != ctl::CarriageReturn || !r_.linesAtCr || afterLf) {
      // A CR after a stray LF, or where lines do not end at a CR.
      return grammarByte<L>(s_, st_, b) ? ReadStop::Full : ReadStop::Taken;
    }
    // The pacing point lies between the line and its line end, but a line
    // of one character goes out with its line end.
    r_.oneCharLine = r_.wholeLine && i_ - 1 - pieceAt_ == 1;
    r_.wholeLine = true;
    pieceAt_ = breakAt_ = i_;
    if (!r_.oneCharLine) {
      r_.crDue = true;
      return ReadStop::LineEnd;
    }
    joinAt_ = i_;
    if (grammarByte<L>(s_, st_, ctl::CarriageReturn)) return ReadStop::Full;
    // Its LF, when it is here to see.
    if (i_ < size_ && data_[i_] == '\n') {
      pieceAt_ = breakAt_ = ++i_;
      if (grammarByte<L>(s_, st_, ctl::LineFeed)) return ReadStop::Full;
    }
    return ReadStop::LineEnd;
  }

  S& s_;
  ReaderState& st_;
  const bool avatarCodes_;  // nothing the art does turns Avatar codes on or off
  const LeadTable& leads_;
  const char* const data_;
  const std::size_t size_;
  LineRule* const rule_;
  LineRule r_;
  std::size_t i_ = 0;
  std::size_t breakAt_ = 0, pieceAt_ = 0, lfAt_ = 0, joinAt_ = 0;
  std::size_t budgetEnd_ = 0;  // the next pacing point falls due: no byte is taken past it
  std::size_t end_ = 0;
};

}  // namespace tokens

// Reads `bytes` through the grammar of lane L into the sink, under the line
// rule when `rule` is given. Returns at the first pacing point, a full page
// or the end of the art, with how many bytes were taken. Without a rule the
// bytes are read as they are, and only a full page stops the reading.
template <ReaderLane L, class S>
ReadResult readTokens(S& s, ReaderState& st, LineRule* rule, std::string_view bytes) {
  return rule ? tokens::Reading<true, L, S>(s, st, rule, bytes).read()
              : tokens::Reading<false, L, S>(s, st, rule, bytes).read();
}

// The end of the art under the line rule: a CR left at the last pacing
// point still goes; nothing else is added. True when the page is full.
template <ReaderLane L, class S>
bool endTokens(S& s, ReaderState& st, LineRule& rule) {
  const bool due = rule.crDue;
  rule.crDue = false;
  rule.pieceKept = 0;
  return due && tokens::grammarByte<L>(s, st, ctl::CarriageReturn);
}

}  // namespace vorlan
