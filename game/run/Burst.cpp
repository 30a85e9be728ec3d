/*
 * Simulates a fixed pool of pieces and copies each into the mesh slot of the same index.
 * Activation sizes both arrays and seeds the generator, so it has to come before an emit, which
 * does nothing on an empty pool. An emit rewrites the whole pool, cutting short pieces still in
 * flight, and raises live_; update then moves the pieces until none is left and lowers it.
 */
#include "game/run/Burst.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/engine.h"

namespace kr::game {

void Burst::describe(TypeBuilder<Burst>& t) {
  t.field("count", &Burst::count);
  t.field("colors", &Burst::colors);
  t.field("pieceSize", &Burst::pieceSize);
  t.field("area", &Burst::area);
  t.field("areaOffset", &Burst::areaOffset);
  t.field("speed", &Burst::speed);
  t.field("lift", &Burst::lift);
  t.field("bias", &Burst::bias);
  t.field("gravity", &Burst::gravity);
  t.field("drag", &Burst::drag);
  t.field("lifetime", &Burst::lifetime);
  t.field("spin", &Burst::spin);
  t.field("follow", &Burst::follow);
  t.field("seed", &Burst::seed);
  t.handler("Emit", &Burst::Emit);
}

void Burst::onActivate() {
  // The clamp also keeps a negative count from turning into a huge size in the casts below.
  count = std::clamp(count, 0, 256);
  if (colors.empty()) colors.push_back(glm::vec4(1.0f));
  state_ = static_cast<uint64_t>(seed) * 0x9E3779B97F4A7C15ull + 1;
  if (!object().mesh) object().mesh = std::make_unique<MeshPart>();
  MeshPart& mesh = *object().mesh;
  mesh.visible = false;
  SubMesh hidden;
  hidden.color.a = 0;  // alpha 0: the renderer skips it
  mesh.pieces.assign(static_cast<size_t>(count), hidden);
  // A fresh piece has age 0 and life 0, so it counts as expired and stays hidden until an emit.
  pieces_.assign(static_cast<size_t>(count), Piece{});
}

// splitmix64: the same pieces on every machine, so a crash frame looks the same in every run.
float Burst::random01() {
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // The top 24 bits fit a float exactly, so the result is at least 0 and stays below 1.
  return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
}

void Burst::Emit() {
  emitAt(follow ? follow->position() : object().position());
}

void Burst::emitAt(glm::vec3 origin) {
  if (pieces_.empty()) return;
  const glm::vec3 anchor = follow ? follow->position() : origin;
  object().setPosition(anchor);
  // Piece positions are relative to this object, which has just moved to the anchor. With nothing
  // to follow, origin and anchor cancel out and only areaOffset remains.
  const glm::vec3 from = origin - anchor + areaOffset;
  for (size_t i = 0; i < pieces_.size(); ++i) {
    Piece& p = pieces_[i];
    auto signedRandom = [this] { return random01() * 2.0f - 1.0f; };
    p.position = from + glm::vec3(signedRandom(), signedRandom(), signedRandom()) * area;
    glm::vec3 dir = glm::vec3(signedRandom(), std::fabs(signedRandom()), signedRandom()) + bias;
    // Normalising a vector of almost no length would divide by about zero, so such a piece goes
    // straight up.
    if (glm::length(dir) < 1e-3f) dir = {0, 1, 0};
    // The random factor runs from 0.5 to 1: a speed of 6 gives 3 to 6, before lift is added.
    p.velocity = glm::normalize(dir) * speed * (0.5f + 0.5f * random01()) + glm::vec3(0, lift, 0);
    glm::vec3 axis(signedRandom(), signedRandom(), signedRandom());
    p.axis = glm::length(axis) < 1e-3f ? glm::vec3(0, 1, 0) : glm::normalize(axis);
    p.age = 0;
    p.life = lifetime * (0.7f + 0.3f * random01());
    p.angle = random01() * 6.2831853f;
    p.color = colors[i % colors.size()];
  }
  live_ = true;
}

void Burst::update() {
  if (!live_ || !object().mesh) return;
  const float dt = engine().time().delta();
  if (follow) object().setPosition(follow->position());
  std::vector<SubMesh>& drawn = object().mesh->pieces;
  bool any = false;
  // Without the floor at 0, a long frame with strong drag would turn the velocity round.
  const float keep = std::max(0.0f, 1.0f - drag * dt);
  for (size_t i = 0; i < pieces_.size() && i < drawn.size(); ++i) {
    Piece& p = pieces_[i];
    SubMesh& d = drawn[i];
    if (p.age >= p.life) {
      d.color.a = 0;
      continue;
    }
    any = true;
    p.age += dt;
    p.velocity.y -= gravity * dt;
    p.velocity *= keep;
    p.position += p.velocity * dt;
    p.angle += glm::radians(spin) * dt;
    const float left = (p.life - p.age) / p.life;
    // Full size holds until a third of the life is left; at one sixth left the piece is at half
    // size.
    const float shrink = std::clamp(left * 3.0f, 0.0f, 1.0f);
    d.offset = p.position;
    d.size = pieceSize * shrink;
    d.rotation = glm::angleAxis(p.angle, p.axis);
    d.color = p.color;
    // A piece that expires in this step is hidden at once, not a frame later.
    if (p.age >= p.life) d.color.a = 0;
  }
  live_ = any;
}

int Burst::flying() const {
  int n = 0;
  for (const Piece& p : pieces_) n += p.age < p.life ? 1 : 0;
  return n;
}

}  // namespace kr::game
