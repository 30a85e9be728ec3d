// Reading JSON: the quick reader builds exactly what nlohmann's parser builds (types, numbers to the
// bit, key order), for our own files and for the corners of the grammar, and leaves everything it
// does not handle, errors included, to that parser.
#include "platform/core/json_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/load_error.h"
#include "platform/core/piece_text.h"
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

// Equal with the same types all the way down (5 unsigned is not 5 signed) and floats to the bit.
::testing::AssertionResult same(const Json& a, const Json& b, const std::string& at = "") {
  if (a.type() != b.type())
    return ::testing::AssertionFailure() << at << ": " << a.type_name() << " vs " << b.type_name();
  if (a.is_object()) {
    if (a.size() != b.size()) return ::testing::AssertionFailure() << at << ": sizes differ";
    auto ib = b.items().begin();
    for (auto& [k, v] : a.items()) {
      if (k != ib.key()) return ::testing::AssertionFailure() << at << ": key " << k << " vs " << ib.key();
      if (auto r = same(v, ib.value(), at + "/" + k); !r) return r;
      ++ib;
    }
    return ::testing::AssertionSuccess();
  }
  if (a.is_array()) {
    if (a.size() != b.size()) return ::testing::AssertionFailure() << at << ": sizes differ";
    for (size_t i = 0; i < a.size(); ++i)
      if (auto r = same(a[i], b[i], at + "/" + std::to_string(i)); !r) return r;
    return ::testing::AssertionSuccess();
  }
  if (a.is_number_float()) {
    double x = a.get<double>(), y = b.get<double>();
    if (std::memcmp(&x, &y, sizeof x) != 0)
      return ::testing::AssertionFailure() << at << ": " << x << " vs " << y;
    return ::testing::AssertionSuccess();
  }
  if (a != b) return ::testing::AssertionFailure() << at << ": " << a.dump() << " vs " << b.dump();
  return ::testing::AssertionSuccess();
}

TEST(JsonReading, EveryFileOfTheGameReadsQuicklyAsNlohmannReadsIt) {
  int files = 0;
  for (const char* folder : {"scenes", "prefabs"})
    for (auto& entry :
         std::filesystem::directory_iterator(std::string(KICKROLL_SOURCE_ASSETS) + "/" + folder)) {
      if (entry.path().extension() != ".json") continue;
      std::string text, why;
      ASSERT_TRUE(readTextFile(entry.path().string(), text, why)) << why;
      Json quick;
      ASSERT_TRUE(readJsonQuickly(text, quick)) << entry.path() << " left to the slow parser";
      EXPECT_TRUE(same(quick, Json::parse(text))) << entry.path();
      ++files;
    }
  EXPECT_GT(files, 30);
}

TEST(JsonReading, TheGrammarsCornersReadAsNlohmannReadsThem) {
  const char* texts[] = {
      R"({"u": 0, "i": -0, "neg": -7, "big": 123456789012345678, "min": -123456789012345678})",
      R"([0.0, -0.0, 1.5, -2.25e-3, 1E2, 1e+2, 6.02214076e23, 5e-324, 0.1, 12.3456789])",
      R"({"s": "plain", "e": "\" \\ \/ \b \f \n \r \t", "u8": "é ✓ 😀 ߿ ࠀ 𐀀 􏿿", "k": ""})",
      R"( { "a" : [ [ ] , { } , [ { "b" : null } ] ] , "t" : true , "f" : false } )",
      "\t\r\n[1,\n2]\n",
      R"("top")",
      "42",
      R"({"z": 1, "a": 2, "m": {"y": 3, "b": 4}})",  // key order kept
  };
  for (const char* text : texts) {
    Json quick;
    ASSERT_TRUE(readJsonQuickly(text, quick)) << text;
    EXPECT_TRUE(same(quick, Json::parse(text))) << text;
    EXPECT_TRUE(same(parseJsonText(text, "t.json"), Json::parse(text))) << text;
  }
}

