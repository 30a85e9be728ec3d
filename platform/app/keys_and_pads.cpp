/*
 * Turns SDL key and controller events into the game's input, and builds the same events from text
 * names. handle() takes events one at a time and keeps two kinds of state: what is held now
 * (held_, pads_) and one-shot requests (focus moves, press, back, pause, pad lost). apply() merges
 * both into an Input and clears the one-shot part. The fullscreen request waits apart until
 * takeFullscreenToggle() collects it. keyEvent(), padButtonEvent() and padAxisEvent() look names
 * up in the tables here and return nothing for a name they don't know.
 */
#include "platform/app/keys_and_pads.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

namespace kr {
namespace {

// Cuts to zero without rescaling: 0.19 steers as 0, while 0.25 steers as 0.25.
constexpr float kStickDeadZone = 0.2f;  // sticks rest a little off centre
constexpr float kStickStep = 0.5f;      // a push past this moves the focus once
// The gap between the two thresholds keeps a stick trembling around 0.5 from sending a stream of
// moves.
constexpr float kStickRearm = 0.3f;     // and it must come back inside this to move again

// Compares without regard to case. The length check comes first, so the loop can index both
// strings by the same i; the casts are needed because tolower is undefined for negative char
// values.
bool sameName(const std::string& a, const char* b) {
  size_t n = std::char_traits<char>::length(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

struct KeyName {
  const char* name;
  SDL_Keycode sym;
  SDL_Scancode scancode;
};

// SDL's names of the keys the game reads, and a few more a script may press.
const std::vector<KeyName>& keyNames() {
  // Built once, on the first call, and shared by later lookups.
  static const std::vector<KeyName> names = [] {
    std::vector<KeyName> k = {
        {"Escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE},
        {"Return", SDLK_RETURN, SDL_SCANCODE_RETURN},
        {"Keypad Enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER},
        {"Space", SDLK_SPACE, SDL_SCANCODE_SPACE},
        {"Tab", SDLK_TAB, SDL_SCANCODE_TAB},
        {"Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE},
        {"AC Back", SDLK_AC_BACK, SDL_SCANCODE_AC_BACK},
        {"Up", SDLK_UP, SDL_SCANCODE_UP},
        {"Down", SDLK_DOWN, SDL_SCANCODE_DOWN},
        {"Left", SDLK_LEFT, SDL_SCANCODE_LEFT},
        {"Right", SDLK_RIGHT, SDL_SCANCODE_RIGHT},
    };
    static const char* const fNames[] = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                         "F7", "F8", "F9", "F10", "F11", "F12"};
    // SDL numbers F1 to F12 consecutively in both its keycodes and its scancodes, so adding i
    // reaches each one.
    for (int i = 0; i < 12; ++i)
      k.push_back({fNames[i], SDLK_F1 + i, static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + i)});
    static const char* const letters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                          "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
    for (int i = 0; i < 26; ++i)
      k.push_back({letters[i], SDLK_a + i, static_cast<SDL_Scancode>(SDL_SCANCODE_A + i)});
    return k;
  }();
  return names;
}

struct PadName {
  const char* name;
  int id;
};

// Names are matched in full by sameName(), so "A" finds the a button but "left" finds nothing.
const PadName kPadButtons[] = {
    {"a", SDL_CONTROLLER_BUTTON_A},
    {"b", SDL_CONTROLLER_BUTTON_B},
    {"x", SDL_CONTROLLER_BUTTON_X},
    {"y", SDL_CONTROLLER_BUTTON_Y},
    {"back", SDL_CONTROLLER_BUTTON_BACK},
    {"guide", SDL_CONTROLLER_BUTTON_GUIDE},
    {"start", SDL_CONTROLLER_BUTTON_START},
    {"leftstick", SDL_CONTROLLER_BUTTON_LEFTSTICK},
    {"rightstick", SDL_CONTROLLER_BUTTON_RIGHTSTICK},
    {"leftshoulder", SDL_CONTROLLER_BUTTON_LEFTSHOULDER},
    {"rightshoulder", SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
    {"dpup", SDL_CONTROLLER_BUTTON_DPAD_UP},
    {"dpdown", SDL_CONTROLLER_BUTTON_DPAD_DOWN},
    {"dpleft", SDL_CONTROLLER_BUTTON_DPAD_LEFT},
    {"dpright", SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
};

const PadName kPadAxes[] = {
    {"leftx", SDL_CONTROLLER_AXIS_LEFTX},
    {"lefty", SDL_CONTROLLER_AXIS_LEFTY},
    {"rightx", SDL_CONTROLLER_AXIS_RIGHTX},
    {"righty", SDL_CONTROLLER_AXIS_RIGHTY},
    {"lefttrigger", SDL_CONTROLLER_AXIS_TRIGGERLEFT},
    {"righttrigger", SDL_CONTROLLER_AXIS_TRIGGERRIGHT},
};

// A push of the stick past the step moves the focus once, until it comes back towards the centre.
void stickStep(float value, int& last, FocusMove negative, FocusMove positive, FocusInput& focus) {
  // `last` holds the direction already reported. Values 0.6, 0.4, 0.6 give one move, since 0.4 is
  // below the step but not inside the rearm range; 0.6, 0.2, 0.6 give two. A swing straight from
  // 0.6 to -0.6 moves at once, because the direction differs.
  int now = value <= -kStickStep ? -1 : value >= kStickStep ? 1 : 0;
  if (now != 0 && now != last) focus.moves.push_back(now < 0 ? negative : positive);
  if (now != 0)
    last = now;
  else if (std::fabs(value) < kStickRearm)
    last = 0;
}

}  // namespace

void KeysAndPads::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN: {
      const SDL_Keysym& k = e.key.keysym;
      // Held keys go by scancode, the place on the keyboard, so steering with A and D stays put on
      // other layouts. The switch below goes by the key's symbol instead.
      held_.insert(k.scancode);
      // Auto-repeat keeps moving the focus through arrows and Tab, but must not repeat a press,
      // back, pause or fullscreen request while the key stays down.
      const bool repeat = e.key.repeat != 0;
      const bool alt = (k.mod & KMOD_ALT) != 0;
      switch (k.sym) {
        case SDLK_UP:
          focus_.moves.push_back(FocusMove::Up);
          break;
        case SDLK_DOWN:
          focus_.moves.push_back(FocusMove::Down);
          break;
        case SDLK_LEFT:
          focus_.moves.push_back(FocusMove::Left);
          break;
        case SDLK_RIGHT:
          focus_.moves.push_back(FocusMove::Right);
          break;
        case SDLK_TAB:
          focus_.moves.push_back((k.mod & KMOD_SHIFT) ? FocusMove::Previous : FocusMove::Next);
          break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
          if (repeat) break;
          if (alt)
            fullscreen_ = true;
          else
            focus_.press = true;
          break;
        case SDLK_SPACE:
          if (!repeat) focus_.press = true;
          break;
        case SDLK_ESCAPE:
        case SDLK_BACKSPACE:
        case SDLK_AC_BACK:
          if (!repeat) back_ = true;
          break;
        case SDLK_p:
          if (!repeat) pause_ = true;
          break;
        case SDLK_F11:
          if (!repeat) fullscreen_ = true;
          break;
        default:
          break;
      }
      break;
    }
    case SDL_KEYUP:
      held_.erase(e.key.keysym.scancode);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      // The first event from a pad creates its entry.
      Pad& pad = pads_[e.cbutton.which];
      const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
          pad.left = down;
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
          pad.right = down;
          break;
        default:
          break;
      }
      // Releases matter only to the held left and right above; the requests below fire once, on
      // the way down.
      if (!down) break;
      switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A:
          focus_.press = true;
          break;
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_BACK:
          back_ = true;
          break;
        case SDL_CONTROLLER_BUTTON_START:
          pause_ = true;
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
          focus_.moves.push_back(FocusMove::Up);
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
          focus_.moves.push_back(FocusMove::Down);
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
          focus_.moves.push_back(FocusMove::Left);
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
          focus_.moves.push_back(FocusMove::Right);
          break;
        default:
          break;
      }
      break;
    }
    case SDL_CONTROLLERAXISMOTION: {
      Pad& pad = pads_[e.caxis.which];
      // The axis runs from -32768 to 32767, so the lowest value would come out just under -1
      // without the clamp.
      float v = std::clamp(e.caxis.value / 32767.0f, -1.0f, 1.0f);
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
        pad.x = v;
        stickStep(v, pad.stickX, FocusMove::Left, FocusMove::Right, focus_);
      } else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
        pad.y = v;
        // SDL's vertical axis is negative upwards, hence Up for the negative side.
        stickStep(v, pad.stickY, FocusMove::Up, FocusMove::Down, focus_);
      }
      break;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
      // Dropping the entry also drops its last stick position, which apply() would otherwise go on
      // steering with.
      pads_.erase(e.cdevice.which);
      padLost_ = true;
      break;
    default:
      break;
  }
}

