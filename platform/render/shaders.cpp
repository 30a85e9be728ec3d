#include "platform/render/shaders.h"

#include <vector>

namespace kr::render {
namespace {

// The first line is the only desktop-specific part: "#version 300 es" for GLES 3.0 / WebGL 2.
constexpr const char* kPrelude = "#version 330 core\nprecision highp float;\n";

// Sky: a full-screen triangle. The view ray is interpolated from the corners; its elevation picks
// the gradient, with a soft glow around the sun and dithering against banding.
constexpr const char* kSkyVs = R"(
uniform vec3 uForward;
uniform vec3 uRight;   // scaled by tan(fov/2) * aspect
uniform vec3 uUp;      // scaled by tan(fov/2)
out vec3 vRay;
out vec2 vNdc;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vNdc = p;
  vRay = uForward + p.x * uRight + p.y * uUp;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

constexpr const char* kSkyFs = R"(
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSunTowards;   // unit vector towards the sun
uniform vec3 uSunColor;
uniform float uScreenSpace; // 1: no camera, a plain top-to-bottom gradient
in vec3 vRay;
in vec2 vNdc;
layout(location = 0) out vec4 outColor;
void main() {
  vec3 ray = normalize(vRay);
  float t = uScreenSpace > 0.5 ? clamp(vNdc.y * 0.5 + 0.5, 0.0, 1.0) : clamp(ray.y, 0.0, 1.0);
  t = uScreenSpace > 0.5 ? t * t * (3.0 - 2.0 * t) : 1.0 - pow(1.0 - t, 2.2);
  vec3 col = mix(uSkyHorizon, uSkyTop, t);
  if (uScreenSpace < 0.5) {
    float s = max(dot(ray, uSunTowards), 0.0);
    col += uSunColor * (pow(s, 600.0) * 0.9 + pow(s, 24.0) * 0.12) * step(0.0, ray.y + 0.02);
  }
  float n = fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453);
  col += (n - 0.5) / 255.0;
  outColor = vec4(col, 1.0);
}
)";

// Lit meshes, instanced: model matrix and colour per instance.
constexpr const char* kMeshVs = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aColor;
layout(location = 8) in float aTexScale;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out float vHeight;
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  mat3 m = mat3(model);
  // Cofactor matrix = determinant * inverse transpose: right for non-uniform scales, no inverse().
  mat3 cof = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
  float det = dot(m[0], cross(m[1], m[2]));
  vNormal = cof * aNormal * (det < 0.0 ? -1.0 : 1.0);
  vWorld = world.xyz;
  vUv = aUv * aTexScale;
  vColor = aColor;
  vHeight = aPosition.y + 0.5;
  gl_Position = uViewProjection * world;
}
)";

constexpr const char* kMeshFs = R"(
uniform vec3 uCameraPos;
uniform vec3 uSunTowards;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uSkyTop;
uniform vec3 uFogColor;
uniform vec2 uFog;          // start, 1 / (end - start)
uniform sampler2D uTexture; // a white texel when the mesh has no texture
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in float vHeight;
layout(location = 0) out vec4 outColor;
void main() {
  vec3 n = normalize(vNormal);
  vec3 toEye = uCameraPos - vWorld;
  float dist = length(toEye);
  vec3 v = toEye / max(dist, 1e-4);
  vec4 base = vColor * texture(uTexture, vUv);

  float ndl = max(dot(n, uSunTowards), 0.0);
  // Hemisphere ambient: sky-tinted from above, darker bounce from below; a soft contact shade
  // towards the bottom of each unit mesh grounds objects without shadow maps.
  float hemi = n.y * 0.5 + 0.5;
  vec3 ambient = uAmbient * mix(0.55, 1.1, hemi) + uSkyTop * (0.08 * hemi);
  float contact = mix(0.72, 1.0, clamp(vHeight, 0.0, 1.0));
  vec3 h = normalize(uSunTowards + v);
  float spec = pow(max(dot(n, h), 0.0), 40.0) * 0.22 * step(0.0, dot(n, uSunTowards));
  float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0) * 0.12;

  vec3 col = base.rgb * (ambient * contact + uSunColor * ndl * 0.78) + uSunColor * spec + uFogColor * rim;
  float fog = clamp((dist - uFog.x) * uFog.y, 0.0, 1.0);
  col = mix(col, uFogColor, fog * fog * (3.0 - 2.0 * fog));
  outColor = vec4(col, base.a);
}
)";

