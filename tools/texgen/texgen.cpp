// texgen: paints every texture the game draws, so the game ships no downloaded images.
//
//   texgen <outdir>
//   texgen --list-outputs
//
// writes into <outdir> (created if missing), as PNG:
//   the ball's textures, 512x256, mapped around the ball (u = longitude, v = latitude from the top):
//     textureNon textureWood textureFlower textureBlackMarmur textureLava textureArtificii textureSoccerBall
//   the same looks painted on a lit ball for the shop, 256x256 with a transparent surround: <name>Ball
//   the boy's clothes, 256x256, tiling: clothes01 clothes02 clothes03; and as shirts for the shop:
//   <name>Shirt shop pieces: trailStripe (a ribbon that fades to its tail), noTrail, shadow; the
//   level-complete panel's star.
//   the game's icon: icon (256x256), icon-16 ... icon-512 (the desktop's sizes and the web app's),
//   icon-maskable-512 and apple-touch-icon (180x180) for a phone's home screen
// Patterns are computed on the ball's surface itself (3D noise, points spread over the sphere), so
// nothing stretches at the poles or shows a seam. Everything comes from fixed seeds: every build
// writes the same pixels. Each file goes to a temporary name and is renamed into place. On failure:
// one line on stderr and exit status 1. `--list-outputs` prints the name of every file it writes,
// one a line, and paints nothing: the build takes its list of outputs from there.
//
// Layout: helpers (colour, noise, geometry), one function per ball pattern, the clothes fabrics,
// the shop pieces, then the writers and main().
#include <stb/stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// ---- helpers: colour and vectors ------------------------------------------------------------------

