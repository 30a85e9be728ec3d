// Every screen shape is filled: tall phones, a tablet and a landscape window keep the HUD at the
// top, the joystick at the bottom and the backgrounds at the edges (no bands), a tap where a button
// is drawn presses it, the notch's insets keep the HUD clear, and the 3D view keeps the road's width.
#include "platform/render/camera_math.h"
#include "platform/ui/layout.h"
#include "tests/picture.h"

namespace kr::test {
namespace {

// One screen size to try. The name goes into the failure trace, so a miss tells which shape it
// happened on.
struct Shape {
  const char* name;
  int width, height;  // pixels
};
// Two tests pick entries by position: the resize test starts from the first, and the inset test
// counts on the second being 540 wide, where 60 pixels make 120 canvas units. Add new shapes at
// the end.
const Shape kShapes[] = {
    {"9:16", 540, 960}, {"9:19.5", 540, 1170}, {"9:21", 540, 1260}, {"3:4", 768, 1024}, {"16:9", 960, 540}};

// Takes a six-digit colour: 0xffd23f gives 255, 210, 63. The top channel is not masked, so a value
// with more digits would come out above 255.
glm::ivec3 hex(unsigned rgb) {
  return {int(rgb >> 16), int((rgb >> 8) & 0xff), int(rgb & 0xff)};
}

class ScreenLayout : public PictureTest {
 protected:
  // Left empty so that nothing starts before a test has chosen its size; each test calls open()
  // before it touches the engine.
  void SetUp() override {}
  void open(const Shape& s, const std::string& scene) {
    // The size reaches start() through these members, so they must be set first.
    width_ = s.width, height_ = s.height;
    start(scene);
  }
  // Worked out afresh from the current screen at each call. A rect kept from before a resize or a
  // change of insets holds the old place.
  UiRect rectOf(const std::string& name) { return laidOut(*object(name).ui, engine().screen()); }
  // The pixel under a canvas point of the last screenshot.
  glm::ivec3 pixelAt(const Picture& p, float x, float y) {
    // Rects are in canvas units and pictures in pixels: at scale 0.5 the canvas point (100, 60) is
    // pixel (50, 30).
    float s = engine().screen().scale();
    return p.at(int(x * s), int(y * s));
  }
  // The tap command takes canvas units, so the rect goes in unscaled, unlike in pixelAt().
  void tapMiddleOf(const UiRect& r) {
    run("tap " + std::to_string(r.x + r.w / 2) + " " + std::to_string(r.y + r.h / 2));
  }
};

// The tolerance is on the sum over the three channels: 4 off in each still passes, 13 off in a
// single one fails.
void expectNear(glm::ivec3 got, glm::ivec3 want, const std::string& what) {
  EXPECT_LE(std::abs(got.r - want.r) + std::abs(got.g - want.g) + std::abs(got.b - want.b), 12)
      << what << ": got " << got.r << "," << got.g << "," << got.b;
}

TEST_F(ScreenLayout, ALevelsHudHugsTheEdgesAndItsPauseButtonAnswersWhereItIsDrawn) {
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    open(shape, "Romania");
    run("frames 30");
    const Screen& screen = engine().screen();
    // The canvas spans the full pixel width, so no band is left at the sides.
    EXPECT_NEAR(screen.width() * screen.scale(), float(shape.width), 0.01);
    UiRect coins = rectOf("CoinsPanel"), pause = rectOf("PauseButton"), stick = rectOf("Joystick");
    EXPECT_NEAR(coins.y, 60, 0.01) << "the top bar keeps its design margin to the top edge";
    EXPECT_NEAR(coins.x, 40, 0.01);
    EXPECT_NEAR(pause.y, 60, 0.01);
    EXPECT_NEAR(screen.width() - (pause.x + pause.w), 40, 0.01) << "the pause button keeps to the right edge";
    EXPECT_NEAR(screen.height() - (stick.y + stick.h), 80, 0.01) << "the joystick keeps to the bottom";
    EXPECT_NEAR(stick.x + stick.w / 2, screen.width() / 2, 0.01);
    for (const auto& o : harness_->objects(""))
      if (o["name"] == "Joystick") {
        EXPECT_EQ(o["rect"][1].get<float>(), stick.y) << "the harness reports it";
      }

    // Taken before the pause button is tapped, while the open pause menu cannot cover the points
    // read below.
    Picture shot = shoot();
    ASSERT_EQ(shot.width, shape.width);
    UiRect icon = rectOf("CoinIcon");
    expectNear(pixelAt(shot, icon.x + icon.w / 2, icon.y + icon.h / 2), hex(0xffd23f), "the coin icon");
    glm::ivec3 sky = pixelAt(shot, screen.width() / 2, 3),
               ground = pixelAt(shot, stick.x + stick.w - 30, stick.y - 20);  // beside the ball and the boy
    // Only the order of two channels is compared, which tells sky from grass without fixing the
    // exact shade of the 3D view.
    EXPECT_GT(sky.b, sky.r) << "sky right up to the top edge";
    EXPECT_GT(ground.g, ground.b) << "the course reaches down behind the joystick";

    tapMiddleOf(pause);
    run("frames 1");
    EXPECT_EQ(engine().time().timeScale(), 0.0f) << "the tap where the pause button is drawn pauses";
    EXPECT_TRUE(object("PauseMenuUI").activeInHierarchy());
    // Looked up only now that the pause menu is open, then tapped by its place on the screen
    // rather than by name.
    UiRect resume = rectOf("ResumeButton");
    tapMiddleOf(resume);
    run("frames 2");
    EXPECT_EQ(engine().time().timeScale(), 1.0f) << "and the centred panel's resume button resumes";
  }
}

TEST_F(ScreenLayout, MenuBackgroundsReachEveryEdgeAndPlayIsPressedWhereItIsDrawn) {
  const glm::ivec3 background = hex(0x1d3557), meadow = hex(0x52b788), play = hex(0xe76f51);
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    open(shape, "Menu");
    run("frames 40");  // past the fade-in
    Picture shot = shoot();
    int w = shot.width, h = shot.height;
    // A letterboxed or pillarboxed screen shows the clear colour in a band at these points.
    expectNear(shot.at(0, 0), background, "top left corner");
    expectNear(shot.at(w - 1, 0), background, "top right corner");
    expectNear(shot.at(w / 2, 0), background, "top edge");
    // Two fifths of the way down, row 384 of 960, is still above the meadow that fills the bottom
    // corners.
    expectNear(shot.at(0, h * 2 / 5), background, "left edge");
    expectNear(shot.at(w - 1, h * 2 / 5), background, "right edge");
    expectNear(shot.at(0, h - 1), meadow, "bottom left corner");
    expectNear(shot.at(w - 1, h - 1), meadow, "bottom right corner");
    UiRect wallet = rectOf("Wallet");
    EXPECT_NEAR(wallet.y, 60, 0.01);
    EXPECT_NEAR(engine().screen().width() - (wallet.x + wallet.w), 40, 0.01);

    UiRect button = rectOf("PlayButton");
    // The same point is used for the colour check and for the tap, so what is seen there is also
    // what answers.
    float x = button.x + button.w * 0.15f, y = button.y + button.h / 2;  // clear of the caption
    expectNear(pixelAt(shot, x, y), play, "the play button where it is laid out");
    run("tap " + std::to_string(x) + " " + std::to_string(y) + "\nuntil-scene CountrySelect 5");
  }
}

