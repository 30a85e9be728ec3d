// How quick a player each level asks for. The bot of tests/autopilot.h plays a level seeing only
// what stands within its view and reacting late; the shortest view at which it still finishes, for
// each reaction time, is the level's row in the README's difficulty table. The sweep that measures
// the table is tools/difficulty.sh (the disabled Sweep test below, one process per level); the
// suite holds the table's promises with a few runs per level: every level finishes for a quick
// player, Romania for a relaxed one, the last five not for a relaxed one, and the table's rows are
// the levels as they are. The attempts column is a person's: see kPerson.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "game/run/PlayerMovement.h"
#include "tests/autopilot.h"
#include "tests/game_fixture.h"

namespace kr::test {
namespace {

// The levels in play order: the build list from the first level on.
const std::vector<std::string>& levels() {
  static const std::vector<std::string> names = [] {
    std::ifstream in(std::string(KICKROLL_SOURCE_ASSETS) + "/scenes/build-list.json");
    auto list = nlohmann::json::parse(in);
    return std::vector<std::string>(list.begin() + game::kFirstLevelBuildIndex, list.end());
  }();
  return names;
}

// The reaction times of the table's columns and the views tried for each, mild to sharp.
constexpr float kDelays[] = {0.5f, 0.35f, 0.2f};
constexpr int kViews[] = {20, 25, 30, 35, 40, 45, 50, 55, 60};
// A relaxed player, who finishes Romania, and a quick one, who finishes every level.
constexpr float kRelaxedDelay = 0.5f, kQuickDelay = 0.2f;
constexpr int kRelaxedView = 30, kQuickView = 60;
constexpr size_t kLastFive = 5;
// A person: a 0.3 s reaction, 35 units of road read ahead, and a thumb that wanders, so the ball
// runs up to about 0.4 units off the line the player means.
constexpr struct { float delay, view, noise; } kPerson{0.3f, 35.0f, 0.4f};
constexpr int kMaxAttempts = 6;
constexpr uint64_t kCampaigns = 15;

struct Outcome {
  bool finished = false;
  float reached = 0;  // how far along the road the run ended
  std::string end;    // what ended it
};

class Difficulty : public GameTest {
 protected:
  void SetUp() override {}

  // One run of `level` by the bot; it ends at the finish line, a crash, a fall or after two minutes.
  Outcome play(const std::string& level, float delay, float view, float noise = 0, uint64_t seed = 0) {
    start(level);
    Bot bot(delay, view, noise, seed);
    const float finish = object("Finish").position().z;
    Object& player = object("Player");
    Outcome o;
    for (int frame = 0; frame < 120 * 60; ++frame) {
      engine().input().heldAxis = bot.axis(engine());
      session_->runFrame();
      const glm::vec3 p = player.body->position();
      o.reached = p.z;
      if (!vars().PlayerCollision.aux) {
        o.end = "crash" + near(p);
        return o;
      }
      if (p.y < -1.0f) {
        o.end = "fall at x " + std::to_string(p.x);
        return o;
      }
      if (p.z > finish + 1.0f) {
        o.finished = true;
        return o;
      }
      if (sceneName() != level) break;
    }
    o.end = "no finish";
    return o;
  }

  // What stands where the ball crashed, for the report.
  std::string near(glm::vec3 b) {
    std::string s = " at x " + std::to_string(b.x);
    for (auto& o : engine().scene()->objects()) {
      if (!o->body || !crashTags().count(o->tag())) continue;
      glm::vec3 lo, hi;
      o->body->bounds(lo, hi);
      if (b.x > lo.x - 0.7f && b.x < hi.x + 0.7f && b.z > lo.z - 0.7f && b.z < hi.z + 0.7f)
        s += " into " + o->name();
    }
    return s;
  }

  // The shortest view of kViews at which the bot finishes with this reaction time, or 0.
  int shortestView(const std::string& level, float delay) {
    for (int view : kViews) {
      Outcome o = play(level, delay, static_cast<float>(view));
      if (o.finished) return view;
      std::fprintf(stderr, "%s at %.2f s with %d of view: %s at z %.0f\n", level.c_str(), delay, view,
                   o.end.c_str(), o.reached);
    }
    return 0;
  }

  // How many attempts a person (kPerson) needs at `level` in the campaign `campaign`: each attempt
  // starts the level afresh, with its own wander of the thumb; kMaxAttempts + 1 when none finishes.
  int attempts(const std::string& level, uint64_t campaign) {
    for (int k = 1; k <= kMaxAttempts; ++k) {
      Outcome o =
          play(level, kPerson.delay, kPerson.view, kPerson.noise, campaign * 1000 + static_cast<uint64_t>(k));
      if (o.finished) return k;
      std::fprintf(stderr, "%s, campaign %d, attempt %d: %s at z %.0f\n", level.c_str(), int(campaign), k,
                   o.end.c_str(), o.reached);
    }
    return kMaxAttempts + 1;
  }
  // The median of kCampaigns campaigns.
  int medianAttempts(const std::string& level) {
    std::vector<int> all;
    for (uint64_t c = 1; c <= kCampaigns; ++c) all.push_back(attempts(level, c));
    std::sort(all.begin(), all.end());
    return all[all.size() / 2];
  }