void KeysAndPads::apply(Input& in) {
  auto down = [&](SDL_Scancode a, SDL_Scancode b) { return held_.count(a) || held_.count(b); };
  float left = down(SDL_SCANCODE_LEFT, SDL_SCANCODE_A) ? 1.0f : 0.0f;
  float right = down(SDL_SCANCODE_RIGHT, SDL_SCANCODE_D) ? 1.0f : 0.0f;
  // Opposite keys held together cancel out to 0.
  in.keyAxis = right - left;
  in.padAxis = 0;
  for (const auto& [id, pad] : pads_) {
    float x = std::fabs(pad.x) < kStickDeadZone ? 0.0f : pad.x;
    // With both d-pad sides down, or neither, the stick's value stands.
    if (pad.left != pad.right) x = pad.left ? -1.0f : 1.0f;  // the d-pad over the stick
    // A centred pad doesn't overwrite another's push; if several are pushed, the last one visited
    // wins.
    if (x != 0) in.padAxis = x;
  }
  // Focus moves and requests are added to what `in` already holds, whereas the two axes above are
  // overwritten.
  in.focus.moves.insert(in.focus.moves.end(), focus_.moves.begin(), focus_.moves.end());
  in.focus.press = in.focus.press || focus_.press;
  if (back_) in.backRequested = true;
  if (pause_) in.pauseRequested = true;
  if (padLost_) in.padLost = true;
  // Each request reaches one Input only. Held keys and pad positions stay, as they last until
  // their own release events.
  focus_ = {};
  back_ = pause_ = padLost_ = false;
}

