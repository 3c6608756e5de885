// Runs a built program with arguments through the shell, for tests.
#pragma once

#include <cstdio>
#include <string>

namespace vorlan_test {

// What `program args` writes to stdout and stderr together; `status` is its
// wait status.
inline std::string runProgram(const std::string& program, const std::string& args, int& status) {
  std::string out;
  FILE* p = popen((program + " " + args + " 2>&1").c_str(), "r");
  if (!p) return out;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  status = pclose(p);
  return out;
}

}  // namespace vorlan_test
