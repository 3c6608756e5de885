#include "platform/display/key_script.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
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

// One line of the script: the line as written, what follows its verb, and
// the event it starts (its line number set).
struct ScriptLine {
  std::string raw;
  std::string rest;
  ScriptEvent event;
};

// Each parser adds the line's events, or says what is wrong with it.
using EventParser = bool (*)(const ScriptLine&, std::vector<ScriptEvent>&, std::string& problem);

// A last word of "x" and digits is a repeat count.
bool isRepeatWord(const std::string& word) {
  return word.size() > 1 && word[0] == 'x' &&
         word.find_first_not_of("0123456789", 1) == std::string::npos;
}

// "key Space x3": the key is stored once with its count, so a large count
// costs nothing until it is played.
bool parseKeyLine(const ScriptLine& line, std::vector<ScriptEvent>& events, std::string& problem) {
  std::string name = trim(line.rest);
  int repeat = 1;
  auto last = name.rfind(' ');
  if (last != std::string::npos && isRepeatWord(name.substr(last + 1))) {
    if (!parseInt(name.substr(last + 2), repeat) || repeat < 1 || repeat > kMaxKeyRepeat) {
      problem = "repeat count must be from 1 to " + std::to_string(kMaxKeyRepeat);
      return false;
    }
    name = trim(name.substr(0, last));
  }
  std::string cp = utf8ToCp437(name);
  auto key = keyFromName(cp.size() == 1 ? cp : name);
  if (!key) {
    problem = "unknown key '" + name + "'";
    return false;
  }
  ScriptEvent ev = line.event;
  ev.kind = ScriptEvent::Kind::Key;
  ev.key = *key;
  ev.repeat = repeat;
  events.push_back(ev);
  return true;
}

// Everything after "type " counts, blanks included.
bool parseTypeLine(const ScriptLine& line, std::vector<ScriptEvent>& events, std::string&) {
  std::string typed = line.raw.substr(line.raw.find("type") + 4);
  if (!typed.empty() && typed[0] == ' ') typed.erase(0, 1);
  while (!typed.empty() && (typed.back() == '\r' || typed.back() == '\n')) typed.pop_back();
  ScriptEvent ev = line.event;
  ev.kind = ScriptEvent::Kind::Key;
  for (char c : utf8ToCp437(typed)) {
    ev.key = keyFromChar(static_cast<std::uint8_t>(c));
    events.push_back(ev);
  }
  return true;
}

bool parseWaitLine(const ScriptLine& line, std::vector<ScriptEvent>& events, std::string& problem) {
  char* end = nullptr;
  std::string value = trim(line.rest);
  double s = std::strtod(value.c_str(), &end);
  // strtod also takes "nan", "inf" and numbers too large for any clock.
  if (value.empty() || *end != '\0' || !std::isfinite(s) || s < 0 || s > kMaxWaitSeconds) {
    problem = "wait needs a number of seconds from 0 to " +
              std::to_string(static_cast<int>(kMaxWaitSeconds));
    return false;
  }
  ScriptEvent ev = line.event;
  ev.kind = ScriptEvent::Kind::Wait;
  ev.seconds = s;
  events.push_back(ev);
  return true;
}

bool parseMouseLine(const ScriptLine& line, std::vector<ScriptEvent>& events,
                    std::string& problem) {
  ScriptEvent ev = line.event;
  std::istringstream words(line.rest);
  std::string buttons, row, col;
  words >> buttons >> row >> col;
  if (buttons == "left")
    ev.buttons = 1;
  else if (buttons == "right")
    ev.buttons = 2;
  else if (buttons == "both")
    ev.buttons = 3;
  else if (buttons == "none")
    ev.buttons = 0;
  else {
    problem = "mouse buttons must be left, right, both or none";
    return false;
  }
  if (!parseInt(row, ev.row) || !parseInt(col, ev.col) || ev.row < 1 || ev.col < 1 || ev.row > 50 ||
      ev.col > 80) {
    problem = "mouse needs a row (1-50) and a column (1-80)";
    return false;
  }
  ev.kind = ScriptEvent::Kind::Mouse;
  events.push_back(ev);
  return true;
}

bool parseSnapLine(const ScriptLine& line, std::vector<ScriptEvent>& events, std::string& problem) {
  ScriptEvent ev = line.event;
  ev.name = trim(line.rest);
  if (ev.name.empty() || ev.name.find('/') != std::string::npos || ev.name[0] == '.') {
    problem = "snap needs a plain name";
    return false;
  }
  ev.kind = ScriptEvent::Kind::Snap;
  events.push_back(ev);
  return true;
}

bool parseQuitLine(const ScriptLine& line, std::vector<ScriptEvent>& events, std::string&) {
  ScriptEvent ev = line.event;
  ev.kind = ScriptEvent::Kind::Quit;
  events.push_back(ev);
  return true;
}

struct EventVerb {
  const char* verb;
  EventParser parse;
};

constexpr EventVerb kEventVerbs[] = {
    {"key", parseKeyLine},     {"type", parseTypeLine}, {"wait", parseWaitLine},
    {"mouse", parseMouseLine}, {"snap", parseSnapLine}, {"quit", parseQuitLine},
};

EventParser parserFor(const std::string& verb) {
  for (const EventVerb& v : kEventVerbs)
    if (verb == v.verb) return v.parse;
  return nullptr;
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
    std::string where = "script line ";
    where += std::to_string(lineNo) + ": ";
    EventParser parse = parserFor(verb);
    if (!parse) {
      error = where + "unknown event '" + verb + "'";
      return false;
    }
    ScriptLine scriptLine{raw, space == std::string::npos ? "" : line.substr(space + 1), {}};
    scriptLine.event.line = lineNo;
    std::string problem;
    if (!parse(scriptLine, events, problem)) {
      error = where + problem;
      return false;
    }
  }
  return true;
}

}  // namespace platform
