#include "platform/render/shaders.h"

#include <vector>

namespace kr::render {
namespace {

// Sky: a full-screen triangle at the far plane, drawn after the opaque meshes so early depth
// testing shades only the pixels left uncovered. The view ray is interpolated from the corners;
// its elevation picks the gradient, with a soft glow around the sun and dithering against
// banding. Kept cheap: no pow(), sin() or loops (llvmpipe shades ~2M pixels of it), and the
// plain top-to-bottom gradient of a screen with no camera is its own build (SCREEN), since a
// software rasteriser pays for both sides of a branch on a uniform. So is a view where no ray comes
// near enough to the sun for its glow to change a pixel (SUN 0): most views look away from it.
constexpr const char* kSkyVs = R"(
uniform vec3 uForward;
uniform vec3 uRight;   // scaled by tan(fov/2) * aspect
uniform vec3 uUp;      // scaled by tan(fov/2)
out vec3 vRay;
out float vScreenT;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vScreenT = p.y * 0.5 + 0.5;
  vRay = uForward + p.x * uRight + p.y * uUp;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

constexpr const char* kSkyFs = R"(
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSunTowards;   // unit vector towards the sun
uniform vec3 uSunColor;
in vec3 vRay;
in float vScreenT;
layout(location = 0) out vec4 outColor;
void main() {
#if SCREEN
  float t = clamp(vScreenT, 0.0, 1.0);
  vec3 col = mix(uSkyHorizon, uSkyTop, t * t * (3.0 - 2.0 * t));
#else
  vec3 ray = vRay * inversesqrt(dot(vRay, vRay));
  float u = 1.0 - clamp(ray.y, 0.0, 1.0);
  vec3 col = mix(uSkyHorizon, uSkyTop, 1.0 - u * u);
#if SUN
  float s = max(dot(ray, uSunTowards), 0.0) * step(-0.02, ray.y);
  float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8, s32 = s16 * s16;
  float s64 = s32 * s32, s128 = s64 * s64, s256 = s128 * s128, s512 = s256 * s256;
  col += uSunColor * (s512 * 0.9 + s16 * s8 * 0.12);
#endif
#endif
  // Interleaved gradient noise, +-0.5 of an 8-bit step.
  float n = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
  outColor = vec4(col + (n - 0.5) / 255.0, 1.0);
}
)";

// Lit meshes, instanced: model matrix and colour per instance. One source, three shadings, each
// built with and without a texture (TEXTURED), so untextured surfaces such as the ground fetch no
// texel at all (a software rasteriser runs both sides of a branch on a uniform):
//   simple (FULL 0, RECEIVE 0): flat-faced meshes away from every shadow-casting sphere, which is
//     most of the screen. Sun, hemisphere ambient and contact shade are exact per vertex on flat
//     faces, and so is their product with the instance's colour, which is the same at all three
//     corners: one lit colour is interpolated, and the eye depth for the fog is the clip w that
//     every pixel has already (llvmpipe pays per pixel for every varying and every operation).
//   receive (RECEIVE 1): the same for flat faces near a caster, plus the casters' analytic soft
//     shadows and occlusion.
//   full (FULL 1): round meshes, lit per pixel with a Blinn highlight and rim, and shadowed too.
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
uniform vec3 uCameraPos;
uniform vec3 uCameraForward;
uniform vec3 uSunTowards;
uniform vec3 uAmbient;
uniform vec3 uSkyTop;
uniform vec3 uSunColor;
uniform float uContact;     // strength of the darkening towards a mesh's bottom (0 for planes)
#if TEXTURED
out vec2 vUv;
#endif
#if FULL || RECEIVE
out vec3 vAmbient;          // ambient light, contact shade included
out float vDepth;           // eye depth, for the fog
flat out vec4 vColor;
out vec3 vWorld;
out vec3 vNormal;
#else
out vec3 vLit;              // the instance's colour under ambient and sun light
flat out float vAlpha;
#endif
#if RECEIVE
out float vSun;             // Lambert term
#endif
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  mat3 m = mat3(model);
  // Cofactor matrix = determinant * inverse transpose: right for non-uniform scales, no inverse().
  mat3 cof = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
  float det = dot(m[0], cross(m[1], m[2]));
  vec3 n = normalize(cof * aNormal * (det < 0.0 ? -1.0 : 1.0));
  // Hemisphere ambient: sky-tinted from above, darker from below; a soft contact shade towards
  // the bottom of each unit mesh grounds objects.
  float hemi = n.y * 0.5 + 0.5;
  float contact = 1.0 - uContact * (0.5 - clamp(aPosition.y, -0.5, 0.5));
  vec3 ambient = (uAmbient * (0.55 + 0.55 * hemi) + uSkyTop * (0.08 * hemi)) * contact;
#if TEXTURED
  vUv = aUv * aTexScale;
#endif
#if FULL || RECEIVE
  vAmbient = ambient;
  vDepth = dot(world.xyz - uCameraPos, uCameraForward);
  vColor = aColor;
  vWorld = world.xyz;
  vNormal = n;
#else
  vLit = aColor.rgb * (ambient + uSunColor * (max(dot(n, uSunTowards), 0.0) * 0.78));
  vAlpha = aColor.a;
#endif
#if RECEIVE
  vSun = max(dot(n, uSunTowards), 0.0) * 0.78;
#endif
  gl_Position = uViewProjection * world;
}
)";

