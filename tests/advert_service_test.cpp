// The local advert network on its own engine: loading and fill, the countdown and the close and
// skip buttons on the unscaled clock, time and sound held and given back, input kept from the
// scene beneath, one advert at a time, when callbacks arrive and who receives them, test mode and
// bad settings.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "game/game.h"
#include "game/model/cross_scene_state.h"
#include "platform/ads/local_advert_service.h"
#include "platform/core/engine.h"
#include "platform/prefs/memory_store.h"
#include "tests/temp_folder.h"

namespace kr::test {
namespace {

// Plays nothing and counts the pauses and resumes, so a test can check that sound was held once
// and given back once.
class CountingAudio : public AudioDevice {
 public:
  ClipId load(const std::string&) override { return 0; }
  void play(ClipId, float) override {}
  void setMasterVolume(float) override {}
  void setMuted(bool) override {}
  void pauseAll() override { ++paused; }
  void resumeAll() override { ++resumed; }
  int paused = 0, resumed = 0;
};

// Hands the engine the pointer events a test queued.
class QueueHost : public FrameHost {
 public:
  // Events queued between frames all arrive in the next frame; clearing the queue keeps them from
  // arriving again in the one after.
  void pollEvents(Engine& engine) override {
    for (auto& e : queued) engine.input().pointers.push_back(e);
    queued.clear();
  }
  void render(Engine&) override {}
  std::vector<PointerEvent> queued;
};

// Writes each callback as one line of text, so a single comparison checks the placement, the
// result and the order of calls. An error's message is dropped.
class Recorder : public AdvertListener {
 public:
  void onAdvertsReady(const std::string& p) override { events.push_back("ready " + p); }
  void onAdvertsError(const std::string&) override { events.push_back("error"); }
  void onAdvertStart(const std::string& p) override { events.push_back("start " + p); }
  void onAdvertFinish(const std::string& p, AdvertResult r) override {
    events.push_back("finish " + p + " " + advertResultName(r));
  }
  // Leaves an empty list behind, so each check sees only the callbacks since the last take.
  std::vector<std::string> take() { return std::exchange(events, {}); }
  std::vector<std::string> events;
};

using Events = std::vector<std::string>;

// A screen that is one big button: a click that reaches the scene raises a coin request.
const char* kPanel = R"({"objects": [
  {"name": "Under", "ui": {"type": "button", "rect": [0, 0, 1080, 1920], "onClick": "Yes.yes"},
   "behaviours": {"Yes": {}}}]})";

// Tests that loop over cases call TearDown and SetUp themselves to get a new folder, engine and
// network per case. The last SetUp in such a loop leaves a folder for gtest's own TearDown to
// remove. SetUp resets the counters and the three durations but not the fill, so a case that
// depends on the fill sets it.
class AdvertServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = makeTempFolder("adverts");
    std::ofstream(folder_ + "/Panel.json") << kPanel;
    log_.setEcho(false);
    audio_.paused = audio_.resumed = 0;
    settings_.loadDelay = 0.5f;
    settings_.interstitialSeconds = 1.0f;
    settings_.rewardedSeconds = 2.0f;
  }
  void TearDown() override {
    // The network was built on the engine and goes before it. registration_ is not reset here, so
    // it outlives the network it came from.
    ads_.reset();
    engine_.reset();
    std::filesystem::remove_all(folder_);
  }
  // Starts the engine and the network with the settings as the test left them; initialised and,
  // unless asked otherwise, past its load.
  void open(bool loaded = true, const std::string& gameId = "4806213", bool testMode = false) {
    EngineServices services{log_, prefs_, audio_, KICKROLL_SOURCE_ASSETS, KICKROLL_GENERATED_ASSETS};
    engine_ = std::make_unique<Engine>(std::move(services), BuildList(folder_, {"Panel"}));
    game::install(*engine_);
    engine_->loadNow("Panel");
    ads_ = std::make_unique<LocalAdvertService>(*engine_, settings_);
    engine_->setOverlay(ads_.get());
    // The listener joins before initialize, so it is there for whatever the load announces.
    registration_ = ads_->addListener(recorder_);
    ads_->initialize(gameId, testMode);
    // A delay of 0.5 s is 30 frames at 60 a second; the extra one makes 31, past the end of the
    // load.
    if (loaded) frames(static_cast<int>(settings_.loadDelay * 60) + 1);
    // Drops the "ready" lines, so a test's first take starts with what the test itself caused.
    recorder_.take();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine_->frame(host_, 1.0f / 60.0f);
  }
  // Queues a press and a release at the rect's centre for the same frame; kSkip is tapped at (920,
  // 88). Nothing happens until a frame runs.
  void tap(UiRect r) {
    float x = r.x + r.w / 2, y = r.y + r.h / 2;
    host_.queued.push_back({PointerEvent::Type::Down, 0, x, y});
    host_.queued.push_back({PointerEvent::Type::Up, 0, x, y});
  }
  // Reads the request that the panel's button raises. No test clears it, so it tells whether any
  // click got through since the engine was opened.
  bool sceneClicked() { return game::state(*engine_).RewardedAdsScript.rewardCoin; }

  std::string folder_;
  DebugLog log_;
  MemoryPreferenceStore prefs_;
  CountingAudio audio_;
  QueueHost host_;
  LocalAdvertSettings settings_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<LocalAdvertService> ads_;
  Recorder recorder_;
  AdvertService::Registration registration_;
};

