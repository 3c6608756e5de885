// A file name is outside input: printed on a terminal, its control bytes
// must show, never act (an ESC sequence in a name could recolour, move or
// retitle the user's terminal).
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "support/command_output.h"
#include "support/temp_dir.h"

namespace {

std::string run(const std::string& command) {
  return vorlan_test::commandOutput(command + " 2>&1 </dev/null");
}

TEST(NamesOnTerminal, ControlBytesOfANameShowAsPictures) {
  vorlan_test::TempDir dir("names");
  const std::string name =
      "A\x1b]0;owned\x07"
      "B\x1b[2J.ANS";
  { std::ofstream(dir / name) << "art"; }
  const std::string render = std::string(VORLAN_BINARY_DIR) + "/tools/vorlan-render";
  const std::string viewer = std::string(VORLAN_BINARY_DIR) + "/viewer/vorlan-v";
  const std::string quoted = "'" + (dir / name).string() + "'";
  const std::string missing = "'" + (dir / ("GONE\x1b[31m")).string() + "'";
  const std::string outputs[] = {
      run(render + " --info " + quoted),               // the record, or the lack of one
      run(render + " " + missing),                     // an error naming the file
      run(render + " --bogus\x1b[31m x"),              // an unknown option
      run(viewer + " --display=headless " + missing),  // the viewer's start error
  };
  for (const std::string& out : outputs) {
    SCOPED_TRACE(out);
    EXPECT_FALSE(out.empty());
    EXPECT_EQ(out.find('\x1b'), std::string::npos);
    EXPECT_EQ(out.find('\x07'), std::string::npos);
  }
  // ESC shows as the arrow the screen draws for it, BEL as a dot.
  EXPECT_NE(outputs[0].find("A\u2190]0;owned\u2022B\u2190[2J.ANS"), std::string::npos);
  EXPECT_NE(outputs[1].find("GONE\u2190[31m"), std::string::npos);
}

}  // namespace
