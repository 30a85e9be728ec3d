// Small frames that use every program and state the game's frames use, drawn when the
// renderer starts: a software rasteriser compiles each shader variant at its first draw, which
// would otherwise land on the first frame of a level.
#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/renderer.h"

namespace kr {

namespace {

Frame sceneFrame(TextureId texture) {
  Frame f;
  f.camera.position = {0, 2, -6};
  f.camera.rotation = glm::angleAxis(glm::radians(15.0f), glm::vec3(1, 0, 0));
  // As every level has it: spheres shade only round meshes, and the flat ones near them take
  // the simple program (the shadow-receiving one is built if a scene ever asks for it).
  f.environment.sphereShadows = false;
  auto at = [](glm::vec3 p, glm::vec3 s) { return glm::scale(glm::translate(glm::mat4(1.0f), p), s); };
  const MeshKind kinds[] = {MeshKind::Cube, MeshKind::Sphere, MeshKind::Cylinder, MeshKind::Cone,
                            MeshKind::Plane};
  for (int i = 0; i < 5; ++i) {
    glm::vec3 p(float(i) - 2.0f, 0.5f, 0.0f);
    f.meshes.push_back({kinds[i], at(p, glm::vec3(0.8f)), {0.8f, 0.6f, 0.4f, 1.0f}});
    f.meshes.push_back({kinds[i], at(p + glm::vec3(0, 1, 0), glm::vec3(0.8f)), {0.4f, 0.6f, 0.8f, 0.5f}});
  }
  f.meshes.push_back({MeshKind::Cube, at({0, -0.5f, 2}, {10, 1, 10}), {1, 1, 1, 1}, texture, 4.0f});
  f.meshes.push_back({MeshKind::Plane, at({0, 0.01f, 0}, {2, 1, 2}), {1, 1, 1, 1}, texture, 1.0f});
  // Textured round meshes (the ball in its shop texture): the per-pixel program's textured build.
  f.meshes.push_back({MeshKind::Sphere, at({-1, 2.5f, 0}, glm::vec3(0.8f)), {1, 1, 1, 1}, texture, 1.0f});
  f.meshes.push_back({MeshKind::Sphere, at({1, 2.5f, 0}, glm::vec3(0.8f)), {1, 1, 1, 0.5f}, texture, 1.0f});
  // Blended textured flat meshes (the ball's soft shadow on the ground), near a sphere and away.
  f.meshes.push_back({MeshKind::Plane, at({-1, 0.02f, 0}, {1, 1, 1}), {1, 1, 1, 0.6f}, texture, 1.0f});
  f.meshes.push_back({MeshKind::Cube, at({2, 3.5f, 0}, glm::vec3(0.5f)), {1, 1, 1, 0.6f}, texture, 1.0f});
  f.meshes.push_back({MeshKind::Plane, at({40, 0.02f, 20}, {1, 1, 1}), {1, 1, 1, 0.6f}, texture, 1.0f});
  // Opaque textured flat meshes away from every sphere (the ground of most of a course): the
  // simple program's textured build, drawn opaque.
  f.meshes.push_back({MeshKind::Cube, at({8, 0.5f, 20}, glm::vec3(0.8f)), {1, 1, 1, 1}, texture, 1.0f});
  TrailDraw trail;
  trail.points = {{-1, 0.2f, -1}, {0, 0.2f, 0}, {1, 0.2f, 1}};
  f.trails.push_back(trail);
  UiDraw quad;
  quad.rect = {10, 10, 300, 120};
  quad.cornerRadius = 20;
  quad.shadowColor = {0, 0, 0, 0.3f};
  f.ui.push_back(quad);
  UiDraw image = quad;
  image.texture = texture;
  image.shadowColor = glm::vec4(0.0f);
  f.ui.push_back(image);
  UiDraw circle;
  circle.kind = UiDraw::Kind::Circle;
  circle.rect = {400, 10, 200, 200};
  circle.cornerRadius = 10;
  f.ui.push_back(circle);
  UiDraw text;
  text.kind = UiDraw::Kind::Text;
  text.rect = {10, 300, 1000, 100};
  text.text = "0123456789 Kickroll";
  text.shadowColor = {0, 0, 0, 0.4f};
  f.ui.push_back(text);
  return f;
}

}  // namespace

std::vector<Frame> warmUpFrames(TextureId texture) {
  std::vector<Frame> frames(3, sceneFrame(texture));
  // Its camera looks away from the sun, as most views do; the second one looks at it (the
  // sky's glow), the third is a screen without a camera (menus).
  frames[1].camera.rotation =
      glm::quatLookAtLH(-glm::normalize(frames[1].environment.sunDirection), glm::vec3(0, 1, 0));
  frames[2].draw3d = false;
  // Drawn once, the three leave four variants of the mesh programs (counted with llvmpipe) to the
  // first frame of a level: the driver builds those only when the same draws come again after all
  // three. So they are drawn twice.
  const std::vector<Frame> once = frames;
  frames.insert(frames.end(), once.begin(), once.end());
  return frames;
}

}  // namespace kr
