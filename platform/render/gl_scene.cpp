// GlRenderer's 3D passes: sky backdrop, instanced lit meshes (opaque, then blended), trails.
#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>

#include "platform/render/gl_renderer.h"
#include "platform/render/shaders.h"

namespace kr::render {
namespace {

// One NaN or infinite component discards the whole colour for the fallback. Finite components are
// clamped one by one, so (5, -1, 0.5) becomes (4, 0, 0.5) and brightness above one survives.
glm::vec3 safeColor(const glm::vec3& c, const glm::vec3& fallback) {
  return isFinite(c) ? glm::clamp(c, glm::vec3(0.0f), glm::vec3(4.0f)) : fallback;
}

// Unit vector towards the sun (the opposite of the direction its light travels).
glm::vec3 towardsSun(const Environment& env) {
  glm::vec3 d = env.sunDirection;
  // A non-finite direction is given length zero, so it takes the same default as a zero vector and
  // the division never sees it.
  float len = isFinite(d) ? glm::length(d) : 0.0f;
  return len > 1e-6f ? -d / len : glm::normalize(glm::vec3(0.4f, 1.0f, -0.5f));
}

}  // namespace

// The program that owns these locations must already be current, since glUniform writes to the
// bound program. Fog takes the sky's horizon colour, so distant geometry fades into the backdrop.
void GlRenderer::setFogUniforms(GLint color, GLint fog, const Environment& env) {
  glm::vec3 horizon = safeColor(env.skyHorizon, Environment{}.skyHorizon);
  float start = std::isfinite(env.fogStart) ? env.fogStart : 120.0f;
  float end = std::isfinite(env.fogEnd) ? env.fogEnd : 400.0f;
  // An end at or before the start is moved just past it: 120 and 100 become 120 and about 120.001,
  // close to a hard edge.
  if (end <= start + 1e-3f) end = start + 1e-3f;
  glUniform3fv(color, 1, glm::value_ptr(horizon));
  // The second component is the reciprocal of the fog's length: 120 to 400 sends 1/280, about
  // 0.0036.
  glUniform2f(fog, start, 1.0f / (end - start));
}

void GlRenderer::drawSky(const Frame& frame, const CameraMatrices* camera) {
  const Environment& env = frame.environment;
  Environment defaults;
  // With a 3D view the sky fills only what the opaque meshes left at the cleared depth (1.0).
  if (camera) {
    glEnable(GL_DEPTH_TEST);
    // LEQUAL lets the sky pass where its depth equals the cleared 1.0; LESS would reject it there.
    glDepthFunc(GL_LEQUAL);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glm::vec3 sun = towardsSun(env), sunColor = safeColor(env.sunColor, defaults.sunColor);
  // No camera picks the plain gradient (1). With one, the sun variant (0) is used only when its
  // glow may reach the view, otherwise the variant without sun (2).
  const SkyUniforms& k = u_.sky[!camera ? 1 : sunGlowMayShow(*camera, sun) ? 0 : 2];
  glUseProgram(k.program);
  glm::vec3 forward(0, 0, 1), right(1, 0, 0), up(0, 1, 0);
  if (camera) {
    forward = camera->forward;
    // Scaled to the view's half width and half height at distance one: a half-angle tangent of 0.5
    // and an aspect of 2 give factors of 1 for right and 0.5 for up.
    right = camera->right * camera->tanHalfFovY * camera->aspect;
    up = camera->up * camera->tanHalfFovY;
  }
  glUniform3fv(k.forward, 1, glm::value_ptr(forward));
  glUniform3fv(k.right, 1, glm::value_ptr(right));
  glUniform3fv(k.up, 1, glm::value_ptr(up));
  glm::vec3 top = safeColor(env.skyTop, defaults.skyTop),
            horizon = safeColor(env.skyHorizon, defaults.skyHorizon);
  glUniform3fv(k.top, 1, glm::value_ptr(top));
  glUniform3fv(k.horizon, 1, glm::value_ptr(horizon));
  // A variant lacking one of these uniforms has location -1, which GL silently ignores, so one
  // upload path serves all three programs.
  glUniform3fv(k.sun, 1, glm::value_ptr(sun));
  glUniform3fv(k.sunColor, 1, glm::value_ptr(sunColor));
  // The core profile refuses to draw without a bound vertex array, even when no attributes are
  // needed.
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  countDraw();
}

// Must run before drawMeshes in each frame: it fills batches_, occluders_ and the instance buffer,
// which the opaque and the transparent pass both read.
void GlRenderer::prepareMeshes(const Frame& frame, const CameraMatrices& camera) {
  Frustum frustum = frustumOf(camera.viewProjection);
  CullView view;
  view.position = camera.position;
  view.forward = camera.forward;
  view.frustum = &frustum;
  // Past the fog's end a mesh is all horizon colour: leave it out.
  const Environment& env = frame.environment;
  // With unusable fog distances, such as a start of 400 and an end of 120, CullView's own default
  // limit stays in place.
  if (std::isfinite(env.fogEnd) && std::isfinite(env.fogStart) && env.fogEnd > env.fogStart && env.fogEnd > 0)
    view.maxDistance = env.fogEnd;
  // Pixels covered by one unit at distance one: a height of 1080 and a tangent of 0.5 give 1080.
  // Batching multiplies this by radius over distance to choose the level of detail.
  view.pixelsPerUnitAtOne = float(viewportHeight_) / (2.0f * camera.tanHalfFovY);
  // Keeps up to four opaque spheres, largest radius over distance first. This comes before
  // batching, which tests meshes against the list through view.shadowCasters.
  pickShadowSpheres(frame.meshes, camera.position, &frustum, view.maxDistance, 4, occluders_);
  view.shadowCasters = env.sphereShadows ? &occluders_ : nullptr;
  view.sunTravel = -towardsSun(env);
  culled_ = buildInstanceBatches(
      frame.meshes, view, [this](TextureId id) { return textureKnown(id); }, instances_, batches_);
  if (batches_.empty()) return;
  const bool receiving = std::any_of(batches_.begin(), batches_.end(), [](const InstanceBatch& b) {
    return b.shading == MeshShading::Receive;
  });
  // Relabelling in place keeps the draw order. Neighbouring batches that now match are not merged,
  // which costs only extra draw calls.
  if (receiving && !receivingProgramsReady())
    for (InstanceBatch& b : batches_)
      if (b.shading == MeshShading::Receive) b.shading = MeshShading::Simple;
  size_t bytes = instances_.size() * sizeof(InstanceData);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  // Growth at least doubles: from 1000 bytes, a need of 1200 gives 2000 and a need of 5000 gives
  // 5000. Fresh storage each time spares waiting for draws still reading the old one.
  if (bytes > instanceCapacity_) instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity_), nullptr, GL_STREAM_DRAW);  // orphan
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), instances_.data());
}

