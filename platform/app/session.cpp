#include "platform/app/session.h"

#include <SDL.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <filesystem>
#include <fstream>

#include "platform/ads/local_advert_service.h"
#include "platform/app/gl_window.h"
#include "platform/app/web_page.h"
#include "platform/core/load_error.h"
#include "platform/prefs/sqlite_store.h"
#include "platform/render/renderer.h"
#include "platform/render/scene_frame.h"

namespace kr {
namespace {

std::string findAssets() {
  // An installed game keeps its data in <prefix>/share/kickroll, found from where the binary is; a
  // copy may keep it beside the binary; a developer build reads the source tree.
  if (const char* base = SDL_GetBasePath()) {
    std::string folder = base;
    SDL_free(const_cast<char*>(base));
    for (std::string candidate : {folder + KICKROLL_BIN_TO_DATA "/assets", folder + "assets"})
      if (std::ifstream(candidate + "/scenes/build-list.json"))
        return std::filesystem::path(candidate).lexically_normal().string();
  }
  return KICKROLL_SOURCE_ASSETS;
}

std::string findGenerated(const std::string& assets) {
  std::string beside = assets + "/../generated";
  if (std::ifstream(beside + "/sounds/win.wav")) return beside;
  return KICKROLL_GENERATED_ASSETS;
}

bool readSettings(const std::string& file, nlohmann::ordered_json& out, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = file + ": the settings file cannot be read";
    return false;
  }
  try {
    out = nlohmann::ordered_json::parse(in);
  } catch (const nlohmann::json::exception& e) {
    error = file + ": at /: valid JSON (" + e.what() + ")";
    return false;
  }
  if (!out.is_object()) {
    error = file + ": at /: an object of settings";
    return false;
  }
  return true;
}

}  // namespace

// The headless backend: input comes from the harness, nothing is drawn unless a screenshot asks.
class HeadlessHost : public FrameHost {
 public:
  explicit HeadlessHost(Session& s) : session_(s) {}
  void pollEvents(Engine& engine) override {
    for (auto& e : session_.queuedPointers_) engine.input().pointers.push_back(e);
    session_.queuedPointers_.clear();
  }
  void render(Engine&) override {}

 private:
  Session& session_;
};

std::string defaultPrefsFile() {
#ifdef __EMSCRIPTEN__
  // The page mounts IndexedDB here and loads it before the game starts (platform/app/web/page.js).
  return std::string(page::kSaveFolder) + "/prefs.db";
#endif
  char* path = SDL_GetPrefPath("Kickroll", "Kickroll");
  if (!path) return "kickroll-prefs.db";
  std::string out = std::string(path) + "prefs.db";
  SDL_free(path);
  return out;
}

std::unique_ptr<Session> Session::open(const Options& options, const GameInstaller& game, std::string& error,
                                       bool echoLog) {
  std::unique_ptr<Session> s(new Session());
  s->options_ = options;
  s->log_.setEcho(echoLog);
  std::string assets = findAssets();
  nlohmann::ordered_json settings = nlohmann::ordered_json::object();
  std::string settingsFile = options.settingsFile.empty() ? assets + "/settings.json" : options.settingsFile;
  if (!readSettings(settingsFile, settings, error)) return nullptr;

  s->prefsFile_ = options.prefsFile.empty() ? defaultPrefsFile() : options.prefsFile;
  s->prefs_ = SqlitePreferenceStore::open(s->prefsFile_, s->log_);
  s->audio_ = options.headless ? makeSilentAudio() : makeMixerAudio(s->log_);

  BuildList buildList;
  try {
    buildList = BuildList::load(assets + "/scenes");
  } catch (const LoadError& e) {
    error = e.what();
    return nullptr;
  }
  EngineServices services{s->log_, *s->prefs_, *s->audio_, assets, findGenerated(assets), settings};
  s->engine_ = std::make_unique<Engine>(std::move(services), std::move(buildList));
  s->engine_->setScreenSize(options.width, options.height);
  if (game) game(*s->engine_);
  s->adverts_ = std::make_unique<LocalAdvertService>(
      *s->engine_, LocalAdvertSettings::read(s->engine_->settings(), s->log_));
  s->engine_->setAdverts(s->adverts_.get());
  s->engine_->setOverlay(s->adverts_.get());
  try {
    s->engine_->loadNow(options.firstScene);
  } catch (const LoadError& e) {
    error = e.what();
    return nullptr;
  }
  return s;
}

Session::~Session() {
  if (engine_) flush();
  // The scene's objects refer to the engine's services: engine first, then the rest.
  engine_.reset();
  renderer_.reset();
  window_.reset();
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
  window_ = GlWindow::open(offscreen, options_.width, options_.height, error);
  if (!window_) return false;
  renderer_ = makeGlRenderer(log_);
  if (!renderer_) {
    error = "the renderer could not start (see the log)";
    window_.reset();
    return false;
  }
  return true;
}

TextureId Session::texture(const std::string& name) {
  auto it = textures_.find(name);
  if (it != textures_.end()) return it->second;
  TextureId id = 0;
  // Textures are PNGs that our generator wrote at build time, named by their file stem.
  bool safe = !name.empty() && name.find('/') == std::string::npos && name.find("..") == std::string::npos;
  std::string file = engine_->generatedFolder() + "/textures/" + name + ".png";
  int w = 0, h = 0, channels = 0;
  unsigned char* pixels = safe ? stbi_load(file.c_str(), &w, &h, &channels, 4) : nullptr;
  if (pixels && renderer_) {
    id = renderer_->createTexture(w, h, pixels, true);
  } else {
    log_.write("The texture \"" + name + "\" could not be read from " + file +
               "; the surface is drawn plain.");
  }
  if (pixels) stbi_image_free(pixels);
  textures_[name] = id;
  return id;
}

bool Session::capture(std::vector<uint8_t>& rgb, std::string& error) {
  if (!ensureRenderer(options_.headless, error)) return false;
  if (!engine_->scene()) {
    error = "no scene is loaded";
    return false;
  }
  Frame frame =
      frameOf(*engine_->scene(), engine_->screen(), [this](const std::string& n) { return texture(n); });
  if (Overlay* overlay = engine_->overlay()) overlay->draw(frame.ui);
  rgb = renderer_->capture(frame, options_.width, options_.height);
  return true;
}

bool Session::screenshot(const std::string& file, std::string& error) {
  std::vector<uint8_t> rgb;
  if (!capture(rgb, error)) return false;
  int w = options_.width, h = options_.height;
  if (rgb.size() != static_cast<size_t>(w) * h * 3 ||
      !stbi_write_png(file.c_str(), w, h, 3, rgb.data(), w * 3)) {
    error = "the screenshot could not be written to \"" + file + "\"";
    return false;
  }
  return true;
}

int Session::lastDrawCalls() const {
  return renderer_ ? renderer_->lastDrawCalls() : 0;
}

}  // namespace kr
