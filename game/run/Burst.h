// A burst of small pieces (the sparks of a crash, the finish's confetti): a fixed pool of pieces
// drawn as the pieces of this object's mesh, so they go to the renderer in the cube batch with no
// object or behaviour per piece. They fly on game time, so a pause holds them in the air.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/type_registry.h"

namespace kr::game {

class Burst : public Behaviour {
 public:
  static void describe(TypeBuilder<Burst>& t);

  void onActivate() override;
  void update() override;
  // Throws every piece from a random point of the emission box around `origin`.
  void emitAt(glm::vec3 origin);
  void Emit();  // from the followed object's position, or this object's own
  // Pieces still flying (tests and diagnostics).
  int flying() const;

  int count = 40;
  std::vector<glm::vec4> colors{{1, 1, 1, 1}};
  glm::vec3 pieceSize{0.14f, 0.14f, 0.14f};
  glm::vec3 area{0, 0, 0};        // half extents of the box the pieces start in
  glm::vec3 areaOffset{0, 0, 0};  // the box's centre from the origin
  float speed = 6.0f;             // how fast each piece leaves (random direction, upper half)
  float lift = 3.0f;              // added upward speed
  glm::vec3 bias{0, 0, 0};        // leans the random directions this way (sparks fly back at the view)
  float gravity = 14.0f;
  float drag = 0.0f;         // share of the speed lost per second (confetti flutters down)
  float lifetime = 0.8f;     // seconds of game time; a piece shrinks away over its last third
  float spin = 540.0f;       // degrees per second about each piece's own axis
  Object* follow = nullptr;  // the pieces fly relative to this object (confetti around the ball)
  int seed = 1;

 private:
  struct Piece {
    glm::vec3 position{0}, velocity{0}, axis{0, 1, 0};
    float age = 0, life = 0, angle = 0;
    glm::vec4 color{1};
  };
  float random01();
  std::vector<Piece> pieces_;
  uint64_t state_ = 0;
  bool live_ = false;
};

}  // namespace kr::game