// Trails: world-space ribbon vertices with their faded colour and the coordinate across the
// ribbon (-1..1), which softens the edges.
constexpr const char* kTrailVs = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in float aAcross;
uniform mat4 uViewProjection;
out vec4 vColor;
out float vAcross;
out vec3 vWorld;
void main() {
  vColor = aColor;
  vAcross = aAcross;
  vWorld = aPosition;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

constexpr const char* kTrailFs = R"(
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFog;
in vec4 vColor;
in float vAcross;
in vec3 vWorld;
layout(location = 0) out vec4 outColor;
void main() {
  float edge = 1.0 - smoothstep(0.55, 1.0, abs(vAcross));
  float fog = clamp((length(uCameraPos - vWorld) - uFog.x) * uFog.y, 0.0, 1.0);
  vec3 col = mix(vColor.rgb, uFogColor, fog);
  outColor = vec4(col, vColor.a * edge * (1.0 - fog));
}
)";

// UI: pixel-space quads. Modes: 0 solid rounded rect, 1 textured rounded rect, 2 glyph (atlas
// coverage in .r), 3 disc/ring. aLocal is the position relative to the rect's centre in pixels,
// aShape = (half width, half height, corner radius or ring stroke, mode).
constexpr const char* kUiVs = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec4 aShape;
uniform vec2 uViewport;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec4 vShape;
void main() {
  vUv = aUv;
  vColor = aColor;
  vLocal = aLocal;
  vShape = aShape;
  gl_Position = vec4(aPosition.x / uViewport.x * 2.0 - 1.0, 1.0 - aPosition.y / uViewport.y * 2.0, 0.0, 1.0);
}
)";

constexpr const char* kUiFs = R"(
uniform sampler2D uAtlas;  // glyph coverage in .r
uniform sampler2D uImage;  // the quad's texture, or a white texel
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec4 vShape;
layout(location = 0) out vec4 outColor;
void main() {
  // Sample both in uniform control flow (mipmap derivatives), then pick.
  float glyph = texture(uAtlas, vUv).r;
  vec4 image = texture(uImage, vUv);
  float mode = vShape.w;
  vec4 col = vColor;
  if (mode > 2.5) {
    float radius = min(vShape.x, vShape.y);
    float d = length(vLocal) - radius;           // < 0 inside the disc
    if (vShape.z > 0.0) d = max(d, -(d + vShape.z));  // ring of width vShape.z
    col.a *= clamp(0.5 - d, 0.0, 1.0);
  } else if (mode > 1.5) {
    col.a *= glyph;
  } else {
    vec2 half_ = vShape.xy;
    float r = min(vShape.z, min(half_.x, half_.y));
    vec2 q = abs(vLocal) - half_ + r;
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    col.a *= clamp(0.5 - d, 0.0, 1.0);
    if (mode > 0.5) col *= image;
  }
  if (col.a <= 0.0) discard;
  outColor = col;
}
)";

GLuint compile(GLenum type, const char* body, std::string& error) {
  GLuint shader = glCreateShader(type);
  const char* parts[2] = {kPrelude, body};
  glShaderSource(shader, 2, parts, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> text(size_t(len > 1 ? len : 1), '\0');
    glGetShaderInfoLog(shader, GLsizei(text.size()), nullptr, text.data());
    error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + text.data();
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

const char* vertexSource(ShaderProgram program) {
  switch (program) {
    case ShaderProgram::Sky: return kSkyVs;
    case ShaderProgram::Mesh: return kMeshVs;
    case ShaderProgram::Trail: return kTrailVs;
    case ShaderProgram::Ui: return kUiVs;
  }
  return kSkyVs;
}

const char* fragmentSource(ShaderProgram program) {
  switch (program) {
    case ShaderProgram::Sky: return kSkyFs;
    case ShaderProgram::Mesh: return kMeshFs;
    case ShaderProgram::Trail: return kTrailFs;
    case ShaderProgram::Ui: return kUiFs;
  }
  return kSkyFs;
}

GLuint buildProgram(ShaderProgram program, std::string& error) {
  GLuint vs = compile(GL_VERTEX_SHADER, vertexSource(program), error);
  if (!vs) return 0;
  GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource(program), error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint prog = glCreateProgram();
  glAttachShader(prog, vs);
  glAttachShader(prog, fs);
  glLinkProgram(prog);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(prog, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(prog, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> text(size_t(len > 1 ? len : 1), '\0');
    glGetProgramInfoLog(prog, GLsizei(text.size()), nullptr, text.data());
    error = std::string("link: ") + text.data();
    glDeleteProgram(prog);
    return 0;
  }
  return prog;
}

}  // namespace kr::render
