// The web page's programs: vorlan-v and vorlanap in one module, run one at a
// time on the canvas as the page asks (web/index.html). The viewer starts in
// the in-memory folder the visitor's files go to, on the file given last;
// the generator writes into a folder of its own, whose files the page then
// offers as downloads.
#include <emscripten.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "generator/generator_run.h"
#include "platform/disk.h"
#include "platform/disk_paths.h"
#include "platform/display/machine_run.h"
#include "platform/display/web/web_front_end.h"
#include "viewer/shell/viewer_program.h"

// clang-format off
// Waits until the page says what to run next: 1 the viewer (on `target`
// when one is written there), 2 the generator (kGenerator).
EM_ASYNC_JS(int, webNextRun, (char* target, int size), {
  return await Module.page.nextRun(target, size);
});
// The run ended with `status`; `failure` says why when it failed, `folder`
// holds what it wrote.
EM_JS(void, webRunEnded, (int program, int status, const char* failure, const char* folder), {
  Module.page.runEnded(program, status, UTF8ToString(failure), UTF8ToString(folder));
});
// A line for the visitor beside the canvas.
EM_JS(void, webSay, (const char* text), { Module.page.say(UTF8ToString(text)); });
// clang-format on

namespace {

// The programs, as the page names them; anything else runs the viewer.
constexpr int kGenerator = 2;
constexpr const char* kArtFolder = "/art";

// Where the viewer starts: the folder or pack named, or the folder of the
// file named (then also the file's name). The art folder when the target
// cannot be opened, and the reason is returned.
std::optional<std::string> startIn(platform::DiskState& disk, const std::string& target,
                                   std::string& firstFile) {
  std::string spelt, error;
  std::optional<std::string> problem;
  switch (platform::pathKind(disk, target, spelt, error)) {
    case platform::PathKind::kMissing: problem = error; break;
    case platform::PathKind::kFolder:
      problem = platform::changeDirectory(disk, target);
      if (!problem) return problem;
      break;
    case platform::PathKind::kFile:
      firstFile = platform::lastPathPart(spelt);
      problem = platform::changeDirectory(disk, platform::parentPath(disk, spelt));
      if (!problem) return problem;
      firstFile.clear();
      break;
  }
  platform::changeDirectory(disk, kArtFolder);
  return problem;
}

}  // namespace

int main() {
  // The programs find their screen fonts beside themselves, as installed
  // ones do: the page's file system holds them in /vorlan.
  std::error_code ec;
  std::filesystem::create_symlink("/vorlan/vorlan-v", "/proc/self/exe", ec);
  // New files readable and writable, as a login shell's umask makes them
  // (the page's system starts with everything masked).
  ::umask(022);
  platform::FrontEndOptions options;
  char target[4096];
  for (int run = 1;; ++run) {
    target[0] = 0;
    int program = webNextRun(target, sizeof target);
    platform::WebFrontEnd frontEnd;
    std::string failure, folder;
    int status = 0;
    if (program == kGenerator) {
      folder = "/out/" + std::to_string(run);
      std::filesystem::create_directories(folder);
      status = platform::runOnFrontEnd(
          frontEnd, options, [&](platform::Machine& m) { generator::runGenerator(m, folder); },
          failure);
    } else {
      platform::DiskState disk;
      std::string firstFile;
      const std::string start = *target ? target : kArtFolder;
      if (auto problem = startIn(disk, start, firstFile))
        webSay((platform::lastPathPart(start) + ": " + *problem).c_str());
      status = platform::runOnFrontEnd(
          frontEnd, options,
          [&](platform::Machine& m) {
            m.disk = std::move(disk);
            auto viewer = std::make_unique<vorlan::Viewer>(m);
            viewer->firstFile = firstFile;
            vorlan::startViewer(*viewer);
          },
          failure);
    }
    webRunEnded(program, status, failure.c_str(), folder.c_str());
  }
}
