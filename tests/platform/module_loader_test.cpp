// The modules, found from the running program's place and checked before
// the program trusts them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/archive/archive_module.h"
#include "platform/module_loader.h"
#include "support/temp_dir.h"

namespace platform {
namespace {

const std::string kBuiltModules = std::string(VORLAN_BINARY_DIR) + "/lib/vorlan/";

TEST(ModuleLoader, AMissingModuleIsNamedWithThePlacesLookedIn) {
  std::string error;
  EXPECT_EQ(openModuleEntry("vorlan-nothing.so", "entry", error), nullptr);
  EXPECT_NE(error.find("vorlan-nothing.so is not installed"), std::string::npos) << error;
  EXPECT_NE(error.find(moduleSearchPath()), std::string::npos) << error;
  // Beside the program first.
  std::string self = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
  EXPECT_EQ(moduleSearchPath().rfind(self + ", ", 0), 0u) << moduleSearchPath();
}

TEST(ModuleLoader, TheBuildTreeKeepsItsModulesWhereAnInstalledCopyDoes) {
  // The tests sit one folder below the build tree, as the programs do.
  struct Case {
    const char* entry;
    bool found;
    const char* error;
  } cases[] = {{kArchiveModuleEntry, true, ""},
               {"vorlan_no_such_entry", false, "is not a module of this program"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    std::string error;
    EXPECT_EQ(openModuleEntry(kArchiveModuleFile, c.entry, error) != nullptr, c.found);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

// The archive module's bytes with the identity of its build spelt otherwise,
// as a module of another build of the same sources would carry.
std::string withOtherIdentity(std::string module) {
  const std::string identity = buildIdentity();
  std::size_t at = module.find(identity);
  EXPECT_NE(at, std::string::npos);
  if (at != std::string::npos) module[at + identity.size() - 1] ^= 1;
  return module;
}

TEST(ModuleLoader, AModuleThatCannotServeTheProgramIsRefusedWithItsReason) {
  vorlan_test::TempDir dir{"modules"};
  std::ifstream in(kBuiltModules + kArchiveModuleFile, std::ios::binary);
  std::string module{std::istreambuf_iterator<char>(in), {}};
  ASSERT_GT(module.size(), 4096u);
  struct Case {
    const char* name;
    std::string bytes;
    const char* error;
  } cases[] = {
      {"cut.so", module.substr(0, module.size() / 2), "the file is cut short"},
      {"text.so", "not a module at all", "not a shared library of this machine"},
      {"other.so", withOtherIdentity(module), "belongs to another build of this program"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.write(c.name, c.bytes);
    std::string error;
    EXPECT_EQ(openModuleFile(dir.path() / c.name, kArchiveModuleEntry, error), nullptr);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  // A pipe named like a module, no one writing to it, is refused at once
  // rather than holding the program at its opening.
  ASSERT_EQ(::mkfifo((dir.path() / "pipe.so").c_str(), 0600), 0);
  std::string error;
  EXPECT_EQ(openModuleFile(dir.path() / "pipe.so", kArchiveModuleEntry, error), nullptr);
  EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
}

TEST(ModuleLoader, AModuleThatEndsTheProcessAsItLoadsEndsOnlyItsTrial) {
  std::string error;
  EXPECT_EQ(openModuleFile(VORLAN_DYING_MODULE, "entry", error), nullptr);
  EXPECT_EQ(error, std::string("cannot load ") + VORLAN_DYING_MODULE +
                       ": ERROR: the runtime this module needs is not loaded");
}

}  // namespace
}  // namespace platform