void GlRenderer::drawMeshes(const Frame& frame, const CameraMatrices& camera, bool transparent) {
  bool any = false;
  for (const InstanceBatch& b : batches_) any |= b.transparent == transparent;
  if (!any) return;

  const Environment& env = frame.environment;
  Environment defaults;
  glm::vec3 sun = towardsSun(env), sunColor = safeColor(env.sunColor, defaults.sunColor);
  glm::vec3 ambient = safeColor(env.ambient, defaults.ambient), top = safeColor(env.skyTop, defaults.skyTop);
  for (const auto& byTexture : u_.mesh)
    for (const MeshUniforms& m : byTexture) {
      if (!m.program) continue;  // the receiving pair before a scene needs it
      // Uniform values stay with their program, so setting them once here lets the batch loop
      // switch programs freely.
      glUseProgram(m.program);
      glUniformMatrix4fv(m.viewProj, 1, GL_FALSE, glm::value_ptr(camera.viewProjection));
      glUniform3fv(m.camera, 1, glm::value_ptr(camera.position));
      glUniform3fv(m.forward, 1, glm::value_ptr(camera.forward));
      glUniform3fv(m.sun, 1, glm::value_ptr(sun));
      glUniform3fv(m.sunColor, 1, glm::value_ptr(sunColor));
      glUniform3fv(m.ambient, 1, glm::value_ptr(ambient));
      glUniform3fv(m.skyTop, 1, glm::value_ptr(top));
      setFogUniforms(m.fogColor, m.fog, env);
      // The count is sent even when zero, or the program would keep the previous frame's spheres.
      // The array is skipped when empty because occluders_[0] would not exist.
      if (m.occluderCount >= 0) glUniform1i(m.occluderCount, GLint(occluders_.size()));
      if (m.occluders >= 0 && !occluders_.empty())
        glUniform4fv(m.occluders, GLsizei(occluders_.size()), glm::value_ptr(occluders_[0]));
    }
  GLuint current = 0;

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // The view mirrors x (see frame.h), so outward counter-clockwise faces reach the screen clockwise.
  glFrontFace(GL_CW);
  if (transparent) {
    glEnable(GL_BLEND);
    // Alpha has its own factors so an opaque target stays opaque: source 0.5 over 1 gives 0.5 +
    // 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Blended meshes are still hidden by opaque ones but write no depth, so they cannot block
    // blended surfaces drawn later.
    glDepthMask(GL_FALSE);
  } else {
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }
  glActiveTexture(GL_TEXTURE0);
  // glVertexAttribPointer records whichever buffer is bound here. That binding is not vertex array
  // state, so it survives the glBindVertexArray calls in the loop.
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  for (const InstanceBatch& b : batches_) {
    if (b.transparent != transparent) continue;
    GLuint tex = b.texture ? textureName(b.texture) : 0;
    const MeshUniforms& mu = u_.mesh[int(b.shading)][tex ? 1 : 0];
    if (current != mu.program) {
      current = mu.program;
      glUseProgram(current);
    }
    glBindTexture(GL_TEXTURE_2D, tex ? tex : whiteTexture_);
    glUniform1f(mu.contact, b.mesh == MeshKind::Plane ? 0.0f : 0.28f);
    const MeshBuffers& m = meshes_[size_t(b.mesh)][size_t(b.detail)];
    glBindVertexArray(m.vao);
    // No base-instance in GL 3.3 / GLES 3.0: point the instance attributes at this batch's range.
    const size_t base = b.first * sizeof(InstanceData);
    // A matrix attribute occupies four consecutive locations, one column of four floats each.
    for (GLuint c = 0; c < 4; ++c)
      glVertexAttribPointer(
          kAttrModel0 + c, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
          reinterpret_cast<void*>(base + offsetof(InstanceData, model) + c * sizeof(glm::vec4)));
    glVertexAttribPointer(kAttrColor, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                          reinterpret_cast<void*>(base + offsetof(InstanceData, color)));
    glVertexAttribPointer(kAttrTexScale, 1, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                          reinterpret_cast<void*>(base + offsetof(InstanceData, texScale)));
    glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_SHORT, nullptr, GLsizei(b.count));
    countDraw();
  }
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glFrontFace(GL_CCW);
}