// Where the tests expect the advert's buttons; they have to agree with the layout the service
// uses. The centre of kClose, (990, 90), also lies inside kSkip.
const UiRect kSkip{800, 40, 240, 96};
const UiRect kClose{940, 40, 100, 100};

// Fill::Fail counts as ready, because that failure only appears when an advert is shown.
// Fill::Never stays unready and announces nothing.
TEST_F(AdvertServiceTest, ReadyOnlyAfterTheLoadDelayAndAsTheFillAllows) {
  using Fill = LocalAdvertSettings::Fill;
  struct Case {
    Fill fill;
    bool readyAfterLoad;
  } cases[] = {{Fill::Always, true}, {Fill::Never, false}, {Fill::Fail, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.fill));
    settings_.fill = c.fill;
    open(false);
    // 28 frames fall short of the 30 that the load takes; the 3 after them go past it.
    frames(static_cast<int>(settings_.loadDelay * 60) - 2);
    EXPECT_FALSE(ads_->isReady());
    frames(3);
    EXPECT_EQ(ads_->isReady(), c.readyAfterLoad);
    // Half a second more, in which a repeated announcement would show up in the list.
    frames(30);
    Events told = c.readyAfterLoad ? Events{"ready rewardedVideo", "ready video"} : Events{};
    EXPECT_EQ(recorder_.take(), told) << "each placement is announced once";
    TearDown();
    SetUp();
  }
}

// Game time is at scale 0 while the advert shows, so a countdown on the scaled clock would not
// end. Each round checks that the scale set before the advert comes back, including 0, rather than
// a fixed 1.
TEST_F(AdvertServiceTest, ARewardedAdvertHoldsTimeAndSoundAndFinishesOnTheUnscaledClock) {
  for (float scale : {1.0f, 0.5f, 0.0f}) {  // 0: shown over a paused game
    SCOPED_TRACE(scale);
    open();
    engine_->time().setTimeScale(scale);
    ads_->show("rewardedVideo");
    EXPECT_EQ(engine_->time().timeScale(), 0.0f);
    EXPECT_EQ(audio_.paused, 1);
    EXPECT_TRUE(recorder_.take().empty()) << "nothing is called back from inside show";
    frames(1);
    EXPECT_EQ(recorder_.take(), Events{"start rewardedVideo"});
    double gameTime = engine_->time().gameTime();
    // Two seconds are 120 frames. One has run, so these 118 make 119 and the advert is still up;
    // the next two pass the end.
    frames(static_cast<int>(settings_.rewardedSeconds * 60) - 2);
    EXPECT_TRUE(ads_->onScreen());
    EXPECT_EQ(engine_->time().gameTime(), gameTime) << "game time stands still";
    frames(2);
    EXPECT_FALSE(ads_->onScreen());
    EXPECT_EQ(recorder_.take(), Events{"finish rewardedVideo Finished"});
    EXPECT_EQ(engine_->time().timeScale(), scale);
    EXPECT_EQ(audio_.resumed, 1);
    EXPECT_EQ(ads_->takeShown(), std::vector<std::string>{"rewardedVideo"});
    TearDown();
    SetUp();
  }
}