TEST_F(ScreenLayout, AResizedScreenLaysItselfOutAgain) {
  open(kShapes[0], "Romania");
  run("frames 30");
  UiRect before = rectOf("PauseButton");
  engine().setScreenSize(1170, 540);  // the window turned to landscape
  UiRect after = rectOf("PauseButton");
  EXPECT_GT(after.x, before.x + 1000) << "the pause button follows the right edge";
  // The old place has to be tapped first. After a tap on the new one the time scale would already
  // be 0, and this check could not show that the old place is dead.
  tapMiddleOf(before);
  run("frames 1");
  EXPECT_EQ(engine().time().timeScale(), 1.0f) << "nothing is there any more";
  tapMiddleOf(after);
  run("frames 1");
  EXPECT_EQ(engine().time().timeScale(), 0.0f);
}

TEST_F(ScreenLayout, SafeAreaInsetsKeepTheHudClearWhileBackgroundsStillFill) {
  open(kShapes[1], "Menu");
  // A notch 60 px tall and a home bar 30 px, on a screen at half the design's scale.
  engine().setSafeInsets({60, 0, 30, 0});
  const Screen& screen = engine().screen();
  // The design margin of 60 plus the notch: 60 pixels at scale 0.5 are 120 canvas units, 180 in
  // all.
  EXPECT_NEAR(rectOf("Wallet").y, 60 + 120, 0.01) << "pinned to the top of the safe area";
  UiRect background = drawnRect(*object("Background").ui, screen);
  EXPECT_NEAR(background.y, 0, 0.01);
  EXPECT_NEAR(background.h, screen.height(), 0.01);
  // The laid-out rect stops at the safe area, while the drawn one is carried on to the screen
  // edge. The home bar's 30 pixels are the 60 units between their bottoms.
  UiRect meadowLaid = rectOf("Meadow"), meadowDrawn = drawnRect(*object("Meadow").ui, screen);
  EXPECT_NEAR(meadowLaid.y + meadowLaid.h, screen.height() - 60, 0.01) << "laid out above the home bar";
  EXPECT_NEAR(meadowDrawn.y + meadowDrawn.h, screen.height(), 0.01) << "and drawn on down to the edge";
  EXPECT_NEAR(rectOf("WalletAmount").y, rectOf("Wallet").y, 0.01) << "children follow their parent";
  // The HUD of a level, too.
  start("Romania");
  engine().setSafeInsets({60, 0, 30, 0});
  EXPECT_NEAR(rectOf("CoinsPanel").y, 180, 0.01);
  // The joystick's margin of 80 grows by the home bar's 60 units.
  EXPECT_NEAR(engine().screen().height() - (rectOf("Joystick").y + rectOf("Joystick").h), 80 + 60, 0.01);
}