constexpr const char* kMeshFs = R"(
uniform vec3 uCameraPos;
uniform vec3 uSunTowards;
uniform vec3 uSunColor;
uniform vec3 uFogColor;
uniform vec2 uFog;          // start, 1 / (end - start)
#if TEXTURED
uniform sampler2D uTexture;
#endif
#if FULL || RECEIVE
uniform vec4 uOccluders[4]; // spheres (centre, radius) casting soft shadows and occlusion
uniform int uOccluderCount;
in vec3 vWorld;
in vec3 vNormal;
in vec3 vAmbient;
in float vDepth;
flat in vec4 vColor;
#else
in vec3 vLit;
flat in float vAlpha;
#endif
#if RECEIVE
in float vSun;
#endif
#if TEXTURED
in vec2 vUv;
#endif
layout(location = 0) out vec4 outColor;

#if FULL || RECEIVE
// Analytic soft shadow and ambient occlusion of the biggest spheres on screen (the ball). The
// penumbra grows with the distance along the sun ray behind the sphere; occlusion is the
// sphere's cosine-weighted solid angle, r^2 cos / d^2. A sphere never shades its own lit side.
void sphereShading(vec3 p, vec3 n, out float shadow, out float occlusion) {
  shadow = 1.0;
  occlusion = 1.0;
  for (int i = 0; i < 4; ++i) {
    if (i >= uOccluderCount) break;
    vec4 s = uOccluders[i];
    vec3 oc = p - s.xyz;
    float b = dot(oc, uSunTowards);  // < 0: the sphere lies sunwards of p
    float l2 = max(dot(oc, oc), 1e-6);
    float ray = sqrt(max(l2 - b * b, 0.0));  // the sun ray's distance from the centre
    if (b < 0.0) shadow = min(shadow, smoothstep(0.0, 1.0, 4.0 * (ray - s.w) / max(-b, 1e-3)));
    float inv = inversesqrt(l2);
    occlusion *= 1.0 - min(max(-dot(n, oc), 0.0) * s.w * s.w * inv * inv * inv, 1.0);
  }
}
#endif