TEST(JsonReading, WhatTheQuickReaderLeavesStillReadsAsNlohmannReadsIt) {
  const char* texts[] = {
      R"({"a": "\u00e9\ud83d\ude00"})",  // \u escapes
      R"({"a": 1, "b": 2, "a": 3})",     // a repeated key: first place, last value
      R"([18446744073709551615, -9223372036854775808, 123456789012345678901234])",  // may not fit
      "[1e-400]",                                                                   // below the smallest
  };
  for (const char* text : texts) {
    Json quick;
    EXPECT_FALSE(readJsonQuickly(text, quick)) << text;
    EXPECT_TRUE(same(parseJsonText(text, "t.json"), Json::parse(text))) << text;
  }
}

TEST(JsonReading, DeepNestingIsRefusedBeforeAnyParserRecursesIntoIt) {
  std::string within = std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']');
  Json quick;
  EXPECT_TRUE(readJsonQuickly(within, quick));
  std::string deeper = "[" + within + "]";
  EXPECT_FALSE(readJsonQuickly(deeper, quick));
  const std::string message =
      loadErrorOf([] { parseJsonText(std::string(100000, '[') + std::string(100000, ']'), "t.json"); });
  EXPECT_NE(message.find("nested at most 64"), std::string::npos) << message;
}

