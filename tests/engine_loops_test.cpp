// The engine's loops visit only behaviours with per-frame or per-step work, dynamic bodies and
// trails; the lists stay right when objects are switched on, off and destroyed in the middle of a
// frame, in scene order, as the loops over every object did.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/engine.h"
#include "platform/core/type_registry.h"
#include "platform/prefs/memory_store.h"

namespace kr::test {
namespace {

// Counts its hooks; the order of updates across the scene goes into one shared log.
struct Counter : Behaviour {
  static void describe(TypeBuilder<Counter>&) {}
  // The log is a function-local static, so all counters append to one list and it outlives the
  // engine. Entries stay until a caller clears it, which is why the test empties it before each
  // stretch of frames it compares.
  static std::vector<std::string>& order() {
    static std::vector<std::string> o;
    return o;
  }
  // Counts activations separately from updates, so that a second activation after switching an
  // object off and on would show.
  void onActivate() override { ++activations; }
  void update() override {
    ++updates;
    order().push_back(object().name());
  }
  void fixedUpdate() override { ++steps; }
  int activations = 0, updates = 0, steps = 0;
};

// Per-step work only.
struct StepOnly : Behaviour {
  // With no update() of its own, this type belongs in the step list alone; on "Late" it sits
  // beside a Counter, so one object has two entries in one list and one in the other.
  static void describe(TypeBuilder<StepOnly>&) {}
  void fixedUpdate() override { ++steps; }
  int steps = 0;
};

// On its second frame, first in the scene: switches one object on, one off, destroys one and
// switches another's counter off.
struct Stagehand : Behaviour {
  // These names are the keys used in Stage.json. Its values name objects that stand later in the
  // file than the stagehand itself, and update() uses the resulting pointers without a null check.
  static void describe(TypeBuilder<Stagehand>& t) {
    t.field("show", &Stagehand::show);
    t.field("hide", &Stagehand::hide);
    t.field("remove", &Stagehand::remove);
    t.field("mute", &Stagehand::mute);
  }
  void update() override {
    // Acts exactly once: frame 1 passes untouched as a baseline, and from frame 3 on `remove`
    // points to an object that is gone, so a test for "2 or more" would use a dangling pointer.
    if (++frames != 2) return;
    show->setActive(true);
    hide->setActive(false);
    engine().destroy(*remove);
    // Disables only the counter, leaving its object active, whereas `hide` switches off a whole
    // object.
    mute->setEnabled(false);
  }
  Object *show = nullptr, *hide = nullptr, *remove = nullptr;
  Counter* mute = nullptr;
  int frames = 0;
};

struct NoHost : FrameHost {
  void pollEvents(Engine&) override {}
  void render(Engine&) override {}
};

class EngineLoops : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's folder.
    folder_ = std::filesystem::temp_directory_path() / ("kickroll-loops-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    std::ofstream(folder_ / "Stage.json") << R"({"objects": [
      {"name": "Hand", "behaviours": {"Stagehand": {"show": "Late", "hide": "Hidden", "remove": "Doomed",
                                                    "mute": "Muted"}}},
      {"name": "Muted", "behaviours": {"Counter": {}}},
      {"name": "Late", "active": false, "behaviours": {"Counter": {}, "StepOnly": {}}},
      {"name": "Hidden", "behaviours": {"Counter": {}}},
      {"name": "Doomed", "body": {"kind": "dynamic", "shape": "sphere"}, "trail": {},
       "behaviours": {"Counter": {}}, "children": [{"name": "DoomedChild", "behaviours": {"Counter": {}}}]},
      {"name": "Scenery", "mesh": {"shape": "cube"}},
      {"name": "Ball", "body": {"kind": "dynamic", "shape": "sphere"}, "trail": {}, "behaviours": {"Counter": {}}}
    ]})";
    audio_ = makeSilentAudio();
    engine_ =
        std::make_unique<Engine>(EngineServices{log_, prefs_, *audio_, folder_.string(), folder_.string()},
                                 BuildList(folder_.string(), {"Stage"}));
    // The three types are registered before the load because Stage.json refers to them by these
    // strings.
    engine_->types().add<Counter>("Counter");
    engine_->types().add<StepOnly>("StepOnly");
    engine_->types().add<Stagehand>("Stagehand");
    engine_->loadNow("Stage");
    // Drops whatever an earlier test or the load left in the shared log.
    Counter::order().clear();
  }
  void TearDown() override {
    // The engine goes first, while the services it was built from and its asset folder still
    // exist.
    engine_.reset();
    std::filesystem::remove_all(folder_);
  }
  // Passing exactly one step's length makes step counts comparable with frame counts: four frames
  // give "Ball" four steps.
  void frame() { engine_->frame(host_, Time::kPhysicsStep); }  // one physics step a frame
  Object* find(const std::string& name) { return engine_->scene()->find(name); }
  template <class B>
  B& of(const std::string& name) {
    // Dereferences both lookups, so it is only for an object still in the scene that has a B;
    // "Doomed" after frame 2 would be a null dereference.
    return *find(name)->find<B>();
  }
  std::vector<std::string> names(const std::vector<Object*>& objects) {
    std::vector<std::string> out;
    for (Object* o : objects) out.push_back(o->name());
    return out;
  }
  template <class List>
  std::vector<std::string> ownerNames(const List& behaviours) {
    // Entries read like "Late.StepOnly", which tells apart two behaviours on one object.
    std::vector<std::string> out;
    for (Behaviour* b : behaviours) out.push_back(b->object().name() + "." + b->typeName());
    return out;
  }

