#include "platform/app/window_host.h"

#include <algorithm>
#include <cmath>

#include "platform/app/gl_window.h"
#include "platform/app/sdl_library.h"
#include "platform/app/session.h"
#include "platform/render/renderer.h"

namespace kr {

void WindowHost::pollEvents(Engine& engine) {
  Input& in = engine.input();
  // Every frame: a resized window (or a rotated phone) lays the UI out again at once.
  int w = 0, h = 0;
  session_.window_->drawableSize(w, h);
  engine.setScreenSize(w, h);
  SDL_Event e;
  while (sdl().PollEvent(&e)) handle(engine, in, e);
  session_.applyKeys(in);
}

void WindowHost::render(Engine& engine) {
  if (!engine.scene() || !session_.renderer_) return;
  session_.presentToWindow();
}

void WindowHost::resize(int w, int h) {
  sdl().SetWindowSize(session_.window_->window(), w, h);
}

void WindowHost::pointer(Engine& engine, PointerEvent::Type type, int id, float px, float py) {
  int ww = 0, wh = 0;
  const Screen& screen = engine.screen();
  sdl().GetWindowSize(session_.window_->window(), &ww, &wh);
  // Mouse coordinates are in window points; the canvas covers the drawable in pixels.
  float sx = ww > 0 ? static_cast<float>(screen.pixelWidth()) / ww : 1.0f;
  float sy = wh > 0 ? static_cast<float>(screen.pixelHeight()) / wh : 1.0f;
  const CanvasTransform& t = screen.transform();
  engine.input().pointers.push_back({type, id, t.toCanvasX(px * sx), t.toCanvasY(py * sy)});
}

void WindowHost::handle(Engine& engine, Input& in, const SDL_Event& e) {
  int w = 0, h = 0;
  switch (e.type) {
    case SDL_QUIT:
      closed = true;
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        in.focusLost = true;
        session_.releaseKeys();  // their key-up goes to the window that has the keyboard now
        session_.flush();
      }
      break;
    // Touches also arrive as synthetic mouse events; those are dropped so a finger counts once.
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        pointer(engine, PointerEvent::Type::Down, 0, e.button.x, e.button.y);
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        pointer(engine, PointerEvent::Type::Up, 0, e.button.x, e.button.y);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID)
        pointer(engine, PointerEvent::Type::Move, 0, e.motion.x, e.motion.y);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      sdl().GetWindowSize(session_.window_->window(), &w, &h);
      auto type = e.type == SDL_FINGERDOWN ? PointerEvent::Type::Down
                  : e.type == SDL_FINGERUP ? PointerEvent::Type::Up
                                           : PointerEvent::Type::Move;
      // Finger ids start at 1 so they never collide with the mouse's 0.
      pointer(engine, type, 1 + static_cast<int>(e.tfinger.fingerId & 0xffff), e.tfinger.x * w,
              e.tfinger.y * h);
      break;
    }
    // Keys and pads go the way the harness's go: what they mean is read in one place.
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
      session_.pushEvent(e);
      break;
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* pad = sdl().GameControllerOpen(e.cdevice.which)) pads_.push_back(pad);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      for (size_t i = 0; i < pads_.size(); ++i)
        if (sdl().JoystickInstanceID(sdl().GameControllerGetJoystick(pads_[i])) == e.cdevice.which) {
          sdl().GameControllerClose(pads_[i]);
          pads_.erase(pads_.begin() + static_cast<long>(i));
          break;
        }
      session_.pushEvent(e);  // a pad lost in a level pauses it
      break;
    default:
      break;
  }
}

int Session::runWindow() {
  std::string error;
  if (!ensureRenderer(false, error)) {
    std::fprintf(stderr, "kickroll: %s\n", error.c_str());
    return 1;
  }
  return runFrames();
}

}  // namespace kr
