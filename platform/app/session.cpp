#include "platform/app/session.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/ads/local_advert_service.h"
#include "platform/app/gl_window.h"
#include "platform/app/host_platform.h"
#include "platform/app/sdl_library.h"
#include "platform/app/settings.h"
#include "platform/app/texture_file.h"
#include "platform/app/window_host.h"
#include "platform/base/printable.h"
#include "platform/core/load_error.h"
#include "platform/core/save_notice.h"
#include "platform/prefs/sqlite_store.h"
#include "platform/render/renderer.h"
#include "platform/render/scene_frame.h"

namespace kr {
namespace {

// A probe that never opens the file: a FIFO at the path must not hang the search.
bool isRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The window's keys in the save, beside the game's options.
constexpr const char* kFullscreenKey = "optionsFullscreen";
constexpr const char* kWindowXKey = "windowX";
constexpr const char* kWindowYKey = "windowY";
constexpr const char* kWindowWidthKey = "windowWidth";
constexpr const char* kWindowHeightKey = "windowHeight";

std::string findAssets() {
  // An installed game keeps its data in <prefix>/share/kickroll, found from where the binary is; a
  // copy may keep it beside the binary; a binary in a build folder reads the source tree's, found
  // from its own place (no build path is compiled in).
  if (std::string folder = binaryFolder(); !folder.empty()) {
    for (std::string candidate : {folder + KICKROLL_BIN_TO_DATA "/assets", folder + "assets",
                                  folder + KICKROLL_BIN_TO_SOURCE "/assets"})
      if (isRegularFile(candidate + "/scenes/build-list.json"))
        return std::filesystem::path(candidate).lexically_normal().string();
  }
  return "assets";
}

// Beside the assets when installed; a build folder keeps them beside its binaries.
std::string findGenerated(const std::string& assets) {
  std::string beside = assets + "/../generated";
  if (isRegularFile(beside + "/sounds/win.wav")) return beside;
  return binaryFolder() + "generated";
}

}  // namespace

// The headless backend: input comes from the harness, nothing is drawn unless a screenshot asks.
class HeadlessHost : public FrameHost {
 public:
  explicit HeadlessHost(Session& s) : session_(s) {}
  void pollEvents(Engine& engine) override {
    for (auto& e : session_.queuedPointers_) engine.input().pointers.push_back(e);
    session_.queuedPointers_.clear();
    session_.applyKeys(engine.input());
  }
  void render(Engine&) override {}