TEST(JsonReading, BrokenTextIsLeftToNlohmannAndFailsInItsWords) {
  const char* texts[] = {"",
                         "{",
                         "[1,]",
                         R"({"a" 1})",
                         "01",
                         "1.",
                         ".5",
                         "-",
                         "+1",
                         "tru",
                         "nul",
                         "[1 2]",
                         "1 2",
                         R"("abc)",
                         "\"\x01\"",
                         "\"\xC0\xAF\"",
                         "\"\xE0\x80\xAF\"",
                         "\"\xED\xA0\x80\"",
                         "\"\xF4\x90\x80\x80\"",
                         "\"\xFF\"",
                         "\"\\x\"",
                         "[1e400]",
                         "{\"a\":1}}",
                         "[\"a\"\x00]"};
  for (const char* text : texts) {
    Json quick;
    EXPECT_FALSE(readJsonQuickly(text, quick)) << text;
    const std::string message = loadErrorOf([&] { parseJsonText(text, "t.json"); });
    EXPECT_NE(message.find("valid JSON"), std::string::npos) << text << ": " << message;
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

// The value with every mesh's pieces that the scene reader left unbuilt read back as JSON from
// their texts, and the number of such values. A plain piece's members must be what the piece's
// JSON holds.
Json expandPieces(Json value, int& left) {
  if (value.is_binary()) {
    ++left;
    const auto& record = value.get_binary();
    const uint8_t* at = record.data();
    std::string_view text;
    PlainPiece plain;
    bool isPlain = false;
    std::string array = "[";
    while (nextPiece(at, record.data() + record.size(), text, plain, isPlain)) {
      if (isPlain) {
        Json piece = Json::parse(text);
        EXPECT_EQ(plain.hasShape, piece.contains("shape"));
        if (plain.hasShape) {
          EXPECT_EQ(plain.shapeName(), piece["shape"].get<std::string>());
        }
        if (plain.hasOffset) {
          EXPECT_EQ(plain.offset.z, piece["offset"][2].get<float>());
        }
      }
      (array += array.size() > 1 ? "," : "") += text;
    }
    Json read;
    EXPECT_TRUE(readJsonQuickly(array + "]", read));
    return read;
  }
  if (value.is_structured())
    for (auto& member : value) member = expandPieces(member, left);
  return value;
}

TEST(JsonReading, SceneFilesLeaveEveryMeshsPiecesAsTextThatReadsBackAsTheTree) {
  for (auto& entry : std::filesystem::directory_iterator(std::string(KICKROLL_SOURCE_ASSETS) + "/scenes")) {
    if (entry.path().extension() != ".json") continue;
    std::string text, why;
    ASSERT_TRUE(readTextFile(entry.path().string(), text, why)) << why;
    Json scene;
    ASSERT_TRUE(readSceneJsonQuickly(text, scene)) << entry.path() << " left to the slow parser";
    int left = 0;
    EXPECT_TRUE(same(expandPieces(scene, left), Json::parse(text))) << entry.path();
    int meshesWithPieces = 0;
    Json tree = Json::parse(text);
    if (tree.is_object() && tree.contains("objects"))
      for (const Json& object : tree["objects"])
        if (object.contains("mesh") && object["mesh"].contains("pieces")) ++meshesWithPieces;
    EXPECT_EQ(left, meshesWithPieces) << entry.path();
  }
}

TEST(JsonReading, OnlyTheMeshPiecesOfSceneObjectsInPlainTextAreLeftAsText) {
  struct Case {
    const char* text;
    int left;  // pieces left as text
  };
  const Case cases[] = {
      {R"({"objects": [{"mesh": {"pieces": [{"size": [1, 2, 3]}]}}]})", 1},
      {R"({"objects": [{"children": [{"mesh": {"pieces": []}}, {"children": [{"mesh": {"pieces": [{}]}}]}]}]})",
       2},
      {R"({"objects": [{"mesh": {"pieces": "not an array"}}]})", 0},
      {R"({"objects": [{"mesh": {"pieces": [{"color": [0.5, 1, 1]}, {"shine": true}, 7, [], {"shape": "a"}]}}]})",
       1},
      {R"({"objects": [{"behaviours": {"B": {"mesh": {"pieces": [1]}}}}]})", 0},
      {R"({"mesh": {"pieces": [1]}, "objects": []})", 0},
      {R"([{"mesh": {"pieces": [1]}}])", 0},
      {R"({"objects": [{"prefab": "P", "overrides": {"A": {"mesh": {"pieces": [1]}}}}]})", 0},
      // Text that is not plain: the whole file is read as a tree, as a parser reads it.
      {R"({"objects": [{"mesh": {"pieces": [{"size": [1e2, 2, 3]}]}}]})", 0},
      {R"({"objects": [{"mesh": {"pieces": [{"color": "caf\u00e9"}]}}]})", 0},
      {R"({"objects": [{"mesh": {"pieces": [{"color": "café"}]}}]})", 0},
      {R"({"objects": [{"mesh": {"pieces": [{"a": 1, "a": 2}]}}]})", 0},
      {R"({"objects": [{"mesh": {"pieces": [12345678901234567.5]}}]})", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Json scene = parseSceneJsonText(c.text, "t.json");
    int left = 0;
    EXPECT_TRUE(same(expandPieces(scene, left), Json::parse(c.text)));
    EXPECT_EQ(left, c.left);
  }
  // Broken text in the pieces fails in the parser's words, as any broken text does.
  for (const char* broken : {R"({"objects": [{"mesh": {"pieces": [{"size": [1, 2,]}]}}]})",
                             R"({"objects": [{"mesh": {"pieces": [{"size": [1, 2, 3]}}]}]})"}) {
    const std::string message = loadErrorOf([&] { parseSceneJsonText(broken, "t.json"); });
    EXPECT_NE(message.find("valid JSON"), std::string::npos) << broken << ": " << message;
  }
}

TEST(JsonReading, PlainNumbersReadAsTheQuickReadersValueGivesThem) {
  const char* numbers[] = {"0",
                           "-0",
                           "7",
                           "-7",
                           "123456789012345678",
                           "-123456789012345678",
                           "0.0",
                           "-0.0",
                           "0.1",
                           "-833.5",
                           "25.39",
                           "12345678901234.5",
                           "2.25",
                           "-0.001",
                           "9007199254740993"};
  for (const char* text : numbers) {
    SCOPED_TRACE(text);
    const char* p = text;
    const char* end = text + std::strlen(text);
    double plain = 0;
    ASSERT_TRUE(readPlainJsonNumber(p, end, plain));
    EXPECT_EQ(p, end);
    Json quick;
    const char* q = text;
    ASSERT_TRUE(readJsonNumber(q, end, quick));
    EXPECT_TRUE(same(Json(plain), Json(quick.get<double>())));
  }
  // Left to the quick reader: exponents, and more digits than are exact.
  for (const char* text : {"1e2", "1E2", "-2.5e-3", "1234567890123456789", "123456789012345.6", "-", ".5"}) {
    const char* p = text;
    double plain = 0;
    EXPECT_FALSE(readPlainJsonNumber(p, text + std::strlen(text), plain)) << text;
  }
}

}  // namespace
}  // namespace kr::test
