#include "viewer/shell/edit_field.h"

#include <algorithm>

#include "platform/clock.h"
#include "viewer/console/console.h"
#include "viewer/shell/browser_keys.h"
#include "viewer/shell/texts.h"

namespace vorlan {
namespace {

constexpr int kTextAttr = 11, kRestAttr = 3;
constexpr int kOverwriteStart = 31, kInsertStart = 25, kCursorEnd = 31;

std::string repeated(std::string_view piece, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += piece;
  return out;
}

}  // namespace

FieldOutcome fieldKey(FieldState& f, const KeyCode& key, int maxLength) {
  namespace k = platform::key;
  int length = static_cast<int>(f.text.size());
  if (key == k::Home) {
    f.pos = 0;
  } else if (key == k::End) {
    f.pos = length;
  } else if (key == k::Left) {
    f.pos = std::max(0, f.pos - 1);
  } else if (key == k::Right) {
    f.pos = std::min(length, f.pos + 1);
  } else if (key == k::Insert) {
    f.insertMode = !f.insertMode;
  } else if (key == k::Delete) {
    if (f.pos < length) f.text.erase(static_cast<std::size_t>(f.pos), 1);
  } else if (key == k::Escape) {
    f.text.clear();
    f.pos = 0;
    return FieldOutcome::Cancelled;
  } else if (key == k::Backspace) {
    if (f.pos == length && length > 0) {
      f.text.pop_back();
      f.pos = length - 1;
    } else if (f.pos > 0 && f.pos < length) {
      f.text.erase(static_cast<std::size_t>(f.pos - 1), 1);
      --f.pos;
    }
  } else if (key == k::Enter) {
    return FieldOutcome::Entered;
  } else if (key.size() == 1 && static_cast<unsigned char>(key[0]) > 31) {
    char ch = key[0];
    if (f.pos == length && length < maxLength) {
      f.text += ch;
      ++f.pos;
    } else if (f.pos < length) {
      if (f.insertMode) {
        f.text.insert(static_cast<std::size_t>(f.pos), 1, ch);
        ++f.pos;
        if (static_cast<int>(f.text.size()) > maxLength)
          f.text.resize(static_cast<std::size_t>(maxLength));
        f.pos = std::min(f.pos, maxLength);
      } else {
        f.text[static_cast<std::size_t>(f.pos)] = ch;
        ++f.pos;
      }
    }
  }
  return FieldOutcome::Editing;
}

std::string editField(platform::Machine& m, TextPos at, int maxLength, const std::string& initial) {
  FieldState f;
  f.text = initial.substr(0, static_cast<std::size_t>(std::max(0, maxLength)));
  f.pos = static_cast<int>(f.text.size());
  setCursor(m, true, kOverwriteStart, kCursorEnd);
  for (;;) {
    int length = static_cast<int>(f.text.size());
    writeText(m, f.text, at, kTextAttr, 0);
    TextPos rest{at.row, at.col + length};
    writeText(m, repeated(kFieldFill, maxLength - length + 1), rest, kRestAttr, 0);
    setCursor(m, true, -1, -1, at.row, at.col + f.pos);
    KeyCode key;
    while ((key = readKeyUntil(m, platform::kNoDeadline)).empty()) endIfNoInputCanCome(m);
    bool wasInsert = f.insertMode;
    FieldOutcome outcome = fieldKey(f, key, maxLength);
    if (f.insertMode != wasInsert)
      setCursor(m, true, f.insertMode ? kInsertStart : kOverwriteStart, kCursorEnd);
    if (outcome == FieldOutcome::Cancelled) {
      writeText(m, std::string(static_cast<std::size_t>(maxLength), ' '), at, kRestAttr, 0);
      return {};
    }
    if (outcome == FieldOutcome::Entered) break;
  }
  int length = static_cast<int>(f.text.size());
  writeText(m, f.text, at, kTextAttr, 0);
  std::string blanks(static_cast<std::size_t>(maxLength - length + 1), ' ');
  writeText(m, blanks, {at.row, at.col + length}, kRestAttr, 0);
  setCursor(m, true, -1, -1, at.row, at.col + length);
  return f.text;
}

}  // namespace vorlan
