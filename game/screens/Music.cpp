#include "game/screens/Music.h"

#include <cctype>

#include "platform/core/engine.h"

namespace kr::game {
namespace {

// A track is named by its file stem in the generated sounds folder, like a clip.
bool plainName(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
  return true;
}

}  // namespace

void Music::describe(TypeBuilder<Music>& t) {
  t.field("track", &Music::track);
  t.field("tracks", &Music::tracks);
}

std::string Music::trackFor(const std::string& scene) const {
  if (tracks.is_object()) {
    auto it = tracks.find(scene);
    if (it != tracks.end() && it->is_string()) return it->get<std::string>();
  }
  return track;
}

void Music::onActivate() {
  const std::string name = trackFor(engine().activeSceneName());
  if (name.empty()) return;  // this screen keeps whatever plays
  if (!plainName(name)) {
    engine().log().write(
        "music: \"" + name +
        "\" is not a track name (letters, digits, '-' and '_'); the music is left as it was");
    return;
  }
  engine().playMusic(name, engine().generatedFolder() + "/sounds/" + name + ".ogg");
}

}  // namespace kr::game