 private:
  Session& session_;
};

std::unique_ptr<Session> Session::open(const Options& options, const GameInstaller& game, std::string& error,
                                       bool echoLog, bool* windowFailed) {
  std::unique_ptr<Session> s(new Session());
  s->options_ = options;
  s->log_.setEcho(echoLog);
  std::string assets = options.assetsFolder.empty() ? findAssets() : options.assetsFolder;
  nlohmann::ordered_json settings = nlohmann::ordered_json::object();
  std::string settingsFile = options.settingsFile.empty() ? assets + "/settings.json" : options.settingsFile;
  std::vector<std::string> warnings;
  if (!readSettings(settingsFile, settings, error, warnings)) return nullptr;
  // Warnings about the player's own files reach standard error in every mode, headless too.
  for (const std::string& w : warnings) s->log_.warn(w);

  s->generatedFolder_ = findGenerated(assets);
  s->prefsFile_ = options.prefsFile;
  if (s->prefsFile_.empty()) {
    std::string note;
    s->prefsFile_ = defaultPrefsFile(note);
    if (!note.empty()) s->log_.warn(printable(note));
  }
  s->prefs_ = SqlitePreferenceStore::open(s->prefsFile_, s->log_);
  s->fullscreen_ = s->prefs_->getInt(kFullscreenKey, 0) != 0;
  // The window before the sound: with no display the game stops with its one line, before the
  // sound system has anything to say about a machine with no sound card either.
  if (!options.headless && !s->ensureRenderer(false, error)) {
    if (windowFailed) *windowFailed = true;
    return nullptr;
  }
  s->audio_ = options.headless ? makeSilentAudio() : makeMixerAudio(s->log_);

  BuildList buildList;
  try {
    buildList = BuildList::load(assets + "/scenes");
  } catch (const LoadError& e) {
    error = e.what();
    return nullptr;
  }
  EngineServices services{
      s->log_, *s->prefs_,          *s->audio_,
      assets,  s->generatedFolder_, std::make_shared<const nlohmann::ordered_json>(std::move(settings))};
  s->engine_ = std::make_unique<Engine>(std::move(services), std::move(buildList));
  s->engine_->setScreenSize(options.width, options.height);
  s->engine_->setCanQuit(hostCanQuit());
  if (game) game(*s->engine_);
  s->adverts_ = std::make_unique<LocalAdvertService>(
      *s->engine_, LocalAdvertSettings::read(s->engine_->settings(), s->log_));
  s->engine_->setAdverts(s->adverts_.get());
  s->saveNotice_ = std::make_unique<SaveNotice>(*s->engine_, s->adverts_.get());
  s->engine_->setOverlay(s->saveNotice_.get());
  s->engine_->setDisplay(s.get());
  try {
    s->engine_->loadNow(options.firstScene);
  } catch (const LoadError& e) {
    error = e.what();
    return nullptr;
  }
  return s;
}

Session::~Session() {
  // Committed now; the store's last checkpoint, when it closes, makes it durable.
  closeWindowFrames();  // a harness that ran the window's frames and stopped: its place is kept
  if (engine_) prefs_->commit();
  // The scene's objects refer to the engine's services: engine first, then the rest.
  engine_.reset();
  renderer_.reset();
  window_.reset();
}

void Session::setFullscreen(bool on) {
  if (on == fullscreen_) return;
  fullscreen_ = on;
  prefs_->setInt(kFullscreenKey, on ? 1 : 0);
  if (window_ && !options_.headless) window_->setFullscreen(on);
}

bool Session::fullscreenAvailable() const {
  return fullscreenByTheGame();
}

bool Session::prefersReducedMotion() const {
  return systemPrefersReducedMotion();
}

void Session::rumble(float strength, float seconds) {
  if (!pads_) return;
  const Uint16 level = static_cast<Uint16>(std::clamp(strength, 0.0f, 1.0f) * 65535.0f);
  const Uint32 ms = static_cast<Uint32>(std::clamp(seconds, 0.0f, 2.0f) * 1000.0f);
  // A pad without a motor says no, and the game plays on.
  for (SDL_GameController* pad : *pads_) sdl().GameControllerRumble(pad, level, level, ms);
}

void Session::applyKeys(Input& in) {
  keys_.apply(in);
  if (keys_.takeFullscreenToggle()) setFullscreen(!fullscreen_);
}

void Session::rememberWindowPlace() {
  if (!window_ || options_.headless) return;
  WindowPlace p = window_->place();
  if (!p.known()) return;
  prefs_->setInt(kWindowXKey, p.x);
  prefs_->setInt(kWindowYKey, p.y);
  prefs_->setInt(kWindowWidthKey, p.width);
  prefs_->setInt(kWindowHeightKey, p.height);
}

void Session::flush() {
  prefs_->commit();
  prefs_->checkpoint();
}

void Session::runFrame() {
  HeadlessHost host(*this);
  engine_->frame(host, frameDelta);
}

bool Session::ensureRenderer(bool offscreen, std::string& error) {
  if (renderer_) return true;
  // Offscreen, every picture goes to the renderer's own target at the session's size: the hidden
  // window only carries the context, so it is the smallest there is (its buffers cost memory).
  WindowPlace kept{prefs_->getInt(kWindowXKey, 0), prefs_->getInt(kWindowYKey, 0),
                   std::clamp(prefs_->getInt(kWindowWidthKey, 0), 0, 16384),
                   std::clamp(prefs_->getInt(kWindowHeightKey, 0), 0, 16384)};
  window_ = GlWindow::open(offscreen, offscreen ? 1 : options_.width, offscreen ? 1 : options_.height, error,
                           options_.sizeGiven, kept, !offscreen && fullscreen_);
  if (!window_) return false;
  if (!offscreen) setWindowIcon();
  renderer_ = makeGlRenderer(log_);
  if (!renderer_) {
    error = "the renderer could not start (see the log)";
    window_.reset();
    return false;
  }
  // Shaders are compiled on the menu, not on a level's first frame: one small frame with each of
  // them, into the target the game's frames use (the offscreen one, or the window's back buffer,
  // which the first real frame draws over).
  const uint8_t grey[4 * 4 * 4] = {200, 200, 200, 255, 180, 180, 180, 255, 200, 200, 200, 255, 180,
                                   180, 180, 255, 180, 180, 180, 255, 200, 200, 200, 255, 180, 180,
                                   180, 255, 200, 200, 200, 255, 200, 200, 200, 255, 180, 180, 180,
                                   255, 200, 200, 200, 255, 180, 180, 180, 255, 180, 180, 180, 255,
                                   200, 200, 200, 255, 180, 180, 180, 255, 200, 200, 200, 255};
  const std::vector<Frame> warmFrames = warmUpFrames(renderer_->createTexture(4, 4, grey, true));
  for (const Frame& warm : warmFrames) {
    if (offscreen)
      renderer_->drawOffscreen(warm, 64, 64);
    else
      renderer_->draw(warm, 64, 64);
  }
  // And the first view at a lower scale (its target is made and checked here once), so the frame
  // dynamic resolution first lowers neither compiles nor waits.
  renderer_->setViewScale(0.5f);
  if (offscreen)
    renderer_->drawOffscreen(warmFrames.front(), 64, 64);
  else
    renderer_->draw(warmFrames.front(), 64, 64);
  renderer_->setViewScale(1.0f);
  return true;
}

void Session::setWindowIcon() {
  // The painted icon among the generated textures; a window without it keeps SDL's own.
  DecodedTexture icon = DecodedTexture::named("icon", generatedFolder_);
  icon.decode();
  if (icon.pixels) {
    window_->setIcon(icon.pixels, icon.width, icon.height);
    stbi_image_free(icon.pixels);
  }
}

TextureId Session::texture(const std::string& name) {
  auto it = textures_.find(name);
  if (it != textures_.end()) return it->second;
  DecodedTexture d = DecodedTexture::named(name, engine_->generatedFolder());
  d.decode();
  TextureId id = 0;
  if (d.pixels && renderer_) {
    id = renderer_->createTexture(d.width, d.height, d.pixels, true);
  } else {
    log_.write("The texture \"" + name + "\" could not be read from " + d.file +
               (d.why.empty() ? "" : " (the file " + d.why + ")") + "; the surface is drawn plain.");
  }
  if (d.pixels) stbi_image_free(d.pixels);
  textures_[name] = id;
  return id;
}

void Session::preloadTextures() {
  const Scene* scene = engine_->scene();
  if (!renderer_ || !scene || (scene == preloadedScene_ && scene->version() == preloadedVersion_)) return;
  preloadedScene_ = scene;
  preloadedVersion_ = scene->version();
  std::vector<DecodedTexture> files;
  auto want = [&](const std::string& name) {
    if (name.empty() || textures_.count(name)) return;
    for (const DecodedTexture& f : files)
      if (f.name == name) return;
    files.push_back(DecodedTexture::named(name, engine_->generatedFolder()));
  };
  for (const auto& o : scene->objects()) {
    if (!o->activeInHierarchy()) continue;  // as drawing: what is switched off may never show
    if (o->mesh) want(o->mesh->texture);
    if (o->ui && o->ui->kind == UiElement::Kind::Image) want(static_cast<const Image&>(*o->ui).texture);
  }
  if (files.size() < 2) return;  // one file gains nothing from a thread: the frame reads it
  decodeSideBySide(files);
  // Made into textures here, on the thread that owns the context; one that failed is left to
  // texture(), which tries once more and says so in the log.
  for (DecodedTexture& f : files) {
    if (!f.pixels) continue;
    textures_[f.name] = renderer_->createTexture(f.width, f.height, f.pixels, true, f.below);
    stbi_image_free(f.pixels);
  }
}

bool Session::readyToDrawOffscreen(std::string& error) {
  if (!ensureRenderer(options_.headless, error)) return false;
  if (!engine_->scene()) {
    error = "no scene is loaded";
    return false;
  }
  return true;
}

Frame Session::sceneFrame() {
  preloadTextures();
  Frame frame = frameOf(
      *engine_->scene(), engine_->screen(), [this](const std::string& n) { return texture(n); },
      FrameOptions{cullDrawing});
  if (Overlay* overlay = engine_->overlay()) overlay->draw(frame.ui);
  return frame;
}

bool Session::capture(std::vector<uint8_t>& rgb, std::string& error) {
  if (!readyToDrawOffscreen(error)) return false;
  rgb = renderer_->capture(sceneFrame(), options_.width, options_.height);
  return true;
}

bool Session::drawOffscreen(int& drawCalls, std::string& error) {
  if (!readyToDrawOffscreen(error)) return false;
  if (!renderer_->drawOffscreen(sceneFrame(), options_.width, options_.height)) {
    error = "the offscreen target could not be made at " + std::to_string(options_.width) + "x" +
            std::to_string(options_.height);
    return false;
  }
  drawCalls = renderer_->lastDrawCalls();
  return true;
}

bool Session::screenshot(const std::string& file, std::string& error) {
  std::vector<uint8_t> rgb;
  if (!capture(rgb, error)) return false;
  int w = options_.width, h = options_.height;
  std::string png;
  auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
  };
  if (rgb.size() != static_cast<size_t>(w) * h * 3 ||
      !stbi_write_png_to_func(append, &png, w, h, 3, rgb.data(), w * 3)) {
    error = "the screenshot could not be encoded";
    return false;
  }
  // Written and closed by hand: a full disk or a folder shows at fwrite or fclose, and is an error.
  std::FILE* out = std::fopen(file.c_str(), "wb");
  bool written = out && std::fwrite(png.data(), 1, png.size(), out) == png.size();
  if (out && std::fclose(out) != 0) written = false;
  if (!written) {
    error = "the screenshot could not be written to \"" + file + "\" (" + std::strerror(errno) + ")";
    return false;
  }
  return true;
}

int Session::lastDrawCalls() const {
  return renderer_ ? renderer_->lastDrawCalls() : 0;
}

}  // namespace kr
