// The local network's advert pictures: three made-up products, each a backdrop, an animated
// picture, a brand, a line of copy and a call to action, under the advert's own controls.
#include "platform/ads/advert_pictures.h"

#include <cmath>
#include <string>

namespace kr::ads {
namespace {

// Takes the colour as 0xRRGGBB and scales each byte to 0..1, so 0xff006e gives red 1, green 0 and
// blue about 0.43. Opacity is passed apart, as a fraction.
glm::vec4 hex(unsigned rgb, float alpha = 1.0f) {
  return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, alpha};
}

// Paints in design-frame units moved by (dx, dy) onto the screen's canvas.
struct Painter {
  // Held by reference, so the list must outlive the painter. Several painters may share one list;
  // their entries land in it in call order.
  std::vector<UiDraw>& ui;
  float dx = 0, dy = 0;

  UiRect at(UiRect r) const { return {r.x + dx, r.y + dy, r.w, r.h}; }
  void quad(UiRect r, glm::vec4 color, float radius = 0, glm::vec4 shadow = glm::vec4(0.0f)) {
    UiDraw d;
    d.rect = at(r);
    d.color = color;
    d.cornerRadius = radius;
    d.shadowColor = shadow;
    ui.push_back(d);
  }
  // For a circle the cornerRadius field carries the stroke width; the callers leave it at 0 for a
  // filled disc and pass a width for a ring.
  void disc(UiRect r, glm::vec4 color, float stroke = 0) {
    UiDraw d;
    d.kind = UiDraw::Kind::Circle;
    d.rect = at(r);
    d.color = color;
    d.cornerRadius = stroke;
    ui.push_back(d);
  }
  void text(UiRect r, const std::string& s, float size, glm::vec4 color, glm::vec4 shadow = glm::vec4(0.0f)) {
    UiDraw d;
    d.kind = UiDraw::Kind::Text;
    d.rect = at(r);
    d.text = s;
    d.fontSize = size;
    d.color = color;
    d.shadowColor = shadow;
    ui.push_back(d);
  }
  // A vertical gradient over the whole screen, in bands (paint it with no offset).
  void backdrop(const Screen& screen, glm::vec4 top, glm::vec4 bottom) {
    // Each band takes the colour at its middle, from t = 0.5/24 at the top to 23.5/24 at the
    // bottom. The extra unit of height makes neighbours overlap, so rounding can't open a seam
    // between them.
    constexpr int kBands = 24;
    float h = screen.height() / kBands;
    for (int i = 0; i < kBands; ++i) {
      float t = (i + 0.5f) / kBands;
      quad({0, i * h, screen.width(), h + 1}, glm::mix(top, bottom, t));
    }
  }
};

// The table below fills these fields by position. The four colours share one type, so reordering
// them here would swap them there without a compile error.
struct Product {
  const char* brand;
  const char* copy;
  const char* action;
  const char* site;
  float brandSize;
  unsigned top, bottom, accent, ink;
  void (*picture)(Painter&, float elapsed);
};

void sodaCan(Painter& p, float t) {
  float bob = 14.0f * std::sin(t * 2.2f);
  for (int i = 0; i < 10; ++i) {  // bubbles rising past the can
    float size = 26.0f + static_cast<float>(i % 3) * 14.0f;
    float x = 170.0f + 78.0f * static_cast<float>(i) + 24.0f * std::sin(t * 1.5f + static_cast<float>(i));
    // Each bubble climbs 170 units a second from y = 1160 and wraps after 820, back from 340 to
    // the start. The 97 units per index spread the bubbles along that path.
    float y = 1160.0f - std::fmod(t * 170.0f + static_cast<float>(i) * 97.0f, 820.0f);
    p.disc({x, y, size, size}, hex(0xffffff, 0.75f), 4);
  }
  p.quad({330, 1000, 420, 50}, hex(0x03045e, 0.25f), 25);  // shadow on the table
  p.quad({410, 398 + bob, 260, 70}, hex(0xced4da), 34);
  p.quad({500, 384 + bob, 80, 30}, hex(0xadb5bd), 15);
  p.quad({390, 420 + bob, 300, 580}, hex(0xffd60a), 64);
  p.quad({390, 610 + bob, 300, 210}, hex(0x38b000));
  p.text({390, 610 + bob, 300, 210}, "FIZZ", 104, hex(0xffffff), hex(0x1b4332, 0.6f));
  p.quad({428, 450 + bob, 34, 520}, hex(0xffffff, 0.35f), 17);
  // The slice subtracts bob where the can adds it, so the two move against each other by up to 14
  // units each way.
  p.disc({660, 820 - bob, 200, 200}, hex(0xf9c74f));  // a lemon slice leaning on the can
  p.disc({674, 834 - bob, 172, 172}, hex(0xfff3b0));
  p.disc({740, 900 - bob, 40, 40}, hex(0xf9dc5c));
}

void tower(Painter& p, float t) {
  const unsigned colours[] = {0xff595e, 0xffca3a, 0x8ac926, 0x1982c4, 0xf72585, 0x4cc9f0};
  for (int i = 0; i < 14; ++i) {  // twinkling stars
    // The remainders scatter the stars without random numbers, so each keeps its place from frame
    // to frame: star 7 has 137 * 7 + 60 = 1019, which wraps to 19 and gives x = 39.
    float x = std::fmod(137.0f * static_cast<float>(i) + 60.0f, 1000.0f) + 20.0f;
    float y = std::fmod(211.0f * static_cast<float>(i) + 40.0f, 760.0f) + 330.0f;
    float s = 14.0f + 8.0f * std::sin(t * 3.0f + static_cast<float>(i));
    p.disc({x, y, s, s}, hex(0xffffff, 0.8f));
  }
  p.quad({220, 1130, 640, 40}, hex(0x240046), 20);
  float sway = std::sin(t * 1.8f);
  for (int i = 0; i < 5; ++i) {
    float w = 420.0f - 40.0f * static_cast<float>(i);
    // The sway grows with the square of the height: the bottom block stays still while the fifth
    // swings 7 * 16 = 112 units each way, which bends the tower instead of sliding it.
    float x = 540.0f - w / 2 + sway * 7.0f * static_cast<float>(i * i);
    // Blocks are 104 high but 112 apart, which leaves a gap of 8 between them.
    float y = 1020.0f - 112.0f * static_cast<float>(i);
    p.quad({x, y, w, 104}, hex(colours[i]), 18, hex(0x10002b, 0.5f));
    p.quad({x + 14, y + 12, w - 28, 18}, hex(0xffffff, 0.3f), 9);
  }
  float hover = 16.0f * std::sin(t * 3.0f);
  // The five blocks use colours 0 to 4; the last one is kept for the piece hovering above.
  p.quad({440, 330 + hover, 200, 100}, hex(colours[5]), 18, hex(0x10002b, 0.5f));
  p.text({440, 440 + hover, 200, 60}, "v", 60, hex(0xffffff, 0.7f));
}

void pillow(Painter& p, float t) {
  float bob = 10.0f * std::sin(t * 1.6f);
  p.disc({170, 360, 170, 170}, hex(0xfff3b0));  // the moon and its craters
  p.disc({215, 400, 40, 40}, hex(0xf9e79f));
  p.disc({270, 450, 28, 28}, hex(0xf9e79f));
  p.quad({300, 1000, 480, 60}, hex(0x3c096c, 0.18f), 30);
  p.quad({240, 650 + bob, 600, 320}, hex(0xffffff), 150, hex(0x3c096c, 0.35f));
  for (float x : {236.0f, 784.0f})  // tufts at the corners
    for (float y : {646.0f, 904.0f}) p.disc({x, y + bob, 70, 70}, hex(0xf3e8ff));
  p.quad({290, 690 + bob, 500, 240}, hex(0xf8f0ff), 120);
  p.quad({340, 720 + bob, 220, 40}, hex(0xffffff), 20);
  for (int i = 0; i < 3; ++i) {  // sleepy letters drifting up
    // The phase runs from 0 to 1 in about 1.7 seconds, and the letters are a third of a cycle
    // apart. Each grows from 50 to 100 as it rises and fades to nothing by phase 1, so its jump
    // back to the start isn't seen leaving the top.
    float phase = std::fmod(t * 0.6f + static_cast<float>(i) / 3.0f, 1.0f);
    float size = 50.0f + 50.0f * phase;
    glm::vec4 c = hex(0x5a189a, 0.9f * (1.0f - phase));
    p.text({700.0f + 90.0f * phase, 600.0f - phase * 300.0f, 160, 120}, "Z", size, c);
  }
}

const Product kProducts[] = {
    {"FIZZWHIZ", "Lemon lightning in a can!", "Grab a can", "fizzwhiz.example  -  Sponsored", 132, 0x00b4d8,
     0x0077b6, 0xff006e, 0xffffff, sodaCan},
    {"TOWER TUMBLE", "Stack it high. Don't let it fall!", "Play free", "towertumble.example  -  Sponsored",
     104, 0x7b2cbf, 0x3c096c, 0x06d6a0, 0xffffff, tower},
    {"CLOUDNAP", "Sleep on a cloud tonight.", "Shop now", "cloudnap.example  -  Sponsored", 132, 0xffc8dd,
     0xcdb4db, 0x7209b7, 0x3c096c, pillow},
};
constexpr int kProductCount = sizeof(kProducts) / sizeof(kProducts[0]);

// The advert's own controls sit along the top of the safe area: the tag at the left, the countdown
// and the skip or close button at the right; a rewarded advert's progress runs along the bottom.
Painter topLeft(std::vector<UiDraw>& ui, const Screen& screen) {
  UiRect safe = screen.safe();
  return {ui, safe.x, safe.y};
}
Painter topRight(std::vector<UiDraw>& ui, const Screen& screen) {
  UiRect safe = screen.safe();
  // Lines the design frame's right edge up with the safe area's, so a control keeps its distance
  // from that edge on a screen of any width.
  return {ui, safe.x + safe.w - kCanvasWidth, safe.y};
}

void controls(std::vector<UiDraw>& ui, const Screen& screen, const AdvertPicture& a) {
  Painter p = topLeft(ui, screen), right = topRight(ui, screen);
  glm::vec4 dim = hex(0x000000, 0.5f);
  p.quad({40, 56, 100, 64}, hex(0xffd166), 14);
  p.text({40, 56, 100, 64}, "Ad", 40, hex(0x1b1b1b));
  float left = std::fmax(0.0f, a.length - a.elapsed);
  // Rounded up, so 0.3 seconds left still reads "1" and 0 appears only once the full length has
  // passed.
  std::string seconds = std::to_string(static_cast<int>(std::ceil(left)));
  if (a.rewarded) {
    p.quad({170, 46, 470, 84}, dim, 42);
    p.text({170, 46, 470, 84}, "Reward in " + seconds + " s", 42, hex(0xffffff));
    right.quad({800, 40, 240, 96}, dim, 48);
    right.text({800, 40, 240, 96}, "Skip \xc2\xbb", 46, hex(0xffffff));
    // A length of zero counts as done, which avoids the division and shows a full bar.
    float done = a.length > 0 ? std::fmin(1.0f, a.elapsed / a.length) : 1.0f;
    UiRect safe = screen.safe();
    // Puts the frame's bottom edge on the safe area's bottom, but starts at x = 0 because the bar
    // spans the whole screen. The bar's added screen height carries it past the safe area to the
    // window's lower edge.
    Painter bar{ui, 0, safe.y + safe.h - kCanvasHeight};
    bar.quad({0, 1894, screen.width(), 26 + screen.height()}, hex(0x000000, 0.35f));
    bar.quad({0, 1894, screen.width() * done, 26 + screen.height()}, hex(0xffd166));
  } else if (left > 0) {
    right.disc({940, 40, 100, 100}, dim);
    right.disc({940, 40, 100, 100}, hex(0xffffff, 0.9f), 6);
    right.text({940, 40, 100, 100}, seconds, 48, hex(0xffffff));
  } else {
    right.disc({940, 40, 100, 100}, hex(0x000000, 0.65f));
    right.text({940, 40, 100, 100}, "\xc3\x97", 76, hex(0xffffff));
  }
  if (a.testMode) {
    // Takes only the vertical offset of the safe area, so the band reaches both screen edges; at y
    // = 170 it starts below the controls.
    Painter band{ui, 0, p.dy};
    band.quad({0, 170, screen.width(), 76}, hex(0xffd60a));
    band.text({0, 170, screen.width(), 76}, "Test advert", 46, hex(0x1b1b1b));
  }
}

}  // namespace

