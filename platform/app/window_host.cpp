// The SDL backend: a window, OpenGL drawing, mouse, touch, keyboard and gamepads.
#include <algorithm>
#include <cmath>

#include "platform/app/gl_window.h"
#include "platform/app/sdl_library.h"
#include "platform/app/session.h"
#include "platform/render/renderer.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "platform/app/web_page.h"
#endif

namespace kr {

class WindowHost : public FrameHost {
 public:
  explicit WindowHost(Session& s) : session_(s) {}

  void pollEvents(Engine& engine) override {
    Input& in = engine.input();
    // Every frame: a resized window (or a rotated phone) lays the UI out again at once.
    int w = 0, h = 0;
    session_.window_->drawableSize(w, h);
    engine.setScreenSize(w, h);
    SDL_Event e;
    while (sdl().PollEvent(&e)) handle(engine, in, e);
    const Uint8* keys = sdl().GetKeyboardState(nullptr);
    float left = (keys[SDL_SCANCODE_LEFT] || keys[SDL_SCANCODE_A]) ? 1.0f : 0.0f;
    float right = (keys[SDL_SCANCODE_RIGHT] || keys[SDL_SCANCODE_D]) ? 1.0f : 0.0f;
    in.keyAxis = right - left;
    in.padAxis = 0;
    for (SDL_GameController* pad : pads_) {
      float x = sdl().GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX) / 32767.0f;
      if (std::fabs(x) < 0.2f) x = 0;  // sticks rest a little off centre
      if (x != 0) in.padAxis = std::clamp(x, -1.0f, 1.0f);
    }
  }

  void render(Engine& engine) override {
    if (!engine.scene() || !session_.renderer_) return;
    int w = 0, h = 0;
    session_.window_->drawableSize(w, h);
    session_.renderer_->draw(session_.sceneFrame(), w, h);
    session_.window_->swap();
  }

  // The page resized the canvas (web build): SDL's window follows it so pointers map the same way.
  void resize(int w, int h) { sdl().SetWindowSize(session_.window_->window(), w, h); }

  bool closed = false;
  std::vector<SDL_GameController*> pads_;

 private:
  void pointer(Engine& engine, PointerEvent::Type type, int id, float px, float py) {
    int ww = 0, wh = 0;
    const Screen& screen = engine.screen();
    sdl().GetWindowSize(session_.window_->window(), &ww, &wh);
    // Mouse coordinates are in window points; the canvas covers the drawable in pixels.
    float sx = ww > 0 ? static_cast<float>(screen.pixelWidth()) / ww : 1.0f;
    float sy = wh > 0 ? static_cast<float>(screen.pixelHeight()) / wh : 1.0f;
    const CanvasTransform& t = screen.transform();
    engine.input().pointers.push_back({type, id, t.toCanvasX(px * sx), t.toCanvasY(py * sy)});
  }

  void handle(Engine& engine, Input& in, const SDL_Event& e) {
    int w = 0, h = 0;
    switch (e.type) {
      case SDL_QUIT:
        closed = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          in.focusLost = true;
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
      case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) in.backRequested = true;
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
        break;
      default:
        break;
    }
  }

  Session& session_;
};

#ifdef __EMSCRIPTEN__
namespace {

// The page's animation callback runs the same frame as the desktop loop below; the browser, not
// this loop, decides when the next one comes (and stops calling it while the page is hidden).
struct PageLoop {
  Session* session = nullptr;
  WindowHost* host = nullptr;
  double last = 0;
  Engine* engine = nullptr;
};

void pageFrame(void* arg) {
  auto* loop = static_cast<PageLoop*>(arg);
  double now = emscripten_get_now();
  // A hidden page gets no frames: coming back must not become one giant step.
  float dt = static_cast<float>(std::min((now - loop->last) / 1000.0, 0.1));
  loop->last = now;
  Input& in = loop->engine->input();
  in.backRequested = false;
  in.focusLost = false;
  page::beforeFrame(in);
  int w = 0, h = 0;
  // A new canvas size (a rotated phone) brings new safe-area insets with it.
  static bool first = true;
  if (page::fitCanvas(w, h) || first) {
    loop->host->resize(w, h);
    loop->engine->setSafeInsets(page::safeInsets());
    first = false;
  }
  loop->engine->frame(*loop->host, dt);
  if (loop->engine->loadFailure()) {
    std::fprintf(stderr, "kickroll: %s\n", loop->engine->loadFailure()->c_str());
    emscripten_cancel_main_loop();
    return;
  }
  page::afterFrame(*loop->session);
}

}  // namespace
#endif

int Session::runWindow() {
  std::string error;
  if (!ensureRenderer(false, error)) {
    std::fprintf(stderr, "kickroll: %s\n", error.c_str());
    return 1;
  }
  sdl().InitSubSystem(SDL_INIT_GAMECONTROLLER);
#ifdef __EMSCRIPTEN__
  // Touches drive the joystick and buttons as fingers; a synthetic mouse would press twice.
  sdl().SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  static WindowHost* pageHost = new WindowHost(*this);
  static PageLoop loop{this, pageHost, emscripten_get_now(), engine_.get()};
  page::attach(*this);
  // Never returns: the page owns the loop from here on.
  emscripten_set_main_loop_arg(pageFrame, &loop, 0, 1);
  return 0;
#endif
  WindowHost host(*this);
  Uint64 last = sdl().GetPerformanceCounter();
  const double frequency = static_cast<double>(sdl().GetPerformanceFrequency());
  int status = 0;
  while (!host.closed && !engine_->quitRequested()) {
    Uint64 now = sdl().GetPerformanceCounter();
    // A stall (a dragged window, a breakpoint) must not become one giant step.
    float dt = static_cast<float>(std::min((now - last) / frequency, 0.1));
    last = now;
    engine_->input().backRequested = false;
    engine_->input().focusLost = false;
    engine_->frame(host, dt);
    if (engine_->loadFailure()) {
      std::fprintf(stderr, "kickroll: %s\n", engine_->loadFailure()->c_str());
      status = 2;
      break;
    }
  }
  for (SDL_GameController* pad : host.pads_) sdl().GameControllerClose(pad);
  flush();
  return status;
}

}  // namespace kr
