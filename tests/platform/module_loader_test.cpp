// The front ends' modules, found from the running program's place.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/archive/archive_module.h"
#include "platform/display/module_loader.h"

namespace platform {
namespace {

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
  const std::string built = std::string(VORLAN_BINARY_DIR) + "/lib/vorlan/vorlan-chafa.so";
  if (!std::filesystem::exists(built)) GTEST_SKIP() << "no chafa module in " << built;
  struct Case {
    const char* entry;
    bool found;
    const char* error;
  } cases[] = {{"vorlan_chafa_calls_1", true, ""},
               {"vorlan_no_such_entry", false, "is not a module of this program"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    std::string error;
    EXPECT_EQ(openModuleEntry("vorlan-chafa.so", c.entry, error) != nullptr, c.found);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

TEST(ModuleLoader, TheArchiveModuleServesOnlyAProgramOfItsOwnLayout) {
  std::string error;
  auto entry = reinterpret_cast<ArchiveCallsEntry>(
      openModuleEntry(kArchiveModuleFile, kArchiveModuleEntry, error));
  ASSERT_NE(entry, nullptr) << error;
  EXPECT_NE(entry(ArchiveLayout{}, &error), nullptr) << error;
  ArchiveLayout other;
  other.archive += 8;  // a program whose Archive has grown
  EXPECT_EQ(entry(other, &error), nullptr);
  EXPECT_NE(error.find("belongs to another build"), std::string::npos) << error;
}

}  // namespace
}  // namespace platform
