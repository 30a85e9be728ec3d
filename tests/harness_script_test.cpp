// A script read whole runs as the same script read line by line from a stream, and the joystick's
// axis words read as the C library reads them.
#include <bit>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "tests/game_fixture.h"

namespace kr::test {
namespace {

using HarnessScriptTest = GameTest;

// What one way of running a script left behind, kept by value so that both ways can finish before
// they are compared.
struct Ran {
  int status;
  std::string out, err;
};

TEST_F(HarnessScriptTest, AScriptReadWholeRunsAsItsLinesReadFromAStream) {
  const char* scripts[] = {
      "frames 2\nstate",
      "frames 2\nstate\n",
      "\n\n# a comment\n  frames 3  \r\nstate\r\n\n",
      "frames 1\nstate\nfly away\nstate\n",  // stops at line 3
      "frames 1\nquit\nstate\n",
      "frames 1\n\nstate\nframes x\n",
      "",
  };
  for (const char* script : scripts) {
    SCOPED_TRACE(script);
    Ran ran[2];
    // Way 0 feeds the script as a stream, way 1 as one text. The buffers are emptied after
    // start("Menu"), so whatever starting writes to them stays out of the comparison.
    for (int way = 0; way < 2; ++way) {
      start("Menu");
      out_.str("");
      err_.str("");
      std::istringstream lines(script);
      ran[way].status = way == 0 ? harness_->run(lines) : harness_->runText(script);
      ran[way].out = out_.str();
      ran[way].err = err_.str();
    }
    EXPECT_EQ(ran[0].status, ran[1].status);
    EXPECT_EQ(ran[0].out, ran[1].out);
    EXPECT_EQ(ran[0].err, ran[1].err);
  }
}

TEST_F(HarnessScriptTest, JoystickAxesReadAsTheCLibraryReadsThem) {
  // Every word here lies within -1 to 1 once read as a float: "0x1p-1" is hexadecimal for 0.5, and
  // "0.99999999999999999" rounds to exactly 1.
  const char* taken[] = {"0.35",
                         "-1",
                         "1",
                         "0",
                         "-0",
                         "0.123456789",
                         "-0.987654321",
                         "0.1",
                         "0.7",
                         "1.0000",
                         "-.5e-0",
                         "2.5e-05",
                         "+0.5",
                         "0x1p-1",
                         "0.000000000000000001",
                         "-0.00000000000000000001",
                         "0.99999999999999999"};
  for (const char* word : taken) {
    SCOPED_TRACE(word);
    // No word in the list reads as 0.25, so a command that reports success but leaves the axis
    // alone fails below.
    engine().input().heldAxis = 0.25f;
    ASSERT_EQ(status(std::string("joystick ") + word), 0);
    float expected = std::strtof(word, nullptr);
    ASSERT_TRUE(engine().input().heldAxis.has_value());
    // The bits are compared because == calls 0 and -0 equal, and "-0" must keep its sign.
    EXPECT_EQ(std::bit_cast<uint32_t>(*engine().input().heldAxis), std::bit_cast<uint32_t>(expected));
  }
  // strtof alone would stop early and take "1.2.3" as 1.2 or "0.5x" as 0.5; here the whole word
  // must be a number. "2" and "-1.5" are numbers but outside the range.
  for (const char* word : {".", "-", "1.2.3", "2", "-1.5", "abc", "nan", "1e-60", "0.5x", "--1"}) {
    SCOPED_TRACE(word);
    EXPECT_EQ(status(std::string("joystick ") + word), kBadCommand);
  }
}

}  // namespace
}  // namespace kr::test
