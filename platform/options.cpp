#include "platform/options.h"

#include <charconv>
#include <cstdio>
#include <filesystem>

#include "platform/cp437.h"

namespace platform {
namespace {

// Accepts "--name=value" and "--name value"; returns whether argv[i] is the option.
bool takeValue(const std::string& name, int argc, char** argv, int& i, std::string& value,
               std::string& error) {
  std::string arg = argv[i];
  if (arg == name) {
    if (i + 1 >= argc) {
      error = name + " needs a value";
      return true;
    }
    value = argv[++i];
    return true;
  }
  if (arg.rfind(name + "=", 0) == 0) {
    value = arg.substr(name.size() + 1);
    return true;
  }
  return false;
}

// A relative path taken from the folder the program was started in, once: the
// viewer changes folders as it browses, and the script and the snapshots must
// not follow it.
std::string fromStartFolder(const std::string& path) {
  if (path.empty()) return path;
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  return ec ? path : absolute.string();
}

}  // namespace

std::string parseFrontEndOptions(int argc, char** argv, FrontEndOptions& options,
                                 std::vector<std::string>& rest) {
  std::string error;
  for (int i = 1; i < argc; ++i) {
    std::string value;
    if (takeValue("--display", argc, argv, i, value, error)) {
      if (!error.empty()) return error;
      if (value != "headless" && value != "window" && value != "terminal")
        return "--display must be headless, window or terminal";
      options.display = value;
    } else if (takeValue("--script", argc, argv, i, value, error)) {
      if (!error.empty()) return error;
      options.script = value;
    } else if (takeValue("--snapshots", argc, argv, i, value, error)) {
      if (!error.empty()) return error;
      options.snapshots = value;
    } else if (takeValue("--seed", argc, argv, i, value, error)) {
      if (!error.empty()) return error;
      std::uint32_t seed = 0;
      auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seed);
      if (ec != std::errc() || end != value.data() + value.size())
        return "--seed needs a whole number";
      options.seed = seed;
    } else if (takeValue("--machine", argc, argv, i, value, error)) {
      if (!error.empty()) return error;
      std::string problem = applyMachineSetting(options.machine, value);
      if (!problem.empty()) return "--machine: " + problem;
    } else {
      rest.emplace_back(argv[i]);
    }
  }
  if ((!options.script.empty() || !options.snapshots.empty()) && options.display.empty())
    options.display = "headless";
  if ((!options.script.empty() || !options.snapshots.empty()) && options.display != "headless")
    return "--script and --snapshots go with --display=headless";
  options.script = fromStartFolder(options.script);
  options.snapshots = fromStartFolder(options.snapshots);
  return "";
}

const char* frontEndOptionsHelp() {
  return "  --display=window|terminal|headless  how to show the screen (default: a window\n"
         "                        on a desktop, else the terminal)\n"
         "  --script FILE         headless: keys, mouse, waits and snapshots to play\n"
         "  --snapshots DIR       headless: where 'snap NAME' writes NAME.txt/.cells/.png\n"
         "  --seed N              seed of the random source\n"
         "  --machine KEY=VALUE   the PC to play: cpu=86|286|386|486, vga=yes|no,\n"
         "                        chipset=N, videomem=KB, mouse=yes|no|iret, freemem=BYTES\n";
}

InfoRequest findInfoRequest(const std::vector<std::string>& arguments) {
  for (const std::string& arg : arguments) {
    if (arg == "--help" || arg == "-h") return InfoRequest::Help;
    if (arg == "--version") return InfoRequest::Version;
  }
  return InfoRequest::None;
}

int usageError(const char* program, const std::string& error) {
  std::fprintf(stderr, "%s: %s (try --help)\n", program, visibleOnTerminal(error).c_str());
  return 2;
}

}  // namespace platform