// Uses the same offset as controls(), so these rectangles must change together with the ones drawn
// there: the skip button gains 20 units on each side, the close button 30. The elapsed time isn't
// an input, so the close rectangle is returned during the countdown too. The empty list only
// satisfies the painter's reference; nothing is drawn.
UiRect advertButtonRect(bool rewarded, const Screen& screen) {
  std::vector<UiDraw> none;
  return topRight(none, screen).at(rewarded ? UiRect{780, 20, 280, 136} : UiRect{910, 10, 160, 160});
}

// Appends back to front: backdrop, halo, picture, copy and action button, then the controls last
// so that nothing covers them.
void drawAdvert(const AdvertPicture& a, const Screen& screen, std::vector<UiDraw>& ui) {
  // The picture and its copy keep the design frame's layout, centred on the screen.
  Painter p{ui, (screen.width() - kCanvasWidth) * 0.5f, (screen.height() - kCanvasHeight) * 0.5f};
  // The second remainder brings negative numbers into range: with three products, -1 gives (-1 +
  // 3) % 3 = 2, and 4 gives 1.
  int index = ((a.product % kProductCount) + kProductCount) % kProductCount;
  const Product& product = kProducts[index];
  Painter{ui}.backdrop(screen, hex(product.top), hex(product.bottom));
  // The discs share the centre (540, 780) and are faint, so the white builds up where they
  // overlap, strongest in the innermost 540 units.
  for (float d : {980.0f, 760.0f, 540.0f})  // a soft halo behind the picture
    p.disc({540 - d / 2, 780 - d / 2, d, d}, hex(0xffffff, 0.12f));
  product.picture(p, a.elapsed);

  glm::vec4 ink = hex(product.ink);
  p.text({0, 1190, kCanvasWidth, 170}, product.brand, product.brandSize, ink, hex(0x000000, 0.3f));
  p.text({60, 1360, 960, 90}, product.copy, 54, glm::vec4(glm::vec3(ink), 0.95f));
  // The button swells and shrinks by 3.5%, its width running from 675.5 to 724.5. Position, corner
  // radius and text size all derive from the pulse, so it stays centred on (540, 1605) with round
  // ends.
  float pulse = 1.0f + 0.035f * std::sin(a.elapsed * 5.0f);
  float w = 700 * pulse, h = 170 * pulse;
  p.quad({540 - w / 2, 1605 - h / 2, w, h}, hex(product.accent), h / 2, hex(0x000000, 0.35f));
  p.text({540 - w / 2, 1605 - h / 2, w, h}, product.action, 64 * pulse, hex(0xffffff));
  p.text({0, 1780, kCanvasWidth, 60}, product.site, 34, glm::vec4(glm::vec3(ink), 0.8f));
  controls(ui, screen, a);
}

}  // namespace kr::ads