TEST_F(AdvertServiceTest, SkipAndCloseButtonsAndTheBackKey) {
  open();
  ads_->show("rewardedVideo");
  frames(30);
  tap(kSkip);
  frames(1);
  EXPECT_EQ(recorder_.take(), (Events{"start rewardedVideo", "finish rewardedVideo Skipped"}));

  // The frame an advert closes in takes no new one, so one more frame runs before the next show.
  frames(1);
  ads_->show("video");
  frames(1);
  tap(kClose);  // before it may be closed: nothing
  // The early tap arrives in the first of these 55 frames. With the frame before, 56 have run,
  // short of the 60 after which it may be closed; the 10 that follow go past that point.
  frames(static_cast<int>(settings_.interstitialSeconds * 60) - 5);
  EXPECT_TRUE(ads_->onScreen());
  frames(10);
  EXPECT_TRUE(ads_->onScreen()) << "an interstitial waits to be closed";
  tap(kClose);
  frames(1);
  EXPECT_FALSE(ads_->onScreen());
  EXPECT_EQ(recorder_.take(), (Events{"start video", "finish video Finished"}));

  frames(1);
  ads_->show("rewardedVideo");
  frames(1);
  // QueueHost delivers only pointer events, so the back key is set on the input directly.
  engine_->input().backRequested = true;  // as the host leaves it for the frame
  frames(1);
  EXPECT_EQ(recorder_.take(), (Events{"start rewardedVideo", "finish rewardedVideo Skipped"}));
  EXPECT_FALSE(sceneClicked()) << "no tap or key reached the scene beneath";
}

TEST_F(AdvertServiceTest, TheSceneBeneathGetsNoInputAndLetsGoOfAPressHeldBeforeTheAdvert) {
  open();
  // Pointer 1 goes down on the scene's button before the advert, which leaves a press held in the
  // scene.
  host_.queued.push_back({PointerEvent::Type::Down, 1, 300, 900});
  frames(1);
  ads_->show("rewardedVideo");
  host_.queued.push_back({PointerEvent::Type::Up, 1, 300, 900});
  tap({300, 900, 1, 1});
  frames(1);
  EXPECT_TRUE(ads_->onScreen());
  // The lift went to the advert, so the button can only have been let go because the advert took
  // the screen.
  EXPECT_FALSE(engine_->scene()->find("Under")->uiAs<Button>()->pressed);
  frames(static_cast<int>(settings_.rewardedSeconds * 60));
  ASSERT_FALSE(ads_->onScreen());
  // If the old press were still in the scene's pointerPresses, this Up over the button would count
  // as a click.
  host_.queued.push_back({PointerEvent::Type::Up, 1, 300, 900});  // a late lift of the same finger
  frames(1);
  EXPECT_FALSE(sceneClicked());
  tap({300, 900, 1, 1});
  frames(1);
  EXPECT_TRUE(sceneClicked()) << "once the advert is gone the scene has its input back";
}

TEST_F(AdvertServiceTest, OneAdvertAtATimeUntilTheFrameItClosedInIsOver) {
  open();
  // The scripted result ends the advert in its first frame, so start and finish arrive together
  // without a countdown.
  ads_->scriptNextResult(AdvertResult::Skipped);
  ads_->show("rewardedVideo");
  // These two requests come while an advert is up and are dropped without a callback, not even an
  // error or a "Failed" finish.
  ads_->show("rewardedVideo");
  ads_->show("video");
  frames(1);                    // closes with the scripted result
  ads_->show("rewardedVideo");  // a controller still asking in that frame
  frames(1);
  EXPECT_EQ(recorder_.take(), (Events{"start rewardedVideo", "finish rewardedVideo Skipped"}));
  EXPECT_EQ(ads_->takeShown(), std::vector<std::string>{"rewardedVideo"});
  ads_->show("video");
  EXPECT_TRUE(ads_->onScreen()) << "the next frame takes a new advert";
}

