// Scene files damaged at random (bytes flipped, cut short, values swapped for others) either load or
// fail with one LoadError line; nothing else may happen. A seeded stand-in for a fuzzer, run under
// the sanitizers with the rest of the suite.
#include <fstream>
#include <random>
#include <sstream>

#include "platform/core/load_error.h"
#include "platform/core/scene_loader.h"
#include "tests/game_fixture.h"

namespace kr::test {
namespace {

using SceneMutation = GameTest;

std::string read(const std::string& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_F(SceneMutation, DamagedFilesLoadOrFailWithOneLine) {
  const char* tokens[] = {"null", "true", "-1", "1e999", "\"\"", "[]", "{}", "\"Player\"", "[1,2]", "0.5"};
  for (const char* scene : {"DeathMenu", "Menu"}) {
    const std::string original = read(engine().buildList().fileOf(scene));
    ASSERT_FALSE(original.empty());
    std::mt19937 rng(7);
    int loaded = 0, refused = 0;
    for (int round = 0; round < 300; ++round) {
      std::string text = original;
      std::uniform_int_distribution<size_t> where(0, text.size() - 1);
      switch (round % 4) {
        case 0:  // a flipped byte
          text[where(rng)] ^= static_cast<char>(1 << (rng() % 7));
          break;
        case 1:  // cut short
          text.resize(where(rng));
          break;
        case 2: {  // a value replaced by one of another kind
          size_t colon = text.find(':', where(rng));
          if (colon == std::string::npos) break;
          size_t end = text.find_first_of(",}]", colon + 1);
          if (end == std::string::npos) break;
          text.replace(colon + 1, end - colon - 1, tokens[rng() % std::size(tokens)]);
          break;
        }
        default: {  // a stretch copied elsewhere
          size_t from = where(rng), to = where(rng);
          text.insert(to, text.substr(from, rng() % 64));
          break;
        }
      }
      try {
        loadSceneText(engine(), text, "damaged.json", scene, 0);
        ++loaded;
      } catch (const LoadError& e) {
        std::string line = e.what();
        EXPECT_EQ(line.rfind("damaged.json: at ", 0), 0u) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        ++refused;
      }
    }
    EXPECT_GT(refused, 100) << scene << ": the damage must mostly be caught";
    EXPECT_GT(loaded, 0) << scene << ": harmless changes (a colour, a number) still load";
  }
}

TEST_F(SceneMutation, DeepNestingAndHugeFilesAreRefusedCleanly) {
  std::string deep(100000, '[');
  EXPECT_THROW(loadSceneText(engine(), "{\"objects\": " + deep, "deep.json", "Deep", 0), LoadError);
  std::string manyObjects = "{\"objects\": [";
  for (int i = 0; i < 20000; ++i)
    manyObjects += std::string(i ? "," : "") + "{\"name\": \"O" + std::to_string(i) + "\"}";
  manyObjects += "]}";
  EXPECT_EQ(loadSceneText(engine(), manyObjects, "many.json", "Many", 0)->objects().size(), 20000u);
}

}  // namespace
}  // namespace kr::test
