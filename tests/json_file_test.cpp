// Reading JSON from outside: every file of the game reads, nesting is bounded before the parser
// runs, and every failure is one line naming the file.
#include "platform/core/json_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/load_error.h"
#include "tests/temp_folder.h"

namespace kr::test {
namespace {

// The message a read gives when it fails with a load error, or "" when it does not.
template <class Read>
std::string loadErrorOf(Read read) {
  try {
    read();
  } catch (const LoadError& e) {
    return e.what();
  }
  return "";
}

using Json = nlohmann::ordered_json;

TEST(JsonReading, EveryFileOfTheGameReadsWithinTheBounds) {
  int files = 0;
  for (const char* folder : {"scenes", "prefabs", "models"})
    for (auto& entry :
         std::filesystem::directory_iterator(std::string(KICKROLL_SOURCE_ASSETS) + "/" + folder)) {
      if (entry.path().extension() != ".json") continue;
      EXPECT_EQ(loadErrorOf([&] { parseJsonFile(entry.path().string(), "a file of the game"); }), "")
          << entry.path();
      ++files;
    }
  EXPECT_GT(files, 50);
}

// Nesting is counted in the text before the parser sees it: exactly the limit reads, one more does
// not, and brackets inside strings (escaped quotes included) are not nesting.
TEST(JsonReading, DeepNestingIsRefusedBeforeAnyParserRecursesIntoIt) {
  std::string within = std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']');
  EXPECT_EQ(loadErrorOf([&] { parseJsonText(within, "t.json"); }), "");
  for (const std::string& deeper : {"[" + within + "]", std::string(100000, '[') + std::string(100000, ']'),
                                    R"({"a": )" + std::string(kMaxJsonDepth, '{').substr(1) + "\"x\": [1]" +
                                        std::string(kMaxJsonDepth, '}')}) {
    const std::string message = loadErrorOf([&] { parseJsonText(deeper, "t.json"); });
    EXPECT_EQ(message.rfind("t.json: at /: JSON nested at most 64", 0), 0u) << message.substr(0, 200);
  }
  std::string inStrings = "[\"" + std::string(200, '[') + "\\\"" + std::string(200, '{') + "\"]";
  EXPECT_EQ(loadErrorOf([&] { parseJsonText(inStrings, "t.json"); }), "");
}

// Text that is not JSON, in every way the grammar can be broken, is one line naming the file.
TEST(JsonReading, BrokenTextFailsInOneLineNamingTheFile) {
  const char* texts[] = {"",           "{",        "[1,]",         R"({"a" 1})",
                         "01",         "1.",       ".5",           "-",
                         "+1",         "tru",      "[1 2]",        "1 2",
                         R"("abc)",    "\"\x01\"", "\"\xC0\xAF\"", "\"\xED\xA0\x80\"",
                         "\"\xFF\"",   "\"\\x\"",  "[1e400]",      "{\"a\":1}}",
                         "[\"a\"\x00]"};
  for (const char* text : texts) {
    const std::string message = loadErrorOf([&] { parseJsonText(text, "dir/t.json"); });
    EXPECT_EQ(message.rfind("dir/t.json: at /: valid JSON (", 0), 0u) << text << ": " << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
  }
  // Key order is kept, as the loader reports and merges by it.
  EXPECT_EQ(parseJsonText(R"({"z": 1, "a": 2})", "t.json").begin().key(), "z");
}

// A file that cannot be read names itself and says why.
TEST(JsonReading, AFileThatCannotBeReadSaysWhy) {
  TempFolder folder("unreadable");
  std::filesystem::create_directory(folder.file("dir.json"));
  const std::pair<std::string, const char*> cases[] = {
      {folder.file("absent.json"), "; the path cannot be read: No such file"},
      {folder.file("dir.json"), "; the path is a folder, not a file"},
      {"/dev/null", "; the path is not a regular file"},
  };
  for (auto& [path, why] : cases) {
    const std::string message = loadErrorOf([&] { parseJsonFile(path, "a readable scene file"); });
    EXPECT_EQ(message.rfind(path + ": at /: a readable scene file" + why, 0), 0u) << message;
  }
}

// A file reads whole and exactly: at the sizes around the reader's probe for more, and where the
// system tells no size ahead (a /proc file says 0 and has text).
TEST(JsonReading, AFileReadsWholeWhateverItsStatusSays) {
  TempFolder folder("read");
  auto slurp = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  };
  std::vector<std::string> paths = {"/proc/version", "/proc/self/cmdline"};
  for (size_t size : {0, 1, 4095, 4096, 4097, 100000}) {
    std::string name = folder.file(std::to_string(size));
    std::string text(size, 'x');
    for (size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + i % 26);
    std::ofstream(name, std::ios::binary) << text;
    paths.push_back(name);
  }
  for (const std::string& path : paths) {
    std::string text = "left over", why;
    ASSERT_TRUE(readTextFile(path, text, why)) << path << ": " << why;
    EXPECT_EQ(text, slurp(path)) << path;
  }
  EXPECT_FALSE(slurp("/proc/version").empty());
}

}  // namespace
}  // namespace kr::test
