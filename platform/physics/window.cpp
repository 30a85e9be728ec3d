// The window: bodies come into Bullet as a dynamic body comes near and go behind it.
#include "platform/physics/window.h"

#include <algorithm>

namespace kr {

// Decides which registered bodies Bullet should hold, by testing their stored boxes against a box
// round each sight. add() and remove() keep the entries, with narrow ones sorted by low z so that
// look() scans only a stretch of them. An entry's `in` flag lives in the narrow or wide list while
// inside_ holds copies of those in, so both must change together. look() reports only the changes;
// the caller carries them out.
bool Window::Box::meets(const btVector3& lo, const btVector3& hi, btScalar grow) const {
  return lo.x() <= max.x() + grow && hi.x() >= min.x() - grow && lo.y() <= max.y() + grow &&
         hi.y() >= min.y() - grow && lo.z() <= max.z() + grow && hi.z() >= min.z() - grow;
}

void Window::add(Body* body, const btVector3& min, const btVector3& max, bool in) {
  const Entry e{min, max, body, in};
  if (max.z() - min.z() > kWide) {
    wide_.push_back(e);
  } else {
    // Never shrinks on removal: it need only be an upper bound for the scan in look().
    narrowSpan_ = std::max(narrowSpan_, max.z() - min.z());
    narrow_.insert(std::upper_bound(narrow_.begin(), narrow_.end(), min.z(),
                                    [](btScalar z, const Entry& x) { return z < x.min.z(); }),
                   e);
  }
  // A body already in Bullet is listed here too, or look() could never send it out.
  if (in) inside_.push_back(e);
  seen_ = false;
}

void Window::remove(Body* body) {
  const auto is = [body](const Entry& e) { return e.body == body; };
  std::erase_if(narrow_, is);  // keeps the order
  std::erase_if(wide_, is);
  std::erase_if(inside_, is);
  seen_ = false;
}

void Window::markOut(const Entry& e) {
  if (e.max.z() - e.min.z() > kWide) {
    for (Entry& x : wide_)
      if (x.body == e.body) x.in = false;
    return;
  }
  // Several entries may share a low z, so the search finds the first and walks on to the right
  // body.
  auto at = std::lower_bound(narrow_.begin(), narrow_.end(), e.min.z(),
                             [](const Entry& x, btScalar z) { return x.min.z() < z; });
  while (at != narrow_.end() && at->body != e.body) ++at;
  if (at != narrow_.end()) at->in = false;
}

bool Window::stillSeen(const std::vector<Sight>& sights) const {
  if (!seen_ || sights.size() != seenFrom_.size()) return false;
  for (size_t i = 0; i < sights.size(); ++i) {
    const btVector3 d = (sights[i].at - seenFrom_[i].at).absolute();
    // A side of the box shifts by at most the centre's move plus the change of reach: 1 along x
    // and 0.5 more reach make 1.5. Below kLeeway, the margin look() took bodies in with, nothing
    // unseen can have come into the box.
    const btScalar moved = std::max({d.x(), d.y(), d.z()}) + btFabs(sights[i].reach - seenFrom_[i].reach);
    if (!(moved < kLeeway)) return false;
  }
  return true;
}

void Window::look(const std::vector<Sight>& sights, std::vector<Body*>& entering,
                  std::vector<Body*>& leaving) {
  entering.clear();
  leaving.clear();
  if (stillSeen(sights)) return;
  seen_ = true;
  seenFrom_ = sights;
  // What Bullet must see: a box round each dynamic body.
  boxes_.clear();
  for (const Sight& s : sights) {
    const btVector3 r(s.reach, s.reach, s.reach);
    boxes_.push_back({s.at - r, s.at + r});
  }
  const auto seen = [&](const Entry& e, btScalar grow) {
    for (const Box& b : boxes_)
      if (b.meets(e.min, e.max, grow)) return true;
    return false;
  };
  // Those that go first, so the entries that come in are not looked at twice.
  size_t kept = 0;
  for (const Entry& e : inside_) {
    // Leaving needs a wider gap than entering, so a body at the border doesn't flip in and out.
    if (seen(e, kLeeway + kHysteresis)) {
      inside_[kept++] = e;
      continue;
    }
    leaving.push_back(e.body);
    markOut(e);
  }
  inside_.resize(kept);
  const auto take = [&](Entry& e) {
    // The flag also keeps a body met by two overlapping boxes from entering twice.
    if (e.in || !seen(e, kLeeway)) return;
    e.in = true;
    inside_.push_back(e);
    entering.push_back(e.body);
  };
  for (const Box& b : boxes_) {
    // With a span of 10, a leeway of 2 and a box from z 50, the scan starts at 38: an entry
    // starting lower ends before 48, out of reach.
    auto from = std::lower_bound(narrow_.begin(), narrow_.end(), b.min.z() - kLeeway - narrowSpan_,
                                 [](const Entry& x, btScalar z) { return x.min.z() < z; });
    for (; from != narrow_.end() && from->min.z() <= b.max.z() + kLeeway; ++from) take(*from);
  }
  for (Entry& e : wide_) take(e);
}

}  // namespace kr
