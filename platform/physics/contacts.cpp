// Contacts and events: the pairs touching after a step, compared with the last step's, so that a
// pair that begins touching is reported once, after the step, never from inside Bullet.
#include <algorithm>

#include "platform/physics/world_parts.h"

namespace kr {
namespace {

// A contact point counts as touching within this distance; beyond it ground contact flickers.
constexpr btScalar kTouchDistance = 0.01f;

// A pair's key: the smaller id in the high half, so sorting keys orders pairs by (a, b).
uint64_t pairKey(BodyId a, BodyId b) {
  if (a > b) std::swap(a, b);
  return (uint64_t{a} << 32) | b;
}
BodyId keyFirst(uint64_t key) {
  return static_cast<BodyId>(key >> 32);
}
BodyId keySecond(uint64_t key) {
  return static_cast<BodyId>(key & 0xffffffffu);
}

}  // namespace

void Dispatcher::putManifoldsInOrder() {
  const int n = m_manifoldsPtr.size();
  if (n < 2) return;
  const auto key = [](const btPersistentManifold* m) {
    return pairKey(static_cast<const Body*>(m->getBody0()->getUserPointer())->id,
                   static_cast<const Body*>(m->getBody1()->getUserPointer())->id);
  };
  // Stable: a pair's two manifolds (a predictive one from CCD beside the ordinary one) keep theirs.
  std::stable_sort(
      &m_manifoldsPtr[0], &m_manifoldsPtr[0] + n,
      [&](const btPersistentManifold* x, const btPersistentManifold* y) { return key(x) < key(y); });
  for (int i = 0; i < n; ++i) m_manifoldsPtr[i]->m_index1a = i;
}

void PhysicsWorld::Impl::collectEvents() {
  scratch.clear();
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    bool touching = false;
    for (int p = 0; p < points && !touching; ++p)
      touching = m->getContactPoint(p).getDistance() <= kTouchDistance;
    if (!touching) continue;
    auto* a = static_cast<Body*>(m->getBody0()->getUserPointer());
    auto* b = static_cast<Body*>(m->getBody1()->getUserPointer());
    if (a == nullptr || b == nullptr || a == b) continue;
    if (a->trigger && b->trigger) continue;
    if (a->kind == BodyKind::Static && b->kind == BodyKind::Static) continue;
    if (a->id > b->id) std::swap(a, b);
    scratch.push_back({pairKey(a->id, b->id), a, b});
  }
  // A pair can have two manifolds (a predictive one from CCD beside the ordinary one).
  std::sort(scratch.begin(), scratch.end(), [](const Touch& x, const Touch& y) { return x.key < y.key; });
  scratch.erase(std::unique(scratch.begin(), scratch.end(),
                            [](const Touch& x, const Touch& y) { return x.key == y.key; }),
                scratch.end());

  begun.clear();
  begunKeys.clear();
  nextKeys.clear();
  auto old = touchingKeys.begin();
  for (const Touch& t : scratch) {
    nextKeys.push_back(t.key);
    while (old != touchingKeys.end() && *old < t.key) ++old;
    if (old != touchingKeys.end() && *old == t.key) continue;
    begun.push_back({t.a->user, t.b->user, t.a->trigger || t.b->trigger});
    begunKeys.push_back(t.key);
  }
  touchingKeys.swap(nextKeys);
}

void PhysicsWorld::Impl::dropPairsOf(BodyId id) {
  auto involves = [id](uint64_t key) { return keyFirst(key) == id || keySecond(key) == id; };
  std::erase_if(touchingKeys, involves);
  size_t out = 0;
  for (size_t i = 0; i < begunKeys.size(); ++i) {
    if (involves(begunKeys[i])) continue;
    begunKeys[out] = begunKeys[i];
    begun[out] = begun[i];
    ++out;
  }
  begunKeys.resize(out);
  begun.resize(out);
}

const std::vector<PairEvent>& PhysicsWorld::begun() const {
  return impl_->begun;
}

}  // namespace kr
