// UI elements that sit on scene objects: images, labels, buttons and the on-screen joystick.
// Rects are in design-frame units (see canvas.h), already made absolute by the scene loader; the
// anchor says how an element moves on a screen of another shape (layout.h gives the laid-out rect).
// The UI knows the object an element sits on only through UiOwner, so this room stays below core.
#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <string>

#include "platform/draw/canvas.h"
#include "platform/draw/frame.h"

namespace kr {

struct UiElement;

// The scene object an element sits on, as the UI sees it (core's Object is one).
class UiOwner {
 public:
  // Shown: active, and so are all its parents.
  virtual bool activeInHierarchy() const = 0;
  // Shows or hides it and its children.
  virtual void setActive(bool active) = 0;
  // Leaving its scene at the end of this frame.
  virtual bool markedForDestroy() const = 0;
  // The element of its nearest ancestor that has one, or null when it is a top-level element.
  virtual const UiElement* uiParent() const = 0;

 protected:
  ~UiOwner() = default;
};

// How an element follows its parent (the screen, for a top-level element) along one axis when the
// parent is larger than designed: keep its distance to the start (left, top) or to the end (right,
// bottom), stay centred, or stretch with it keeping both distances.
enum class Pin : unsigned char { Centre, Start, End, Stretch };
struct Anchor {
  Pin x = Pin::Centre, y = Pin::Centre;
  bool operator==(const Anchor&) const = default;
};

struct UiElement {
  enum class Kind { Image, Label, Button, Joystick };
  explicit UiElement(Kind k) : kind(k) {}
  virtual ~UiElement() = default;
  Kind kind;
  UiRect rect;                // on the design frame
  Anchor anchor;              // from the scene file: "top left", "bottom", "fill" ...
  UiOwner* object = nullptr;  // the scene object this element sits on
};

struct Image : UiElement {
  Image() : UiElement(Kind::Image) {}
  glm::vec4 color{1.0f};
  std::string texture;  // name of a generated texture, or empty for a plain colour
  TextureId textureId = 0;
  float cornerRadius = 0;
  bool blocksPointer = false;  // a full-screen panel that swallows clicks to what lies beneath
};

struct Label : UiElement {
  Label() : UiElement(Kind::Label) {}
  std::string text;
  float fontSize = 56;
  glm::vec4 color{1.0f};
  TextAlign align = TextAlign::Centre;
};

struct Button : UiElement {
  Button() : UiElement(Kind::Button) {}
  glm::vec4 color{1.0f};
  float cornerRadius = 24;
  bool interactable = true;
  std::string text;  // an optional caption drawn on the button itself
  float fontSize = 56;
  glm::vec4 textColor{1.0f};
  std::string handlerName;        // "MainMenu.PlayGame", for the harness and error lines
  std::function<void()> onClick;  // bound by the scene loader
  bool pressed = false;           // a pointer went down on it and has not been released
  bool main = false;              // where keys and pads find the focus when the screen opens
};

// A ring with a thumb: dragging inside it gives a horizontal axis from -1 to +1.
struct Joystick : UiElement {
  Joystick() : UiElement(Kind::Joystick) {}
  float deadZone = 0.1f;  // fraction of the ring's radius that reads as 0
  bool snapX = false;     // when on, the axis is -1, 0 or +1
  glm::vec4 color{1.0f, 1.0f, 1.0f, 0.35f};
  int pointerId = -1;     // the finger that holds the thumb, -1 when free
  glm::vec2 thumb{0.0f};  // thumb offset from the ring's centre, in units of the ring's radius

  float touchAxis() const {
    float h = thumb.x;
    if (h > -deadZone && h < deadZone) return 0.0f;
    // Rescale so that the edge of the dead zone reads just above 0 rather than jumping to it.
    float sign = h < 0 ? -1.0f : 1.0f;
    float mag = (h * sign - deadZone) / (1.0f - deadZone);
    mag = mag > 1.0f ? 1.0f : mag;
    if (snapX) return sign;
    return sign * mag;
  }
};

}  // namespace kr
