// Runs a shell command and takes what it writes, for the tests that run the
// built programs as a user would.
#pragma once

#include <cstdio>
#include <string>

namespace vorlan_test {

// Everything the command writes on stdout; `status` is pclose's.
inline std::string commandOutput(const std::string& command, int& status) {
  std::string out;
  std::FILE* p = popen(command.c_str(), "r");
  if (!p) {
    status = -1;
    return out;
  }
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  status = pclose(p);
  return out;
}

inline std::string commandOutput(const std::string& command) {
  int status = 0;
  return commandOutput(command, status);
}

}  // namespace vorlan_test