  std::filesystem::path folder_;
  DebugLog log_;
  MemoryPreferenceStore prefs_;
  std::unique_ptr<AudioDevice> audio_;
  std::unique_ptr<Engine> engine_;
  NoHost host_;
};

TEST_F(EngineLoops, VisitOnlyWhatHasWorkAndFollowChangesMidFrame) {
  using V = std::vector<std::string>;
  const Scene::Active& lists = engine_->scene()->active();
  // "Late" is listed although it starts inactive: the lists hold what has the work, and whether it
  // is switched on is decided when the loop reaches it. A child follows its parent, before the
  // next top-level object.
  EXPECT_EQ(ownerNames(lists.updates), (V{"Hand.Stagehand", "Muted.Counter", "Late.Counter", "Hidden.Counter",
                                          "Doomed.Counter", "DoomedChild.Counter", "Ball.Counter"}));
  EXPECT_EQ(ownerNames(lists.steps), (V{"Muted.Counter", "Late.Counter", "Late.StepOnly", "Hidden.Counter",
                                        "Doomed.Counter", "DoomedChild.Counter", "Ball.Counter"}))
      << "the stagehand has no per-step work";
  // "Scenery" has only a mesh, so it appears in none of the four lists.
  EXPECT_EQ(names(lists.movingBodies), (V{"Doomed", "Ball"}));
  EXPECT_EQ(names(lists.trails), (V{"Doomed", "Ball"}));

  frame();
  // "Late" is in the update list but still inactive, so it is passed over.
  EXPECT_EQ(Counter::order(), (V{"Muted", "Hidden", "Doomed", "DoomedChild", "Ball"}));
  Counter::order().clear();

  frame();  // the stagehand acts first: what comes after it in this frame sees the change at once
  // "Doomed" and its child are skipped as soon as destroy() is called, although they leave the
  // scene only when the frame ends.
  EXPECT_EQ(Counter::order(), (V{"Late", "Ball"})) << "switched on mid-frame: activated and updated";
  EXPECT_EQ(of<Counter>("Late").activations, 1);
  EXPECT_EQ(find("Doomed"), nullptr) << "destroyed at the end of the frame";
  EXPECT_EQ(find("DoomedChild"), nullptr);
  // "Muted" and "Hidden" keep their places while switched off; only destruction takes entries out.
  EXPECT_EQ(ownerNames(engine_->scene()->active().updates),
            (V{"Hand.Stagehand", "Muted.Counter", "Late.Counter", "Hidden.Counter", "Ball.Counter"}))
      << "the destroyed object and its child leave every list";
  EXPECT_EQ(ownerNames(engine_->scene()->active().steps),
            (V{"Muted.Counter", "Late.Counter", "Late.StepOnly", "Hidden.Counter", "Ball.Counter"}));
  EXPECT_EQ(names(engine_->scene()->active().movingBodies), (V{"Ball"}));
  EXPECT_EQ(names(engine_->scene()->active().trails), (V{"Ball"}));
  Counter::order().clear();

  frame();
  frame();
  EXPECT_EQ(Counter::order(), (V{"Late", "Ball", "Late", "Ball"}));
  EXPECT_EQ(of<Counter>("Muted").updates, 1) << "switched off in frame 2";
  // Steps run before updates within a frame, so "Muted" had already stepped in frame 2 when the
  // stagehand silenced it: two steps against one update.
  EXPECT_EQ(of<Counter>("Muted").steps, 2);
  EXPECT_EQ(of<Counter>("Hidden").updates, 1);
  EXPECT_EQ(of<Counter>("Hidden").steps, 2) << "hidden after the second frame's step";
  EXPECT_EQ(of<Counter>("Late").steps, 2) << "stepped from the third frame on";
  EXPECT_EQ(of<StepOnly>("Late").steps, 2);
  EXPECT_EQ(of<Counter>("Ball").updates, 4);
  EXPECT_EQ(of<Counter>("Ball").steps, 4);
  EXPECT_GT(engine_->scene()->find("Ball")->trail->points.size(), 0u) << "the live trail still grows";

  find("Hidden")->setActive(true);  // back on between frames: visited again, not activated twice
  frame();
  // One update from frame 1 and one from this fifth frame; the frames spent hidden add nothing.
  EXPECT_EQ(of<Counter>("Hidden").updates, 2);
  EXPECT_EQ(of<Counter>("Hidden").activations, 1);
}

}  // namespace
}  // namespace kr::test