// Rebuilds the trail vertices from the camera's position on each call and draws them in a single
// call, or returns before touching GL state when there are none.
void GlRenderer::drawTrails(const Frame& frame, const CameraMatrices& camera) {
  trailVertices_.clear();
  buildTrails(frame.trails, camera.position, trailVertices_);
  if (trailVertices_.empty()) return;
  size_t bytes = trailVertices_.size() * sizeof(TrailVertex);
  glBindBuffer(GL_ARRAY_BUFFER, trailVbo_);
  if (bytes > trailCapacity_) trailCapacity_ = std::max(bytes, trailCapacity_ * 2);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(trailCapacity_), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), trailVertices_.data());

  glUseProgram(trailProgram_);
  glUniformMatrix4fv(u_.trailViewProj, 1, GL_FALSE, glm::value_ptr(camera.viewProjection));
  glUniform3fv(u_.trailCamera, 1, glm::value_ptr(camera.position));
  glUniform3fv(u_.trailForward, 1, glm::value_ptr(camera.forward));
  setFogUniforms(u_.trailFogColor, u_.trailFog, frame.environment);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  // Without culling, a trail shows whichever way its triangles wind on screen.
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glBindVertexArray(trailVao_);
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(trailVertices_.size()));
  countDraw();
  glDisable(GL_BLEND);
  // glClear obeys the depth mask, so leaving writes off would stop a later depth clear from
  // working.
  glDepthMask(GL_TRUE);
}

}  // namespace kr::render
