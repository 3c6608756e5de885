// Runs viewFile on an art file in a temp folder under the headless front end,
// driven by a key script, and reads back the snapshots it took.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/display/run_program.h"
#include "platform/video_bios.h"
#include "support/temp_dir.h"
#include "viewer/render/engine.h"
#include "viewer/render/views/file_view.h"
#include "viewer/render/views/view_frame.h"

namespace view_test {

namespace fs = std::filesystem;

using vorlan_test::TempDir;

// One snapshot of a text screen: characters and attributes by 1-based cell.
struct Snap {
  std::string header;
  std::vector<std::vector<std::pair<int, int>>> cells;
  bool ok() const { return !header.empty(); }
  int ch(int r, int c) const { return cells.at(r - 1).at(c - 1).first; }
  int attr(int r, int c) const { return cells.at(r - 1).at(c - 1).second; }
  std::string row(int r) const {
    std::string s;
    for (auto& cell : cells.at(r - 1)) s += static_cast<char>(cell.first);
    return s;
  }
  // The row with trailing blanks removed.
  std::string text(int r) const {
    std::string s = row(r);
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
};

// Lines "Line 01" .. "Line nn", each ended by CR LF.
inline std::string numberedLines(int n) {
  std::string art;
  for (int i = 1; i <= n; ++i) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "Line %02d\r\n", i);
    art += buf;
  }
  return art;
}

inline Snap readSnap(const fs::path& cellsFile) {
  Snap snap;
  std::ifstream in(cellsFile);
  if (!in || !std::getline(in, snap.header)) return snap;
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::pair<int, int>> row;
    std::istringstream words(line);
    std::string w;
    while (words >> w) {
      int v = std::stoi(w, nullptr, 16);
      row.emplace_back(v >> 8, v & 0xFF);
    }
    snap.cells.push_back(std::move(row));
  }
  return snap;
}

struct ViewRun {
  std::unique_ptr<TempDir> dir = std::make_unique<TempDir>("view");
  int status = -1;
  bool returned = false;                        // viewFile came back by itself
  vorlan::ViewerSettings after;                 // the settings when it did
  vorlan::ViewEnd end = vorlan::ViewEnd::Next;  // and how the user ended the view
  int textRowsAfter = 0;
  int modeAfter = 0;
  bool blinkingAfter = false;

  Snap snap(const std::string& name) const { return readSnap(*dir / "snaps" / (name + ".cells")); }
  bool hasSnap(const std::string& name) const {
    return fs::exists(*dir / "snaps" / (name + ".txt"));
  }
};

struct ViewSetup {
  std::string art;                               // contents of artFile
  std::string artFile = "ART.ANS";               // the file written in the folder
  std::string name = "ART.ANS";                  // what viewFile is given
  std::string script;                            // the key script
  int capacity = 100;                            // scroll-back store lines
  std::function<void(vorlan::Engine&)> prepare;  // settings and screen before the view
  std::function<void(vorlan::Engine&)> inspect;  // after the view returned
};

// Runs the view the way the browser starts one: viewingActive 1 (unless
// prepare changes it); the view sets its own window.
inline ViewRun runView(const ViewSetup& setup) {
  ViewRun run;
  const fs::path dir = run.dir->path();
  { std::ofstream(dir / setup.artFile, std::ios::binary) << setup.art; }
  { std::ofstream(dir / "script.txt") << setup.script; }
  platform::FrontEndOptions options;
  options.display = "headless";
  options.script = (dir / "script.txt").string();
  options.snapshots = (dir / "snaps").string();

  // The viewer opens files in the current directory.
  struct InDirectory {
    fs::path before = fs::current_path();
    explicit InDirectory(const fs::path& d) { fs::current_path(d); }
    ~InDirectory() { fs::current_path(before); }
  } inDirectory(dir);
  run.status = platform::runProgram("view-test", options, [&](platform::Machine& m) {
    vorlan::Engine e(m);
    vorlan::initScreen(e);
    vorlan::createScrollback(e.scrollback, setup.capacity);
    e.settings.scrollbackCapacity = static_cast<std::int16_t>(setup.capacity);
    e.settings.viewingActive = 1;
    if (setup.prepare) setup.prepare(e);
    run.end = vorlan::viewFile(e, setup.name);
    run.returned = true;
    run.after = e.settings;
    run.textRowsAfter = platform::textRows(m);
    run.modeAfter = platform::getVideoMode(m);
    run.blinkingAfter = m.video.blinkEnabled;
    if (setup.inspect) setup.inspect(e);
  });
  return run;
}

}  // namespace view_test
