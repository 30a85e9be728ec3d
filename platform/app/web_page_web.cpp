// The C++ half of the browser page: the exports that page.js calls and the save's flush schedule.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstring>
#include <new>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string_view>

#include "platform/app/harness.h"
#include "platform/app/session.h"
#include "platform/app/web_page.h"
#include "platform/base/printable.h"
#include "platform/core/engine.h"
#include "platform/core/save_notice.h"
#include "platform/core/scene.h"
#include "platform/draw/canvas.h"
#include "platform/ui/layout.h"

extern "C" void kickroll_keep_sdl_helpers();  // platform/app/web/library.js

namespace kr::page {
namespace {

Session* g_session = nullptr;
bool g_hidden = false;
bool g_back = false;
bool g_firstFrameMarked = false;

// What the save files looked like when the page last flushed them. The store commits at the end of
// a frame; a commit grows the write-ahead log or (after a checkpoint) rewrites the database, so a
// change of size or time on either file means the frame wrote something worth flushing. The times
// come from the file system in milliseconds: stat() here keeps whole seconds only.
struct FileMark {
  double size = -1, mtime = -1;
  bool operator!=(const FileMark& o) const { return size != o.size || mtime != o.mtime; }
};
FileMark g_db, g_wal;

EM_JS(double, fileSize, (const char* path), {
  try {
    return FS.stat(UTF8ToString(path)).size;
  } catch (e) {
    return -1;
  }
});
EM_JS(double, fileTime, (const char* path), {
  try {
    return FS.stat(UTF8ToString(path)).mtime.getTime();
  } catch (e) {
    return -1;
  }
});

FileMark mark(const std::string& path) {
  return {fileSize(path.c_str()), fileTime(path.c_str())};
}

EM_JS(void, requestSaveFlush, (), { Module.kickrollSyncSave(); });
EM_JS(char*, takeStorageProblem, (), {
  var p = Module.kickrollTakeStorageProblem();
  return p ? allocateUTF8(p) : 0;
});
EM_JS(void, markReady, (), { Module.kickrollMarkReady(); });
EM_JS(double, pagePixelDensity, (), { return Module.kickrollPixelDensity(); });
EM_JS(void, markFirstFrame, (), { Module.kickrollMarkFirstFrame(); });
EM_JS(void, pageVibrate, (int milliseconds), { Module.kickrollVibrate(milliseconds); });
EM_JS(void, pageKeepAwake, (int on), { Module.kickrollKeepAwake(!!on); });

// A vibration the frame asked for (a crash, a checkpoint), unless the player turned haptics off.
void playVibration(Engine& engine) {
  int milliseconds = engine.takeVibration();
  if (milliseconds > 0 && engine.prefs().getInt("optionsHaptics", 1) != 0) pageVibrate(milliseconds);
}

// The screen stays awake while a level runs (a ball in play, not paused): a phone must not dim in
// the middle of a run that needs no touch for a while. Any other screen lets it sleep.
bool g_keptAwake = false;
void keepAwakeWhilePlaying(Engine& engine) {
  const Scene* scene = engine.scene();
  const Object* player = scene ? scene->find("Player") : nullptr;
  bool playing = player && player->body && engine.time().timeScale() > 0;
  if (playing == g_keptAwake) return;
  g_keptAwake = playing;
  pageKeepAwake(playing);
}

EM_JS(double, safeInset, (int side),
      { return Module.kickrollSafeInsets ? Module.kickrollSafeInsets()[side] : 0; });

}  // namespace

void attach(Session& session) {
  kickroll_keep_sdl_helpers();
  g_session = &session;
  markReady();
}

Session* attached() {
  return g_session;
}

double pixelDensity() {
  return pagePixelDensity();
}

void beforeFrame(Input& input) {
  if (g_hidden) input.focusLost = true;
  if (g_back) input.backRequested = true;
  g_hidden = g_back = false;
}

void afterFrame(Session& session) {
  if (char* problem = takeStorageProblem()) {
    session.log().write(problem);
    session.saveNotice().setExtra(problem);  // the menu's banner tells the player once
    free(problem);
  }
  const std::string& file = session.prefsFile();
  FileMark db = mark(file), wal = mark(file + "-wal");
  if (db != g_db || wal != g_wal) {
    g_db = db;
    g_wal = wal;
    requestSaveFlush();
  }
  playVibration(session.engine());
  keepAwakeWhilePlaying(session.engine());
  if (!g_firstFrameMarked) {
    g_firstFrameMarked = true;
    markFirstFrame();
  }
}

SafeInsets safeInsets() {
  auto side = [](int i) { return static_cast<float>(safeInset(i)); };
  return {side(0), side(1), side(2), side(3)};
}

bool fitCanvas(int& width, int& height) {
  double cssW = 0, cssH = 0;
  emscripten_get_element_css_size("#canvas", &cssW, &cssH);
  double ratio = pixelDensity();
  int w = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
  int h = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
  int cw = 0, ch = 0;
  emscripten_get_canvas_element_size("#canvas", &cw, &ch);
  width = w;
  height = h;
  if (cw == w && ch == h) return false;
  emscripten_set_canvas_element_size("#canvas", w, h);
  return true;
}

}  // namespace kr::page

