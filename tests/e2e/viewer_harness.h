// Runs the built viewer headless on a directory with a key script and reads
// back its snapshots, for end-to-end tests that walk it as a user would.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

#include "viewer/shell/browser_layout.h"

namespace viewer_e2e {

namespace fs = std::filesystem;
using vorlan::TextPos;

// One snapshot's cells: CP437 characters and attributes, rows and columns
// from 1 as the screen counts them.
struct Snapshot {
  std::string header;
  std::vector<std::vector<int>> chars, attrs;  // [row - 1][col - 1]
  bool loaded = false;

  int ch(int row, int col) const { return chars.at(row - 1).at(col - 1); }
  int attr(int row, int col) const { return attrs.at(row - 1).at(col - 1); }
  int ch(TextPos at) const { return ch(at.row, at.col); }
  // Columns col .. col + width - 1 of a row as CP437 bytes.
  std::string text(int row, int col = 1, int width = 80) const {
    std::string out;
    for (int c = col; c < col + width && c <= static_cast<int>(chars.at(row - 1).size()); ++c)
      out += static_cast<char>(ch(row, c));
    return out;
  }
  std::string text(TextPos at, int width) const { return text(at.row, at.col, width); }
  std::string trimmed(int row, int col, int width) const {
    std::string t = text(row, col, width);
    t.erase(t.find_last_not_of(' ') + 1);
    return t;
  }
  std::string trimmed(TextPos at, int width) const { return trimmed(at.row, at.col, width); }
  // The list name at a browser row (kListTop .. kListBottom), without the
  // more-above/below mark in its last column, and the highlighted one.
  std::string listName(int row) const {
    return trimmed(row, vorlan::kNameCol, vorlan::kNameWidth - 1);
  }
  std::string highlighted() const {
    for (int r = vorlan::kListTop; r <= vorlan::kListBottom; ++r)
      if (attr(r, vorlan::kNameCol) == vorlan::kHighlightAttr) return listName(r);
    return "(none)";
  }
  // Whether the list row on screen row `row` carries the tag mark.
  bool tagged(int row) const { return ch(row, vorlan::kTagCol) == 0x91; }
  bool contains(const std::string& bytes) const {
    for (int r = 1; r <= static_cast<int>(chars.size()); ++r)
      if (text(r, 1, 200).find(bytes) != std::string::npos) return true;
    return false;
  }
};

inline Snapshot readSnapshot(const fs::path& cellsFile) {
  Snapshot s;
  std::ifstream in(cellsFile);
  if (!in) return s;
  std::getline(in, s.header);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream cells(line);
    std::string cell;
    std::vector<int> chars, attrs;
    while (cells >> cell) {
      int value = std::stoi(cell, nullptr, 16);
      chars.push_back(value >> 8);
      attrs.push_back(value & 0xFF);
    }
    s.chars.push_back(chars);
    s.attrs.push_back(attrs);
  }
  s.loaded = !s.chars.empty();
  return s;
}

// A temp folder for one test, removed afterwards.
using vorlan_test::TempDir;

// The sample art pack, copied so that a test may change it.
inline fs::path copySample(const fs::path& into) {
  fs::path pack = into / "pack";
  fs::copy(fs::path(VORLAN_SOURCE_DIR) / "sample", pack, fs::copy_options::recursive);
  return pack;
}

// A pack of empty files and directories ("NAME/").
inline fs::path makePack(const fs::path& into, const std::vector<std::string>& names) {
  fs::path pack = into / "pack";
  fs::create_directories(pack);
  for (const auto& n : names) {
    if (n.back() == '/')
      fs::create_directories(pack / n.substr(0, n.size() - 1));
    else
      std::ofstream(pack / n) << "x";
  }
  return pack;
}

struct ViewerRun {
  int status = -1;
  fs::path snaps;
  std::string errors;
  Snapshot snap(const std::string& name) const { return readSnapshot(snaps / (name + ".cells")); }
};

// Starts the viewer in `workDir` (or with extra arguments) on a key script.
// `prefix` comes just before the program: shell commands ("ulimit -s 1024; ")
// or a command that runs it ("timeout 60 ").
inline ViewerRun runViewer(const fs::path& workDir, const std::string& script,
                           const std::string& extra = "", const std::string& prefix = "") {
  ViewerRun run;
  fs::path base = workDir.parent_path();
  run.snaps = base / "snaps";
  fs::remove_all(run.snaps);
  fs::path scriptPath = base / "script.txt";
  fs::path errPath = base / "stderr.txt";
  std::ofstream(scriptPath) << script;
  std::string cmd = "cd '" + workDir.string() + "' && " + prefix + "'" + VORLAN_BINARY_DIR +
                    "/viewer/vorlan-v' --display=headless --script '" + scriptPath.string() +
                    "' --snapshots '" + run.snaps.string() + "' " + extra + " >/dev/null 2>'" +
                    errPath.string() + "'";
  int rc = std::system(cmd.c_str());
  run.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  std::ifstream err(errPath);
  std::stringstream text;
  text << err.rdbuf();
  run.errors = text.str();
  return run;
}

}  // namespace viewer_e2e