void main() {
#if FULL || RECEIVE
  vec4 base = vColor;
#if TEXTURED
  base *= texture(uTexture, vUv);
#endif
#endif
#if FULL
  vec3 n = normalize(vNormal);
  vec3 v = normalize(uCameraPos - vWorld);
  float shadow, occlusion;
  sphereShading(vWorld, n, shadow, occlusion);
  float ndl = max(dot(n, uSunTowards), 0.0);
  float nh = max(dot(n, normalize(uSunTowards + v)), 0.0);
  float nh2 = nh * nh, nh4 = nh2 * nh2, nh8 = nh4 * nh4, nh16 = nh8 * nh8;
  float specular = nh16 * nh16 * 0.22 * step(0.0, dot(n, uSunTowards)) * shadow;
  float r = 1.0 - max(dot(n, v), 0.0);
  vec3 col = base.rgb * (vAmbient * occlusion + uSunColor * (ndl * 0.78 * shadow)) + uSunColor * specular +
             uFogColor * (r * r * r * 0.12);
#elif RECEIVE
  float shadow, occlusion;
  sphereShading(vWorld, vNormal, shadow, occlusion);  // flat faces: vNormal stays unit
  vec3 col = base.rgb * (vAmbient * occlusion + uSunColor * (vSun * shadow));
#else
  vec4 base = vec4(vLit, vAlpha);
#if TEXTURED
  base *= texture(uTexture, vUv);
#endif
  vec3 col = base.rgb;
  float vDepth = 1.0 / gl_FragCoord.w;  // clip w: the eye depth along the view
#endif
  // A soft shoulder above 0.85 (towards 1.2) instead of a hard clip at 1: sunlit white keeps its
  // shading and only the brightest highlight saturates.
  vec3 over = max(col - 0.85, 0.0);
  col = min(col, vec3(0.85)) + over / (1.0 + over * (1.0 / 0.35));
  float fog = clamp((vDepth - uFog.x) * uFog.y, 0.0, 1.0);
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
uniform vec3 uCameraPos;
uniform vec3 uCameraForward;
out vec4 vColor;
out float vAcross;
out float vDepth;
void main() {
  vColor = aColor;
  vAcross = aAcross;
  vDepth = dot(aPosition - uCameraPos, uCameraForward);
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

constexpr const char* kTrailFs = R"(
uniform vec3 uFogColor;
uniform vec2 uFog;
in vec4 vColor;
in float vAcross;
in float vDepth;
layout(location = 0) out vec4 outColor;
void main() {
  float edge = 1.0 - smoothstep(0.55, 1.0, abs(vAcross));
  float fog = clamp((vDepth - uFog.x) * uFog.y, 0.0, 1.0);
  vec3 col = mix(vColor.rgb, uFogColor, fog);
  outColor = vec4(col, vColor.a * edge * (1.0 - fog));
}
)";

// UI: pixel-space quads. Modes: 0 solid rounded rect, 1 textured rounded rect, 2 glyph (atlas
// coverage in .r), 3 disc/ring. Three programs (UI_KIND): shapes (modes 0 and 3, no texture),
// images (mode 1) and glyphs (mode 2), so each pixel samples only the texture it shows. aLocal is the
// position relative to the rect's centre in pixels, aShape = (half width, half height, corner radius or ring
// stroke, mode), aSoft the edge's width.
constexpr const char* kUiVs = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec4 aShape;
layout(location = 5) in float aSoft;
uniform vec2 uViewport;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec4 vShape;
out float vSoft;
void main() {
  vSoft = aSoft;
  vUv = aUv;
  vColor = aColor;
  vLocal = aLocal;
  vShape = aShape;
  gl_Position = vec4(aPosition.x / uViewport.x * 2.0 - 1.0, 1.0 - aPosition.y / uViewport.y * 2.0, 0.0, 1.0);
}
)";

constexpr const char* kUiFs = R"(
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec4 vShape;
in float vSoft;
layout(location = 0) out vec4 outColor;
#if UI_KIND == 2
uniform sampler2D uAtlas;  // glyph coverage in .r
#elif UI_KIND == 1
uniform sampler2D uImage;  // the quad's texture
#endif
// Coverage from a signed distance in pixels: a one-pixel ramp centred on the edge, wider when soft.
float coverage(float d) {
  float h = 0.5 * max(vSoft, 1.0);
  return 1.0 - smoothstep(-h, h, d);
}
float roundedRect() {
  vec2 half_ = vShape.xy;
  float r = min(vShape.z, min(half_.x, half_.y));
  vec2 q = abs(vLocal) - half_ + r;
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
void main() {
  vec4 col = vColor;
#if UI_KIND == 2
  col.a *= texture(uAtlas, vUv).r;
#elif UI_KIND == 1
  col.a *= coverage(roundedRect());
  col *= texture(uImage, vUv);
#else
  if (vShape.w > 2.5) {
    float radius = min(vShape.x, vShape.y);
    float d = length(vLocal) - radius;                // < 0 inside the disc
    if (vShape.z > 0.0) d = max(d, -(d + vShape.z));  // ring of width vShape.z
    col.a *= coverage(d);
  } else {
    col.a *= coverage(roundedRect());
  }
#endif
  if (col.a <= 0.0) discard;
  outColor = col;
}
)";