  float levelSpeed(const std::string& level) {
    start(level);
    return object("Player").find<game::PlayerMovement>()->forwardForce;
  }
  int levelLength(const std::string& level) {
    start(level);
    return static_cast<int>(std::lround(object("Finish").position().z));
  }
};

// The README's difficulty table: the rows under its header, cells split on '|'.
std::vector<std::vector<std::string>> readmeTable() {
  std::ifstream in(std::string(KICKROLL_SOURCE_ASSETS) + "/../README.md");
  std::vector<std::vector<std::string>> rows;
  std::string line;
  bool inTable = false;
  while (std::getline(in, line)) {
    if (line.rfind("| # | level |", 0) == 0) {
      inTable = true;
      continue;
    }
    if (!inTable) continue;
    if (line.rfind("|---", 0) == 0) continue;
    if (line.empty() || line[0] != '|') break;
    std::vector<std::string> cells;
    std::stringstream ss(line.substr(1));
    std::string cell;
    while (std::getline(ss, cell, '|')) {
      cell.erase(0, cell.find_first_not_of(' '));
      cell.erase(cell.find_last_not_of(' ') + 1);
      cells.push_back(cell);
    }
    rows.push_back(cells);
  }
  return rows;
}

// A cell's view, or 0 for a dash (no view up to the longest finishes).
int viewOf(const std::string& cell) {
  return cell == "-" ? 0 : std::stoi(cell);
}

class DifficultyOf : public Difficulty, public ::testing::WithParamInterface<size_t> {
 protected:
  const std::string& level() const { return levels()[GetParam()]; }
};

std::string levelName(const ::testing::TestParamInfo<size_t>& info) {
  return levels()[info.param];
}

TEST_P(DifficultyOf, AQuickPlayerFinishes) {
  Outcome o = play(level(), kQuickDelay, kQuickView);
  EXPECT_TRUE(o.finished) << level() << " at " << kQuickDelay << " s with " << kQuickView
                          << " of view: " << o.end << " at z " << o.reached;
}

// The row was measured on this level as it is now: its place, its speed and its length.
TEST_P(DifficultyOf, TheReadmeRowIsThisLevel) {
  auto table = readmeTable();
  ASSERT_EQ(table.size(), levels().size()) << "the README's difficulty table has a row for each level";
  const auto& row = table[GetParam()];
  ASSERT_EQ(row.size(), 8u);
  EXPECT_EQ(row[0], std::to_string(GetParam() + 1));
  EXPECT_EQ(row[1], level());
  EXPECT_EQ(std::stof(row[2]), levelSpeed(level())) << "the table was measured at another speed";
  EXPECT_EQ(std::stoi(row[3]), levelLength(level()))
      << "the table was measured on another course: rerun tools/difficulty.sh";
}

INSTANTIATE_TEST_SUITE_P(PlayOrder, DifficultyOf, ::testing::Range<size_t>(0, 19), levelName);

TEST_F(Difficulty, ARelaxedPlayerFinishesRomania) {
  ASSERT_EQ(levels().front(), "Romania");
  Outcome o = play("Romania", kRelaxedDelay, kRelaxedView);
  EXPECT_TRUE(o.finished) << o.end << " at z " << o.reached;
}

// Most of the last five ask more than a relaxed player has (their closed lanes are painted well
// ahead, so one of them may be read in time even so).
TEST_F(Difficulty, ARelaxedPlayerFinishesFewOfTheLastFive) {
  std::string finished;
  for (size_t i = levels().size() - kLastFive; i < levels().size(); ++i)
    if (play(levels()[i], kRelaxedDelay, kRelaxedView).finished) finished += levels()[i] + " ";
  EXPECT_LE(std::count(finished.begin(), finished.end(), ' '), 2) << "a relaxed player finishes " << finished;
}

// The table's own curve: Romania for a relaxed player, every level for a quick one, and the last
// five need a quicker player than the first five, taken together.
TEST(DifficultyTable, RisesAlongThePlayOrder) {
  auto table = readmeTable();
  ASSERT_EQ(table.size(), levels().size());
  for (const auto& row : table) ASSERT_EQ(row.size(), 8u);
  const int romania = viewOf(table[0][4]);
  EXPECT_TRUE(romania > 0 && romania <= kRelaxedView)
      << "Romania at " << kRelaxedDelay << " s: " << table[0][4];
  double earlySum = 0, lateSum = 0;  // the views the first and the last five need at a relaxed reaction time
  for (size_t i = 0; i < kLastFive; ++i) {
    EXPECT_GT(viewOf(table[i][4]), 0) << table[i][1] << " is not finishable at " << kRelaxedDelay << " s";
    earlySum += viewOf(table[i][4]);
  }
  // A dash (no view up to the longest) counts as more than the longest.
  for (size_t i = table.size() - kLastFive; i < table.size(); ++i) {
    const int late = viewOf(table[i][4]);
    lateSum += late == 0 ? kViews[std::size(kViews) - 1] + 5 : late;
  }
  EXPECT_GT(lateSum, earlySum) << "the last five ask no more than the first five";
  for (const auto& row : table)
    EXPECT_GT(viewOf(row[6]), 0) << row[1] << " is not finishable at " << kQuickDelay << " s";
}

// The curve for people (the attempts column): the first country is finished first time, every
// level within kMaxAttempts, the attempts rise from the first five through the middle to the last
// five, and each of the last five asks at least three.
TEST(DifficultyTable, APersonsAttemptsRiseAlongThePlayOrderAndStayWithinSix) {
  auto table = readmeTable();
  ASSERT_EQ(table.size(), levels().size());
  ASSERT_GT(table.size(), 2 * kLastFive);
  EXPECT_EQ(std::stoi(table[0][7]), 1) << "Romania first time";
  double first = 0, middle = 0, last = 0;
  for (size_t i = 0; i < table.size(); ++i) {
    const int n = std::stoi(table[i][7]);
    EXPECT_LE(n, kMaxAttempts) << table[i][1] << " is not finished within " << kMaxAttempts << " attempts";
    if (i < kLastFive)
      first += n / double(kLastFive);
    else if (i >= table.size() - kLastFive)
      last += n / double(kLastFive);
    else
      middle += n / double(table.size() - 2 * kLastFive);
    if (i >= table.size() - kLastFive) EXPECT_GE(n, 3) << table[i][1] << " is one of the last five";
  }
  EXPECT_LT(first, middle) << "the middle countries ask no more attempts than the first five";
  EXPECT_LT(middle, last) << "the last five ask no more attempts than the middle";
}

// A person finishes Romania at the first attempt, as the table says, in every campaign's first try.
TEST_F(Difficulty, APersonFinishesRomaniaFirstTime) {
  for (uint64_t campaign = 1; campaign <= 2; ++campaign) {
    Outcome o = play("Romania", kPerson.delay, kPerson.view, kPerson.noise, campaign * 1000 + 1);
    EXPECT_TRUE(o.finished) << "campaign " << campaign << ": " << o.end << " at z " << o.reached;
  }
}

// Measures the table: tools/difficulty.sh runs this once per level and prints the rows in order.
class Sweep : public DifficultyOf {};

TEST_P(Sweep, DISABLED_Row) {
  std::string row = "| " + std::to_string(GetParam() + 1) + " | " + level();
  char speed[16];
  std::snprintf(speed, sizeof speed, "%g", levelSpeed(level()));
  row += std::string(" | ") + speed + " | " + std::to_string(levelLength(level()));
  for (float delay : kDelays) {
    const int view = shortestView(level(), delay);
    row += " | " + (view ? std::to_string(view) : std::string("-"));
  }
  row += " | " + std::to_string(medianAttempts(level()));
  std::printf("difficulty %s |\n", row.c_str());
}

// A person's attempts alone, for tuning a course (the README's column, quicker than the whole row):
// the median and every campaign's count.
TEST_P(Sweep, DISABLED_Attempts) {
  std::string all;
  std::vector<int> counts;
  for (uint64_t c = 1; c <= kCampaigns; ++c) counts.push_back(attempts(level(), c));
  for (int n : counts) all += " " + std::to_string(n);
  std::sort(counts.begin(), counts.end());
  std::printf("attempts %s %d:%s\n", level().c_str(), counts[counts.size() / 2], all.c_str());
}

// How often a person finishes the level at one attempt, over many: steadier than the median of
// fifteen campaigns when tuning a course.
TEST_P(Sweep, DISABLED_FinishRate) {
  constexpr int kTries = 40;
  int finished = 0;
  for (int k = 0; k < kTries; ++k) {
    Outcome o = play(level(), kPerson.delay, kPerson.view, kPerson.noise, 90000 + static_cast<uint64_t>(k));
    if (o.finished)
      ++finished;
    else
      std::fprintf(stderr, "%s try %d: %s at z %.0f\n", level().c_str(), k, o.end.c_str(), o.reached);
  }
  std::printf("rate %s %d/%d\n", level().c_str(), finished, kTries);
}

INSTANTIATE_TEST_SUITE_P(PlayOrder, Sweep, ::testing::Range<size_t>(0, 19), levelName);

}  // namespace
}  // namespace kr::test