using kr::page::g_session;

extern "C" {

// The page was hidden (another app, a locked phone, a closed tab): the next frame pauses a running
// level as losing focus does, and the store is made durable now, before page.js flushes it.
EMSCRIPTEN_KEEPALIVE void kickroll_page_hidden() {
  kr::page::g_hidden = true;
  if (g_session) g_session->flush();
}

// The page has its WebGL context back after losing it: every GL object is made again. 1 when the
// game draws again; 0 (said in the log) when the page must start the game again instead.
EMSCRIPTEN_KEEPALIVE int kickroll_context_restored() {
  if (!g_session) return 0;
  std::string error;
  if (g_session->rebuildGraphics(error)) return 1;
  g_session->log().write("The graphics could not be made again after the browser restored them (" + error +
                         "); the page starts the game again from its save");
  return 0;
}

// The phone's back gesture: the next frame presses the screen's back button.
EMSCRIPTEN_KEEPALIVE void kickroll_back() {
  kr::page::g_back = true;
}

// Runs harness commands, one a line, with the same protocol as `--headless --script`. Returns JSON
// {"status", "out": [lines], "err": [lines]}; the page's `kickroll.run` turns it into a promise.
EMSCRIPTEN_KEEPALIVE const char* kickroll_run_bytes(const char* text, int length);

EMSCRIPTEN_KEEPALIVE const char* kickroll_run(const char* text) {
  return kickroll_run_bytes(text, text ? static_cast<int>(std::strlen(text)) : 0);
}

// The same, for a script of `length` bytes that may hold any byte (page.js passes them so): lines
// are split and refused exactly as a native --script file's are.
EMSCRIPTEN_KEEPALIVE const char* kickroll_run_bytes(const char* text, int length) {
  static std::string result;
  nlohmann::json reply = {
      {"status", kr::kBadCommand}, {"out", nlohmann::json::array()}, {"err", nlohmann::json::array()}};
  try {
    if (!g_session) {
      reply["err"].push_back("the game has not started yet");
    } else {
      std::ostringstream out, err;
      kr::Harness harness(*g_session, out, err);
      reply["status"] = harness.runText(std::string_view(text ? text : "", text && length > 0 ? length : 0));
      for (auto [stream, key] : {std::pair{&out, "out"}, std::pair{&err, "err"}}) {
        std::istringstream lines(stream->str());
        for (std::string line; std::getline(lines, line);) reply[key].push_back(kr::repairUtf8(line));
      }
    }
    result = reply.dump();
  } catch (...) {  // out of memory (a huge script's output), never a dead page
    result = R"({"status":2,"out":[],"err":["the page could not run the script: out of memory"]})";
  }
  return result.c_str();
}

// Where a named UI element is drawn on the page, in CSS pixels: [x, y, width, height], or null when
// the loaded scene has no such element. Tests use it to touch what a player would touch.
EMSCRIPTEN_KEEPALIVE const char* kickroll_rect_of(const char* name) {
  static std::string result;
  nlohmann::json rect = nullptr;
  kr::Object* object =
      g_session && g_session->engine().scene() && name ? g_session->engine().scene()->find(name) : nullptr;
  if (object && object->ui) {
    double ratio = kr::page::pixelDensity();
    const kr::Screen& screen = g_session->engine().screen();
    const kr::CanvasTransform& t = screen.transform();
    // Where the element is laid out on this screen, as pointers hit it.
    kr::UiRect r = kr::laidOut(*object->ui, screen);
    rect = {t.toPixelX(r.x) / ratio, t.toPixelY(r.y) / ratio, r.w * t.scale / ratio, r.h * t.scale / ratio};
  }
  result = rect.dump();
  return result.c_str();
}
}