// Several requests before one call count as a single toggle.
bool KeysAndPads::takeFullscreenToggle() {
  bool asked = fullscreen_;
  fullscreen_ = false;
  return asked;
}

// Lets go of everything held, for when release events may not arrive. Requests already waiting are
// kept for the next apply().
void KeysAndPads::releaseAll() {
  held_.clear();
  for (auto& [id, pad] : pads_) pad = Pad{};
}

std::optional<SDL_Event> keyEvent(const std::string& text, bool down) {
  Uint16 mod = KMOD_NONE;
  std::string rest = text;
  // Modifiers first, each followed by '+': "Alt+Return", "Shift+Tab", "Ctrl+Alt+F11".
  for (size_t plus; (plus = rest.find('+')) != std::string::npos && plus > 0 && plus + 1 < rest.size();) {
    // "Ctrl+Alt+F11" loses "Ctrl", then "Alt", and leaves "F11" to look up. A '+' at the very
    // start or end is not split off, so the lookup rejects such text.
    std::string word = rest.substr(0, plus);
    if (sameName(word, "Alt"))
      mod |= KMOD_LALT;
    else if (sameName(word, "Shift"))
      mod |= KMOD_LSHIFT;
    else if (sameName(word, "Ctrl") || sameName(word, "Control"))
      mod |= KMOD_LCTRL;
    else
      return std::nullopt;
    rest = rest.substr(plus + 1);
  }
  for (const KeyName& k : keyNames()) {
    if (!sameName(rest, k.name)) continue;
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = k.sym;
    e.key.keysym.scancode = k.scancode;
    // Modifiers travel only in this mask; no separate event is made for them. The left-hand bits
    // suffice, as handle() tests masks covering both sides.
    e.key.keysym.mod = mod;
    return e;
  }
  return std::nullopt;
}

std::optional<SDL_Event> padButtonEvent(const std::string& name, bool down) {
  for (const PadName& b : kPadButtons) {
    if (!sameName(name, b.name)) continue;
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    // Scripted buttons and axes share one id, so handle() gathers them in a single pad entry.
    e.cbutton.which = kHarnessPad;
    e.cbutton.button = static_cast<Uint8>(b.id);
    e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    return e;
  }
  return std::nullopt;
}

std::optional<SDL_Event> padAxisEvent(const std::string& name, float value) {
  // NaN needs the isfinite test, since it compares false against both bounds.
  if (!std::isfinite(value) || value < -1.0f || value > 1.0f) return std::nullopt;
  for (const PadName& a : kPadAxes) {
    if (!sameName(name, a.name)) continue;
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = kHarnessPad;
    e.caxis.axis = static_cast<Uint8>(a.id);
    // 0.5 becomes 16383.5 and rounds to 16384, which handle() reads back as slightly over 0.5, so
    // a scripted half push still counts as a step.
    e.caxis.value = static_cast<Sint16>(std::lround(value * 32767.0f));
    return e;
  }
  return std::nullopt;
}

}  // namespace kr
