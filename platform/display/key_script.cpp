#include "platform/display/key_script.h"

#include <charconv>
#include <sstream>

#include "platform/cp437.h"
#include "platform/keyboard.h"

namespace platform {
namespace {

std::string trim(const std::string& s) {
  auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  auto e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

bool parseInt(const std::string& s, int& out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

bool parseKeyScript(const std::string& text, std::vector<ScriptEvent>& events, std::string& error) {
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    std::string line = trim(raw);
    if (line.empty() || line[0] == '#') continue;
    auto space = line.find(' ');
    std::string verb = line.substr(0, space);
    std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
    std::string where = "script line " + std::to_string(lineNo) + ": ";
    ScriptEvent ev;
    ev.line = lineNo;
    if (verb == "key") {
      // "key Space x3": the last word may be a repeat count.
      std::string name = trim(rest);
      int repeat = 1;
      auto last = name.rfind(' ');
      if (last != std::string::npos && name.size() > last + 2 && name[last + 1] == 'x' &&
          parseInt(name.substr(last + 2), repeat)) {
        name = trim(name.substr(0, last));
      }
      if (repeat < 1) {
        error = where + "repeat count must be at least 1";
        return false;
      }
      std::string cp = utf8ToCp437(name);
      auto key = keyFromName(cp.size() == 1 ? cp : name);
      if (!key) {
        error = where + "unknown key '" + name + "'";
        return false;
      }
      ev.kind = ScriptEvent::Kind::Key;
      ev.key = *key;
      for (int i = 0; i < repeat; ++i) events.push_back(ev);
    } else if (verb == "type") {
      // Everything after "type " counts, blanks included.
      std::string typed = raw.substr(raw.find("type") + 4);
      if (!typed.empty() && typed[0] == ' ') typed.erase(0, 1);
      while (!typed.empty() && (typed.back() == '\r' || typed.back() == '\n')) typed.pop_back();
      for (char c : utf8ToCp437(typed)) {
        ev.kind = ScriptEvent::Kind::Key;
        ev.key = keyFromChar(static_cast<std::uint8_t>(c));
        events.push_back(ev);
      }
    } else if (verb == "wait") {
      char* end = nullptr;
      std::string value = trim(rest);
      double s = std::strtod(value.c_str(), &end);
      if (value.empty() || *end != '\0' || s < 0) {
        error = where + "wait needs a number of seconds";
        return false;
      }
      ev.kind = ScriptEvent::Kind::Wait;
      ev.seconds = s;
      events.push_back(ev);
    } else if (verb == "mouse") {
      std::istringstream words(rest);
      std::string buttons, row, col;
      words >> buttons >> row >> col;
      if (buttons == "left") ev.buttons = 1;
      else if (buttons == "right") ev.buttons = 2;
      else if (buttons == "both") ev.buttons = 3;
      else if (buttons == "none") ev.buttons = 0;
      else {
        error = where + "mouse buttons must be left, right, both or none";
        return false;
      }
      if (!parseInt(row, ev.row) || !parseInt(col, ev.col) || ev.row < 1 || ev.col < 1 ||
          ev.row > 50 || ev.col > 80) {
        error = where + "mouse needs a row (1-50) and a column (1-80)";
        return false;
      }
      ev.kind = ScriptEvent::Kind::Mouse;
      events.push_back(ev);
    } else if (verb == "snap") {
      ev.name = trim(rest);
      if (ev.name.empty() || ev.name.find('/') != std::string::npos || ev.name[0] == '.') {
        error = where + "snap needs a plain name";
        return false;
      }
      ev.kind = ScriptEvent::Kind::Snap;
      events.push_back(ev);
    } else if (verb == "quit") {
      ev.kind = ScriptEvent::Kind::Quit;
      events.push_back(ev);
    } else {
      error = where + "unknown event '" + verb + "'";
      return false;
    }
  }
  return true;
}

}  // namespace platform
