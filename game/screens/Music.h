// Starts the scene's music when the scene starts: `track` by default, or the track that `tracks`
// gives for this scene's name ({"Russia": "snowTheme", ...}; the level rig lists every level's
// region there). The same track from one screen to the next plays on without a restart.
#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/type_registry.h"

namespace kr::game {

class Music : public Behaviour {
 public:
  static void describe(TypeBuilder<Music>& t);

  void onActivate() override;

  std::string track;
  Json tracks = Json::object();

  // The track this scene plays: its entry in `tracks`, else `track`.
  std::string trackFor(const std::string& scene) const;
};

}  // namespace kr::game