struct V3 {
  double x = 0, y = 0, z = 0;
};
V3 operator+(V3 a, V3 b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
V3 operator-(V3 a, V3 b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V3 operator*(V3 a, double s) {
  return {a.x * s, a.y * s, a.z * s};
}
double dot(V3 a, V3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
V3 cross(V3 a, V3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double length(V3 a) {
  return std::sqrt(dot(a, a));
}
V3 normalize(V3 a) {
  double l = length(a);
  return l > 0 ? a * (1.0 / l) : V3{0, 1, 0};
}

using Rgb = V3;  // 0..1 per channel
Rgb hex(uint32_t rgb) {
  return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0};
}
Rgb mix(Rgb a, Rgb b, double t) {
  return a + (b - a) * t;
}
double clamp01(double v) {
  return std::clamp(v, 0.0, 1.0);
}
double smoothstep(double a, double b, double x) {
  double t = clamp01((x - a) / (b - a));
  return t * t * (3 - 2 * t);
}
double fract(double v) {
  return v - std::floor(v);
}

// ---- helpers: noise --------------------------------------------------------------------------------

// A well-mixed 64-bit hash (splitmix64's finaliser): the same numbers on every compiler.
uint64_t mix64(uint64_t z) {
  z += 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
// A number in [0, 1) for a lattice point and a seed.
double hash01(int64_t x, int64_t y, int64_t z, uint64_t seed) {
  uint64_t h = mix64(seed ^ mix64(static_cast<uint64_t>(x) ^
                                  mix64(static_cast<uint64_t>(y) ^ mix64(static_cast<uint64_t>(z)))));
  return static_cast<double>(h >> 11) * (1.0 / 9007199254740992.0);
}

// Smooth value noise in [0, 1]. With a period, the lattice wraps on x and y (tiling fabrics).
double valueNoise(V3 p, uint64_t seed, int period = 0) {
  double fx = std::floor(p.x), fy = std::floor(p.y), fz = std::floor(p.z);
  auto ix = static_cast<int64_t>(fx), iy = static_cast<int64_t>(fy), iz = static_cast<int64_t>(fz);
  double tx = p.x - fx, ty = p.y - fy, tz = p.z - fz;
  auto fade = [](double t) { return t * t * t * (t * (t * 6 - 15) + 10); };
  tx = fade(tx), ty = fade(ty), tz = fade(tz);
  auto wrap = [period](int64_t v) { return period > 0 ? ((v % period) + period) % period : v; };
  auto at = [&](int dx, int dy, int dz) { return hash01(wrap(ix + dx), wrap(iy + dy), iz + dz, seed); };
  double x00 = at(0, 0, 0) + (at(1, 0, 0) - at(0, 0, 0)) * tx;
  double x10 = at(0, 1, 0) + (at(1, 1, 0) - at(0, 1, 0)) * tx;
  double x01 = at(0, 0, 1) + (at(1, 0, 1) - at(0, 0, 1)) * tx;
  double x11 = at(0, 1, 1) + (at(1, 1, 1) - at(0, 1, 1)) * tx;
  double y0 = x00 + (x10 - x00) * ty, y1 = x01 + (x11 - x01) * ty;
  return y0 + (y1 - y0) * tz;
}

// Fractal noise: octaves of value noise, each twice as fine and half as strong. Result about 0..1.
double fbm(V3 p, uint64_t seed, int octaves = 5, int period = 0) {
  double sum = 0, amp = 0.5, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * valueNoise(p, seed + static_cast<uint64_t>(o) * 1013, period);
    norm += amp;
    p = p * 2.0;
    period *= 2;
    amp *= 0.5;
  }
  return sum / norm;
}

// Cellular noise: distances to the nearest and second nearest of points jittered in a unit grid.
struct Cells {
  double f1, f2;
};
Cells cellular(V3 p, uint64_t seed) {
  auto ix = static_cast<int64_t>(std::floor(p.x)), iy = static_cast<int64_t>(std::floor(p.y)),
       iz = static_cast<int64_t>(std::floor(p.z));
  double f1 = 9, f2 = 9;
  for (int dz = -1; dz <= 1; ++dz)
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        int64_t cx = ix + dx, cy = iy + dy, cz = iz + dz;
        V3 f{cx + hash01(cx, cy, cz, seed), cy + hash01(cx, cy, cz, seed + 1),
             cz + hash01(cx, cy, cz, seed + 2)};
        double d = length(f - p);
        if (d < f1) {
          f2 = f1;
          f1 = d;
        } else if (d < f2) {
          f2 = d;
        }
      }
  return {f1, f2};
}

// ---- helpers: the sphere ---------------------------------------------------------------------------

// The direction on the ball that texture point (u, v) covers, as the game's sphere mesh maps it.
V3 sphereDirection(double u, double v) {
  double theta = u * 2 * kPi, phi = v * kPi;
  return {std::sin(phi) * std::sin(theta), std::cos(phi), std::sin(phi) * std::cos(theta)};
}

// Points spread evenly over the sphere (a Fibonacci lattice), nudged by a seed so they look placed
// by hand rather than on a spiral.
std::vector<V3> spreadPoints(int count, uint64_t seed, double jitter) {
  std::vector<V3> out;
  const double golden = kPi * (3 - std::sqrt(5.0));
  for (int i = 0; i < count; ++i) {
    double y = 1 - (i + 0.5) * 2.0 / count;
    double r = std::sqrt(1 - y * y), a = golden * i;
    V3 p{r * std::cos(a), y, r * std::sin(a)};
    V3 n{hash01(i, 0, 0, seed) - 0.5, hash01(i, 1, 0, seed) - 0.5, hash01(i, 2, 0, seed) - 0.5};
    out.push_back(normalize(p + n * jitter));
  }
  return out;
}

// Flat coordinates around a point of the sphere: where d lies seen from centre c, in radians.
struct Local {
  double x, y, r, angle;
};
Local localAround(V3 c, V3 d) {
  V3 helper = std::fabs(c.y) < 0.9 ? V3{0, 1, 0} : V3{1, 0, 0};
  V3 e1 = normalize(cross(helper, c)), e2 = cross(c, e1);
  double along = std::acos(std::clamp(dot(c, d), -1.0, 1.0));
  V3 t = d - c * dot(c, d);
  double tl = length(t);
  double x = tl > 0 ? dot(t, e1) / tl * along : 0, y = tl > 0 ? dot(t, e2) / tl * along : 0;
  return {x, y, along, std::atan2(y, x)};
}

// The nearest of a set of points (largest dot product) and its index.
size_t nearest(const std::vector<V3>& points, V3 d) {
  size_t best = 0;
  double bestDot = -2;
  for (size_t i = 0; i < points.size(); ++i)
    if (double k = dot(points[i], d); k > bestDot) bestDot = k, best = i;
  return best;
}

// ---- the ball's textures ---------------------------------------------------------------------------

using Pattern = std::function<Rgb(V3)>;

Rgb plain(V3) {
  return {1, 1, 1};
}

// A turned wooden ball: growth rings round a log's axis that runs beside the centre, wavering
// with the grain, and fine streaks along the fibres.
Rgb wood(V3 d) {
  V3 q = d + V3{0.42, -0.18, 0.0};
  double warp = fbm(d * 2.5, 11) * 1.6;
  double rings = std::sqrt(q.x * q.x + q.y * q.y) * 7.5 + warp;
  double ring = std::pow(0.5 + 0.5 * std::cos(rings * 2 * kPi), 3.0);
  double streak = fbm({d.x * 38, d.y * 38, d.z * 3}, 12, 3);
  Rgb light = hex(0xd7a56b), dark = hex(0x8a5530);
  Rgb c = mix(light, dark, clamp01(ring * 0.75 + (streak - 0.5) * 0.6));
  return c * (0.92 + 0.16 * fbm(d * 6, 13, 3));
}

// Bright flowers with five round petals on a fresh green.
Rgb flower(V3 d) {
  static const std::vector<V3> centres = spreadPoints(44, 21, 0.18);
  static const std::array<Rgb, 6> petals{hex(0xff7eb6), hex(0xffffff), hex(0xb388ff),
                                         hex(0xff5252), hex(0xffd54f), hex(0x82b1ff)};
  Rgb ground = mix(hex(0x7cc576), hex(0x4f9d57), fbm(d * 4, 22, 4));
  size_t i = nearest(centres, d);
  Local l = localAround(centres[i], d);
  double size = 0.17 + 0.06 * hash01(static_cast<int64_t>(i), 7, 0, 23);
  double turn = hash01(static_cast<int64_t>(i), 8, 0, 23) * 2 * kPi;
  double rho = l.r / size;
  double lobe = 0.55 + 0.45 * std::fabs(std::cos(2.5 * (l.angle + turn)));
  if (rho < 0.3) {
    double dots = 0.85 + 0.15 * std::sin(l.x / size * 40) * std::sin(l.y / size * 40);
    return mix(hex(0xffc107), hex(0xe65100), smoothstep(0.1, 0.3, rho)) * dots;
  }
  if (rho < lobe) {
    Rgb p = petals[static_cast<size_t>(hash01(static_cast<int64_t>(i), 9, 0, 23) * petals.size()) %
                   petals.size()];
    double edge = smoothstep(lobe - 0.12, lobe, rho);
    return mix(p, p * 0.72, edge * 0.6) * (0.9 + 0.1 * (1 - rho));
  }
  // A soft shadow round each flower lifts it off the grass.
  return ground * (0.78 + 0.22 * smoothstep(lobe, lobe + 0.25, rho));
}

// Black marble: a deep, faintly clouded ground crossed by white veins and thin golden threads.
Rgb blackMarmur(V3 d) {
  Rgb c = mix(hex(0x0b0b0f), hex(0x2a2a33), fbm(d * 3, 31, 5));
  double w = fbm(d * 1.6, 32, 6);
  double main = std::fabs(std::sin((d.x * 1.3 + d.y * 0.7 - d.z * 0.4) * 3 + w * 7));
  double fine = std::fabs(std::sin((d.y * 1.1 - d.z * 0.8 + d.x * 0.3) * 6 + fbm(d * 2.5, 33, 5) * 9));
  // A bright core inside a milky halo makes a vein look sunk into the stone.
  double vein = 1 - smoothstep(0.0, 0.05, main);
  double halo = 1 - smoothstep(0.0, 0.3, main);
  double thread = 1 - smoothstep(0.0, 0.035, fine);
  c = mix(c, hex(0x6a6a74), halo * 0.35);
  c = mix(c, hex(0xf0f0f4), vein * 0.95);
  c = mix(c, hex(0xd4ad55), thread * 0.8 * (1 - vein));
  return c;
}

// Lava: cooled black crust broken into plates, glowing yellow to red along the cracks.
Rgb lava(V3 d) {
  V3 p = d * 3.2 + V3{fbm(d * 3, 41, 3), fbm(d * 3, 42, 3), fbm(d * 3, 43, 3)} * 0.6;
  Cells c = cellular(p, 44);
  double crack = std::exp(-(c.f2 - c.f1) / 0.06);
  double heat = crack * (0.75 + 0.5 * fbm(d * 5, 45, 3));
  Rgb crust = mix(hex(0x1a0c08), hex(0x3a1a10), fbm(d * 8, 46, 4));
  Rgb glow = heat > 0.66 ? mix(hex(0xff7a00), hex(0xffe066), (heat - 0.66) / 0.34)
                         : mix(hex(0x8a1200), hex(0xff7a00), heat / 0.66);
  return mix(crust, glow, smoothstep(0.08, 0.6, heat));
}

// Fireworks: bursts of coloured rays with sparks at their tips over a starry night.
Rgb artificii(V3 d) {
  static const std::vector<V3> bursts = spreadPoints(16, 51, 0.25);
  static const std::array<Rgb, 6> colours{hex(0xffd54f), hex(0xff5252), hex(0x69f0ae),
                                          hex(0x40c4ff), hex(0xff6ef7), hex(0xffffff)};
  Rgb sky = mix(hex(0x060a24), hex(0x1d0c3a), fbm(d * 2, 52, 4));
  // Stars: a few cells of a fine grid hold one bright point each.
  V3 g = d * 60;
  auto gx = static_cast<int64_t>(std::floor(g.x)), gy = static_cast<int64_t>(std::floor(g.y)),
       gz = static_cast<int64_t>(std::floor(g.z));
  if (hash01(gx, gy, gz, 53) > 0.93) {
    V3 s{gx + 0.5, gy + 0.5, gz + 0.5};
    sky = sky + Rgb{1, 1, 1} * (0.8 * std::exp(-dot(g - s, g - s) * 10));
  }
  Rgb light{0, 0, 0};
  for (size_t b = 0; b < bursts.size(); ++b) {
    Local l = localAround(bursts[b], d);
    double radius = 0.28 + 0.12 * hash01(static_cast<int64_t>(b), 1, 0, 54);
    double rho = l.r / radius;
    if (rho > 1.25) continue;
    const int rays = 14 + static_cast<int>(hash01(static_cast<int64_t>(b), 2, 0, 54) * 8);
    double k = l.angle / (2 * kPi) * rays + hash01(static_cast<int64_t>(b), 3, 0, 54);
    double across = std::fabs(k - std::round(k)) * (2 * kPi / rays) * l.r;  // radians off the ray
    double ray = std::exp(-std::pow(across / 0.011, 2)) * smoothstep(0.05, 0.35, rho) *
                 (1 - smoothstep(0.88, 1.0, rho));
    double tip = std::exp(-(std::pow((rho - 1.0) * radius, 2) + across * across) / 0.0003);
    double glow = std::exp(-rho * rho / 0.35) * 0.25;
    double core = std::exp(-rho * rho / 0.015);
    Rgb c = colours[b % colours.size()];
    light = light + c * (ray * (0.6 + 0.9 * rho) + tip * 1.6 + glow) + Rgb{1, 0.95, 0.8} * core;
  }
  return {clamp01(sky.x + light.x), clamp01(sky.y + light.y), clamp01(sky.z + light.z)};
}

// The classic football: 12 black pentagons among 20 white hexagons, stitched with grey seams. A
// point belongs to the panel whose face plane the ray from the centre meets first.
Rgb soccerBall(V3 d) {
  struct Panel {
    V3 normal;
    double distance;  // of its face plane from the centre (edge length 1)
    bool pentagon;
  };
  static const std::vector<Panel> panels = [] {
    const double phi = (1 + std::sqrt(5.0)) / 2;
    std::vector<V3> ico;
    for (double a : {-1.0, 1.0})
      for (double b : {-phi, phi}) {
        ico.push_back({0, a, b});
        ico.push_back({a, b, 0});
        ico.push_back({b, 0, a});
      }
    const double circum = std::sqrt(58 + 18 * std::sqrt(5.0)) / 4;
    const double pentagonRadius = 1 / (2 * std::sin(kPi / 5));
    const double pentagonPlane = std::sqrt(circum * circum - pentagonRadius * pentagonRadius);
    const double hexagonPlane = std::sqrt(circum * circum - 1);
    std::vector<Panel> out;
    for (V3 v : ico) out.push_back({normalize(v), pentagonPlane, true});
    // The hexagons sit over the icosahedron's faces: triples of vertices two apart (its edge).
    for (size_t i = 0; i < ico.size(); ++i)
      for (size_t j = i + 1; j < ico.size(); ++j)
        for (size_t k = j + 1; k < ico.size(); ++k) {
          auto edge = [&](size_t a, size_t b) { return std::fabs(length(ico[a] - ico[b]) - 2) < 1e-9; };
          if (edge(i, j) && edge(j, k) && edge(i, k))
            out.push_back({normalize(ico[i] + ico[j] + ico[k]), hexagonPlane, false});
        }
    return out;
  }();
  // Turned so that a pentagon sits on each pole, as on a real ball's print.
  const double tilt = std::atan2((1 + std::sqrt(5.0)) / 2, 1.0);
  d = {d.x, d.y * std::cos(tilt) - d.z * std::sin(tilt), d.y * std::sin(tilt) + d.z * std::cos(tilt)};
  double best = -9, second = -9;
  bool pentagon = false;
  for (const Panel& p : panels) {
    double s = dot(d, p.normal) / p.distance;
    if (s > best) {
      second = best;
      best = s;
      pentagon = p.pentagon;
    } else if (s > second) {
      second = s;
    }
  }
  double gap = best - second;
  Rgb c = pentagon ? hex(0x15151a) : hex(0xf7f7f7);
  c = c * (0.9 + 0.1 * smoothstep(0.0, 0.04, gap));  // panels bulge a little between seams
  return mix(hex(0x5a5a60), c, smoothstep(0.0018, 0.0032, gap));
}

struct BallTexture {
  const char* name;
  Pattern pattern;
};
const std::vector<BallTexture>& ballTextures() {
  static const std::vector<BallTexture> list{{"textureNon", plain},
                                             {"textureWood", wood},
                                             {"textureFlower", flower},
                                             {"textureBlackMarmur", blackMarmur},
                                             {"textureLava", lava},
                                             {"textureArtificii", artificii},
                                             {"textureSoccerBall", soccerBall}};
  return list;
}

// ---- the boy's clothes ------------------------------------------------------------------------------

// Fabrics tile: (u, v) in [0, 1) repeats, so the noise runs on a lattice that wraps.
using Fabric = std::function<Rgb(double u, double v)>;

double knit(double u, double v, uint64_t seed) {
  double rib = 0.5 + 0.5 * std::sin(u * 2 * kPi * 64);
  return 0.9 + 0.06 * rib + 0.08 * (fbm({u * 16, v * 16, 0.5}, seed, 3, 16) - 0.5);
}

// The boy's own blue T-shirt, with a darker band at the hem.
Rgb clothes01(double u, double v) {
  Rgb c = hex(0x2f6fd6);
  if (std::fmod(v * 4, 1.0) > 0.9) c = hex(0x1d4fa3);
  return c * knit(u, v, 61);
}

// A red-and-white striped football shirt.
Rgb clothes02(double u, double v) {
  bool red = fract(u * 4) < 0.5;
  Rgb c = red ? hex(0xd62839) : hex(0xf5f5f5);
  double edge = std::fabs(fract(u * 4 * 2) - 0.5);  // a thin darker line where stripes meet
  if (edge > 0.47) c = c * 0.85;
  return c * knit(u, v, 62);
}

// A green tartan: crossing bands of navy and yellow over a green twill.
Rgb clothes03(double u, double v) {
  auto band = [](double t) {
    double f = fract(t * 2);
    if (f < 0.3) return hex(0x1f6b3a);
    if (f < 0.42) return hex(0x14213d);
    if (f < 0.46) return hex(0xffd23f);
    if (f < 0.7) return hex(0x2e8b57);
    if (f < 0.82) return hex(0x14213d);
    return hex(0x1f6b3a);
  };
  bool warp = fract((u + v) * 64) < 0.5;  // the diagonal twill
  Rgb c = mix(band(u), band(v), warp ? 0.62 : 0.38);
  return c * knit(u, v, 63);
}

struct Clothes {
  const char* name;
  Fabric fabric;
  Rgb collar;
};
const std::vector<Clothes>& clothes() {
  static const std::vector<Clothes> list{{"clothes01", clothes01, hex(0x1d4fa3)},
                                         {"clothes02", clothes02, hex(0xd62839)},
                                         {"clothes03", clothes03, hex(0xffd23f)}};
  return list;
}

// ---- images ----------------------------------------------------------------------------------------

struct Image {
  int width, height, channels;
  std::vector<uint8_t> pixels;
  Image(int w, int h, int c) : width(w), height(h), channels(c), pixels(static_cast<size_t>(w) * h * c, 0) {}
  void set(int x, int y, Rgb c, double alpha = 1) {
    size_t i = (static_cast<size_t>(y) * width + x) * channels;
    auto byte = [](double v) { return static_cast<uint8_t>(std::lround(clamp01(v) * 255)); };
    pixels[i] = byte(c.x);
    pixels[i + 1] = byte(c.y);
    pixels[i + 2] = byte(c.z);
    if (channels == 4) pixels[i + 3] = byte(alpha);
  }
};

// Supersampled drawing: `shade` gives a colour and a coverage for a point in [0, 1]^2 (y down);
// colours are averaged by coverage, so edges come out smooth.
struct Sample {
  Rgb colour;
  double cover;
};
Image paint(int w, int h, int channels, int grid, const std::function<Sample(double, double)>& shade) {
  Image img(w, h, channels);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Rgb sum{0, 0, 0};
      double cover = 0;
      for (int sy = 0; sy < grid; ++sy)
        for (int sx = 0; sx < grid; ++sx) {
          Sample s = shade((x + (sx + 0.5) / grid) / w, (y + (sy + 0.5) / grid) / h);
          sum = sum + s.colour * s.cover;
          cover += s.cover;
        }
      img.set(x, y, cover > 0 ? sum * (1.0 / cover) : Rgb{1, 1, 1}, cover / (grid * grid));
    }
  return img;
}

Image ballMap(const Pattern& pattern) {
  return paint(512, 256, 3, 2, [&](double u, double v) { return Sample{pattern(sphereDirection(u, v)), 1}; });
}

// The pattern on a lit ball, turned a little so the shop shows it at a pleasing angle.
Image ballView(const Pattern& pattern) {
  const V3 light = normalize({-0.55, 0.65, 0.6});
  const double tilt = 0.35, turn = 0.6;
  return paint(256, 256, 4, 3, [&](double x, double y) {
    double nx = (x - 0.5) / 0.485, ny = (0.5 - y) / 0.485;
    double rr = nx * nx + ny * ny;
    if (rr > 1) return Sample{{1, 1, 1}, 0};
    V3 n{nx, ny, std::sqrt(1 - rr)};  // towards the viewer is +z
    // Seen from the front the ball's mesh direction is (x, y, -z) turned by the tilt and turn.
    V3 d{n.x, n.y * std::cos(tilt) - n.z * std::sin(tilt), n.y * std::sin(tilt) + n.z * std::cos(tilt)};
    d = {d.x * std::cos(turn) + d.z * std::sin(turn), d.y, -d.x * std::sin(turn) + d.z * std::cos(turn)};
    double diffuse = std::max(0.0, dot(n, light));
    V3 half = normalize(light + V3{0, 0, 1});
    double specular = std::pow(std::max(0.0, dot(n, half)), 40) * 0.35;
    double rim = 1 - 0.25 * std::pow(rr, 3);
    Rgb c = pattern(d) * ((0.38 + 0.7 * diffuse) * rim) + Rgb{1, 1, 1} * specular;
    return Sample{c, 1};
  });
}

Image fabricTile(const Fabric& fabric) {
  return paint(256, 256, 3, 2, [&](double u, double v) { return Sample{fabric(u, v), 1}; });
}

// Whether a point lies inside a polygon (even-odd rule).
bool inside(const std::vector<std::pair<double, double>>& poly, double x, double y) {
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    auto [xi, yi] = poly[i];
    auto [xj, yj] = poly[j];
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
  }
  return in;
}
double distanceToOutline(const std::vector<std::pair<double, double>>& poly, double x, double y) {
  double best = 9;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    auto [ax, ay] = poly[j];
    auto [bx, by] = poly[i];
    double vx = bx - ax, vy = by - ay;
    double t = std::clamp(((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
    best = std::min(best, std::hypot(x - ax - vx * t, y - ay - vy * t));
  }
  return best;
}

// A T-shirt cut from the fabric, with a collar, a dark outline and soft folds.
Image shirt(const Clothes& c) {
  static const std::vector<std::pair<double, double>> outline{
      {0.37, 0.12}, {0.21, 0.17}, {0.03, 0.35}, {0.14, 0.48}, {0.25, 0.40}, {0.25, 0.93},
      {0.75, 0.93}, {0.75, 0.40}, {0.86, 0.48}, {0.97, 0.35}, {0.79, 0.17}, {0.63, 0.12}};
  auto neck = [](double x, double y) { return std::hypot((x - 0.5) / 0.14, (y - 0.1) / 0.1); };
  return paint(256, 256, 4, 3, [&](double x, double y) {
    if (!inside(outline, x, y) || neck(x, y) < 1) return Sample{{1, 1, 1}, 0};
    Rgb col = c.fabric(x * 1.5, y * 1.5);
    if (neck(x, y) < 1.28) col = c.collar;
    double fold = 0.92 + 0.08 * std::cos((x - 0.5) * 9) - 0.08 * smoothstep(0.7, 0.93, y) * 0.5;
    col = col * fold;
    if (distanceToOutline(outline, x, y) < 0.012) col = col * 0.45;
    return Sample{col, 1};
  });
}

// The ribbon behind the ball: white (tinted by the shop), fading to nothing at its tail (left).
Image trailStripe() {
  return paint(512, 128, 4, 3, [](double x, double y) {
    double half = 0.1 + 0.3 * std::pow(x, 0.8);
    double off = std::fabs(y - 0.5);
    if (off > half) return Sample{{1, 1, 1}, 0};
    double soft = 1 - smoothstep(half * 0.6, half, off);
    // Both ends reach nothing, so a sampler that wraps draws no line at the tail; the ball hides the head.
    double ends = 1 - smoothstep(0.96, 0.99, x);
    return Sample{{1, 1, 1}, std::pow(x, 1.4) * (0.35 + 0.65 * soft) * ends};
  });
}

// "No trail": a ring crossed by a slash, white for tinting.
Image noTrail() {
  return paint(128, 128, 4, 4, [](double x, double y) {
    double r = std::hypot(x - 0.5, y - 0.5);
    bool ring = r < 0.42 && r > 0.34;
    double slash = std::fabs((x - 0.5) - (y - 0.5)) / std::sqrt(2.0);
    bool bar = slash < 0.04 && r < 0.38;
    return Sample{{1, 1, 1}, ring || bar ? 1.0 : 0.0};
  });
}

// A soft shadow under the shop's ball.
Image shadow() {
  return paint(256, 64, 4, 2, [](double x, double y) {
    double e = std::hypot((x - 0.5) / 0.5, (y - 0.5) / 0.5);
    return Sample{{0, 0, 0}, 0.55 * std::exp(-e * e * 3) * (1 - smoothstep(0.85, 1.0, e))};
  });
}

// The blob under each member of the cast, obstacle and coin in a level: darker than the ball's and
// with a firmer edge, since most of it lies under what casts it and only its rim shows.
Image blob() {
  return paint(64, 64, 4, 2, [](double x, double y) {
    double e = std::hypot((x - 0.5) / 0.5, (y - 0.5) / 0.5);
    return Sample{{0, 0, 0}, 0.78 * (1 - smoothstep(0.45, 1.0, e))};
  });
}

// A five-pointed star for the level-complete panel: white (the image's colour tints it) with a
// darker rim, so it reads on any panel colour.
Image star() {
  return paint(128, 128, 4, 3, [](double x, double y) {
    const double dx = x - 0.5, dy = y - 0.53;
    const double r = std::hypot(dx, dy);
    // The star's outline in polar form: radius between the inner and outer points by angle.
    const double a = std::atan2(dx, -dy);
    const double sector = kPi / 5.0;
    const double f = std::fabs(std::fmod(a + 11 * sector, 2 * sector) - sector) / sector;  // 0 at a point
    const double outer = 0.47, inner = 0.2;
    // A straight edge between a point and the next notch, not a curve.
    const double edge = outer * inner / (inner + (outer - inner) * f);
    const double inside = edge - r;
    const double cover = smoothstep(-0.01, 0.01, inside);
    const double shade = inside > 0.045 ? 1.0 : 0.55;
    return Sample{{shade, shade, shade}, cover};
  });
}

// The game's icon: the football on a meadow under a blue sky. One painter serves every place the
// icon shows, at any size: desktop menus and the window (a rounded square on a transparent
// surround), the browser tab, and a phone's home screen. A home screen crops an icon to its own
// shape (a circle, a squircle), so the `FullBleed` shape fills the whole square and keeps the ball
// inside the middle 80% that every crop leaves.
enum class IconShape { Rounded, FullBleed };
Image appIcon(int size, IconShape shape) {
  const V3 light = normalize({-0.55, 0.65, 0.6});
  const bool rounded = shape == IconShape::Rounded;
  return paint(size, size, 4, size <= 64 ? 8 : 4, [&](double x, double y) {
    double qx = std::max(std::fabs(x - 0.5) - 0.3, 0.0), qy = std::max(std::fabs(y - 0.5) - 0.3, 0.0);
    if (rounded && std::hypot(qx, qy) > 0.18) return Sample{{1, 1, 1}, 0};  // outside the rounded square
    Rgb c = y < 0.64 ? mix(hex(0x2f80ed), hex(0xa8dcff), y / 0.64)
                     : mix(hex(0x52b788), hex(0x2d6a4f), (y - 0.64) / 0.36);
    double shade = std::hypot((x - 0.5) / 0.3, (y - 0.79) / 0.06);
    if (shade < 1) c = c * (0.55 + 0.45 * shade);
    double nx = (x - 0.5) / 0.3, ny = (0.5 - y) / 0.3 - 0.15;
    double rr = nx * nx + ny * ny;
    if (rr <= 1) {
      V3 n{nx, ny, std::sqrt(1 - rr)};
      V3 d{n.x, n.y * std::cos(0.4) - n.z * std::sin(0.4), n.y * std::sin(0.4) + n.z * std::cos(0.4)};
      double diffuse = std::max(0.0, dot(n, light));
      double specular = std::pow(std::max(0.0, dot(n, normalize(light + V3{0, 0, 1}))), 40) * 0.35;
      c = soccerBall(d) * (0.4 + 0.7 * diffuse) + Rgb{1, 1, 1} * specular;
    }
    return Sample{c, 1};
  });
}

// The icon's files: `icon` (256, kept for the window), `icon-N` for the desktop's hicolor sizes and
// the browser (16 is its favicon, 192 and 512 the web app's), `icon-maskable-512` for a phone's home
// screen, and `apple-touch-icon` (180, opaque: the phone rounds it itself).
struct IconFile {
  std::string name;
  int size;
  IconShape shape;
};
std::vector<IconFile> iconFiles() {
  std::vector<IconFile> files{{"icon", 256, IconShape::Rounded}};
  for (int size : {16, 32, 48, 64, 128, 192, 256, 512})
    files.push_back({"icon-" + std::to_string(size), size, IconShape::Rounded});
  files.push_back({"icon-maskable-512", 512, IconShape::FullBleed});
  files.push_back({"apple-touch-icon", 180, IconShape::FullBleed});
  return files;
}

// ---- writing ---------------------------------------------------------------------------------------

bool write(const std::filesystem::path& folder, const std::string& name, const Image& img) {
  std::filesystem::path final = folder / (name + ".png");
  std::filesystem::path temp = folder / (name + ".png.tmp");
  if (!stbi_write_png(temp.string().c_str(), img.width, img.height, img.channels, img.pixels.data(),
                      img.width * img.channels)) {
    std::fprintf(stderr, "texgen: %s could not be written; no texture was replaced\n", temp.string().c_str());
    return false;
  }
  std::error_code ec;
  std::filesystem::rename(temp, final, ec);
  if (ec) {
    std::fprintf(stderr, "texgen: %s could not be renamed into place (%s)\n", final.string().c_str(),
                 ec.message().c_str());
    return false;
  }
  return true;
}

// One image to paint: its file name without ".png", and the painter.
struct Job {
  std::string name;
  std::function<Image()> draw;
};

// Every image texgen writes, in the order it writes them.
std::vector<Job> allJobs() {
  std::vector<Job> jobs;
  for (const BallTexture& t : ballTextures()) {
    jobs.push_back({t.name, [&t] { return ballMap(t.pattern); }});
    jobs.push_back({std::string(t.name) + "Ball", [&t] { return ballView(t.pattern); }});
  }
  for (const Clothes& c : clothes()) {
    jobs.push_back({c.name, [&c] { return fabricTile(c.fabric); }});
    jobs.push_back({std::string(c.name) + "Shirt", [&c] { return shirt(c); }});
  }
  jobs.push_back({"trailStripe", trailStripe});
  jobs.push_back({"noTrail", noTrail});
  jobs.push_back({"shadow", shadow});
  jobs.push_back({"blob", blob});
  jobs.push_back({"star", star});
  for (const IconFile& f : iconFiles()) jobs.push_back({f.name, [f] { return appIcon(f.size, f.shape); }});
  return jobs;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: texgen <outdir> | texgen --list-outputs\n");
    return 1;
  }
  const std::vector<Job> jobs = allJobs();
  if (std::string(argv[1]) == "--list-outputs") {
    for (const Job& j : jobs) std::printf("%s.png\n", j.name.c_str());
    return 0;
  }
  std::filesystem::path folder = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    std::fprintf(stderr, "texgen: the folder %s could not be made (%s)\n", folder.string().c_str(),
                 ec.message().c_str());
    return 1;
  }
  // The images are independent: paint them side by side, write them in order.
  std::vector<std::future<Image>> painted;
  for (const Job& j : jobs) painted.push_back(std::async(std::launch::async, j.draw));
  bool ok = true;
  for (size_t i = 0; i < jobs.size(); ++i) ok = write(folder, jobs[i].name, painted[i].get()) && ok;
  return ok ? 0 : 1;
}