// Each case fails for a different reason but must look the same to a listener: an error, then a
// finish with Failed, both in the next frame. As the screen is not taken, the time scale and the
// sound stay untouched.
TEST_F(AdvertServiceTest, AdvertsThatCannotPlayReportFailedWithoutTakingTheScreen) {
  struct Case {
    const char* why;
    LocalAdvertSettings::Fill fill;
    bool scriptFailed;
    const char* placement;
  } cases[] = {{"fill fails", LocalAdvertSettings::Fill::Fail, false, "rewardedVideo"},
               {"scripted", LocalAdvertSettings::Fill::Always, true, "video"},
               {"unknown placement", LocalAdvertSettings::Fill::Always, false, "banner"},
               {"never filled", LocalAdvertSettings::Fill::Never, false, "rewardedVideo"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    settings_.fill = c.fill;
    open();
    if (c.scriptFailed) ads_->scriptNextResult(AdvertResult::Failed);
    ads_->show(c.placement);
    EXPECT_FALSE(ads_->onScreen());
    EXPECT_EQ(engine_->time().timeScale(), 1.0f);
    frames(1);
    EXPECT_EQ(recorder_.take(), (Events{"error", std::string("finish ") + c.placement + " Failed"}));
    EXPECT_EQ(audio_.paused, 0);
    EXPECT_TRUE(ads_->takeShown().empty());
    // takeRecent empties the log, so each case counts its own lines. The count of one also means
    // that open logged nothing.
    EXPECT_EQ(log_.takeRecent().size(), 1u) << "one line says what went wrong";
    TearDown();
    SetUp();
  }
}

// Covers both ways for a registration to end: reset in place while an advert is on screen, and
// destroyed between adverts. The second listener shows that the finish was still sent to those who
// remained.
TEST_F(AdvertServiceTest, AListenerWhoseRegistrationHasEndedIsNeverCalled) {
  open();
  Recorder later;
  auto kept = std::make_unique<AdvertService::Registration>(ads_->addListener(later));
  ads_->show("rewardedVideo");
  frames(1);
  recorder_.take();
  registration_.reset();  // as a controller's scene is destroyed
  frames(static_cast<int>(settings_.rewardedSeconds * 60) + 1);
  EXPECT_TRUE(recorder_.events.empty());
  EXPECT_EQ(later.take(), (Events{"start rewardedVideo", "finish rewardedVideo Finished"}));
  frames(1);
  kept.reset();
  ads_->show("video");
  // Had no advert started, the empty list below would prove nothing.
  ASSERT_TRUE(ads_->onScreen());
  frames(1);
  EXPECT_TRUE(later.events.empty());
}

// The override works both ways: it makes an unloaded or never filled network ready, and a loaded
// one unready.
TEST_F(AdvertServiceTest, HarnessReadinessOverridesTheLoadAndTheFill) {
  using Fill = LocalAdvertSettings::Fill;
  struct Case {
    Fill fill;
    bool loaded, forced;
  } cases[] = {{Fill::Never, false, true}, {Fill::Always, false, true}, {Fill::Always, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.fill) << c.loaded << c.forced);
    settings_.fill = c.fill;
    open(c.loaded);
    ads_->forceReady(c.forced);
    EXPECT_EQ(ads_->isReady(), c.forced);
    // One second is twice the load delay, so a load that ends in this time must not undo the
    // forced value.
    frames(60);
    EXPECT_EQ(ads_->isReady(), c.forced) << "until the harness says otherwise";
    TearDown();
    SetUp();
  }
}

TEST_F(AdvertServiceTest, AGameIdentifierThatIsNotANumberIsRefused) {
  open(true, "my-game");
  // open has already run the load's 31 frames, so the network is unready because of the refusal
  // and not the delay.
  EXPECT_FALSE(ads_->isReady());
  EXPECT_EQ(log_.takeRecent().size(), 1u);
  ads_->initialize("4806213", false);  // only the first initialisation counts
  EXPECT_FALSE(ads_->isReady());
}

// The drawing is checked straight after show, without a frame in between. The skip caption must be
// there in both modes.
TEST_F(AdvertServiceTest, TestModeSaysSoOnTheAdvert) {
  for (bool testMode : {false, true}) {
    SCOPED_TRACE(testMode);
    open(true, "4806213", testMode);
    ads_->show("rewardedVideo");
    std::vector<UiDraw> ui;
    ads_->draw(ui);
    bool says = std::any_of(ui.begin(), ui.end(), [](const UiDraw& d) { return d.text == "Test advert"; });
    EXPECT_EQ(says, testMode);
    bool skip =
        std::any_of(ui.begin(), ui.end(), [](const UiDraw& d) { return d.text.rfind("Skip", 0) == 0; });
    EXPECT_TRUE(skip);
    TearDown();
    SetUp();
  }
}

// Each setting is judged alone: the four bad ones keep their defaults and log a line each, while
// the valid rewardedSeconds of 9 is still taken.
TEST_F(AdvertServiceTest, BadSettingsKeepTheirDefaultsWithALineEach) {
  nlohmann::ordered_json settings = nlohmann::ordered_json::parse(R"({"adverts": {
    "loadDelay": -1, "interstitialSeconds": "five", "rewardedSeconds": 9,
    "fill": "sometimes", "placements": {"video": "banner"}}})");
  LocalAdvertSettings read = LocalAdvertSettings::read(settings, log_);
  LocalAdvertSettings defaults;
  EXPECT_EQ(read.loadDelay, defaults.loadDelay);
  EXPECT_EQ(read.interstitialSeconds, defaults.interstitialSeconds);
  EXPECT_EQ(read.rewardedSeconds, 9.0f);
  EXPECT_EQ(read.fill, LocalAdvertSettings::Fill::Always);
  EXPECT_EQ(read.placements, defaults.placements);
  EXPECT_EQ(log_.takeRecent().size(), 4u);
  // An "adverts" entry that is a list rather than an object gives one line for the whole.
  LocalAdvertSettings::read(nlohmann::ordered_json::parse(R"({"adverts": [1]})"), log_);
  EXPECT_EQ(log_.takeRecent().size(), 1u);
}

}  // namespace
}  // namespace kr::test
