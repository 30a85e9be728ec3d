// The SDL backend: a window, OpenGL drawing, mouse, touch, keyboard and gamepads. The frames are
// driven by the desktop's own loop (window_host_desktop.cpp) or the page's animation callback
// (window_host_web.cpp).
#pragma once
#include <SDL.h>

#include <vector>

#include "platform/core/engine.h"

namespace kr {

class Session;

class WindowHost : public FrameHost {
 public:
  explicit WindowHost(Session& s) : session_(s) {}

  void pollEvents(Engine& engine) override;
  void render(Engine& engine) override;
  // The page resized the canvas (web build): SDL's window follows it so pointers map the same way.
  void resize(int w, int h);

  bool closed = false;
  std::vector<SDL_GameController*> pads_;

 private:
  void pointer(Engine& engine, PointerEvent::Type type, int id, float px, float py);
  void handle(Engine& engine, Input& in, const SDL_Event& e);

  Session& session_;
};

}  // namespace kr