// The 3D view drawn at a lower resolution (dynamic resolution), stretched over the screen with
// bilinear filtering before the UI goes on at full size. A screen-filling quad of two triangles,
// with nothing but the fetch: a software rasteriser may then copy it as a rectangle.
constexpr const char* kViewImageVs = R"(
out vec2 vUv;
void main() {
  vec2 p = vec2((gl_VertexID & 1) == 1 ? 1.0 : -1.0, gl_VertexID >= 2 ? 1.0 : -1.0);
  vUv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

constexpr const char* kViewImageFs = R"(
uniform sampler2D uImage;
in vec2 vUv;
out vec4 outColor;
void main() {
  outColor = texture(uImage, vUv);
}
)";

GLuint compile(GLenum type, const char* defines, const char* body, std::string& error) {
  GLuint shader = glCreateShader(type);
  const char* parts[3] = {glslPrelude(), defines, body};  // the version line differs by platform
  glShaderSource(shader, 3, parts, nullptr);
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

std::string defines(ShaderProgram program, bool textured) {
  std::string out = textured ? "#define TEXTURED 1\n" : "#define TEXTURED 0\n";
  switch (program) {
    case ShaderProgram::Sky:
      return "#define SCREEN 0\n#define SUN 1\n";
    case ShaderProgram::SkyFlat:
      return "#define SCREEN 1\n#define SUN 0\n";
    case ShaderProgram::SkyNoSun:
      return "#define SCREEN 0\n#define SUN 0\n";
    case ShaderProgram::Mesh:
      return out + "#define FULL 0\n#define RECEIVE 0\n";
    case ShaderProgram::MeshReceive:
      return out + "#define FULL 0\n#define RECEIVE 1\n";
    case ShaderProgram::MeshFull:
      return out + "#define FULL 1\n#define RECEIVE 0\n";
    case ShaderProgram::Ui:
      return "#define UI_KIND 0\n";
    case ShaderProgram::UiImage:
      return "#define UI_KIND 1\n";
    case ShaderProgram::UiText:
      return "#define UI_KIND 2\n";
    default:
      return "";
  }
}

}  // namespace

const char* vertexSource(ShaderProgram program) {
  switch (program) {
    case ShaderProgram::Sky:
    case ShaderProgram::SkyFlat:
    case ShaderProgram::SkyNoSun:
      return kSkyVs;
    case ShaderProgram::Mesh:
    case ShaderProgram::MeshReceive:
    case ShaderProgram::MeshFull:
      return kMeshVs;
    case ShaderProgram::Trail:
      return kTrailVs;
    case ShaderProgram::ViewImage:
      return kViewImageVs;
    case ShaderProgram::Ui:
    case ShaderProgram::UiImage:
    case ShaderProgram::UiText:
      return kUiVs;
  }
  return kSkyVs;
}

const char* fragmentSource(ShaderProgram program) {
  switch (program) {
    case ShaderProgram::Sky:
    case ShaderProgram::SkyFlat:
    case ShaderProgram::SkyNoSun:
      return kSkyFs;
    case ShaderProgram::Mesh:
    case ShaderProgram::MeshReceive:
    case ShaderProgram::MeshFull:
      return kMeshFs;
    case ShaderProgram::Trail:
      return kTrailFs;
    case ShaderProgram::ViewImage:
      return kViewImageFs;
    case ShaderProgram::Ui:
    case ShaderProgram::UiImage:
    case ShaderProgram::UiText:
      return kUiFs;
  }
  return kSkyFs;
}

GLuint buildProgram(ShaderProgram program, std::string& error, bool textured) {
  const std::string defs = defines(program, textured);
  GLuint vs = compile(GL_VERTEX_SHADER, defs.c_str(), vertexSource(program), error);
  if (!vs) return 0;
  GLuint fs = compile(GL_FRAGMENT_SHADER, defs.c_str(), fragmentSource(program), error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint prog = glCreateProgram();
  glAttachShader(prog, vs);
  glAttachShader(prog, fs);
  glLinkProgram(prog);
  // Detached, the shaders are deleted at once: attached, each would keep its source and compiled
  // code for as long as the program lives.
  glDetachShader(prog, vs);
  glDetachShader(prog, fs);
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