TEST(Anchors, ReadAsWrittenAndBadWordsAreRefused) {
  // An axis that the text does not mention is centred, and the order of the words is free. The
  // pins of refused rows are placeholders that are not compared.
  struct Case {
    const char* text;
    bool ok;
    Pin x, y;
  } cases[] = {{"", true, Pin::Centre, Pin::Centre},
               {"top", true, Pin::Centre, Pin::Start},
               {"bottom right", true, Pin::End, Pin::End},
               {"left bottom", true, Pin::Start, Pin::End},
               {"fill", true, Pin::Stretch, Pin::Stretch},
               {"top wide", true, Pin::Stretch, Pin::Start},
               {"tall left", true, Pin::Start, Pin::Stretch},
               {"top bottom", false, {}, {}},
               {"fill top", false, {}, {}},
               {"upward", false, {}, {}}};
  for (const Case& c : cases) {
    auto a = parseAnchor(c.text);
    ASSERT_EQ(a.has_value(), c.ok) << c.text;
    if (!a) continue;
    EXPECT_EQ(a->x, c.x) << c.text;
    EXPECT_EQ(a->y, c.y) << c.text;
    // The text may come back worded differently, "left bottom" for instance, but it must parse to
    // an equal anchor.
    EXPECT_EQ(parseAnchor(anchorText(*a)), a) << "written back the same: " << anchorText(*a);
  }
}

TEST(CameraView, PortraitKeepsTheRoadsWidthAndLandscapeKeepsTheHeight) {
  Camera cam;
  cam.fovDegrees = 60;
  render::CameraMatrices design, tall, landscape;
  ASSERT_TRUE(render::cameraMatrices(cam, 1080, 1920, design));
  ASSERT_TRUE(render::cameraMatrices(cam, 1080, 2520, tall));
  ASSERT_TRUE(render::cameraMatrices(cam, 1920, 1080, landscape));
  // Half the width seen is the half-height tangent times the aspect. At 1080 x 2520 the aspect is
  // 1920/2520 of the design's, so the tangent must grow by 2520/1920, about 1.31 times.
  EXPECT_NEAR(tall.tanHalfFovY * tall.aspect, design.tanHalfFovY * design.aspect, 1e-5) << "same width";
  EXPECT_GT(tall.tanHalfFovY, design.tanHalfFovY) << "sees more sky and road ahead";
  EXPECT_NEAR(landscape.tanHalfFovY, design.tanHalfFovY, 1e-5);
  // This entry of a perspective matrix is the reciprocal of the half-height tangent, so the matrix
  // itself is checked and not just the number reported beside it.
  EXPECT_NEAR(tall.projection[1][1], 1.0f / tall.tanHalfFovY, 1e-4) << "the projection agrees";
}

}  // namespace
}  // namespace kr::test
