// soundgen: synthesises every sound clip the game plays, so the game ships no downloaded assets.
//
//   soundgen <outdir>
//   soundgen --list-outputs
//
// writes the effect clips (horse.wav ... coinPickUp.wav, click.wav, purchase.wav, unlock.wav,
// noMoney.wav, checkpoint.wav, levelEnd.wav, and a finish of each region, finishCountryside.wav to
// finishCity.wav: 16-bit PCM mono 44100 Hz, 0.05-1.2 s each, peak -3 dBFS, with short fades so
// nothing clicks) and the music tracks (menuTheme.ogg and one theme per region: Ogg Vorbis, mono
// 22050 Hz at about 44 kbit/s, peak -6 dBFS, 32 bars in four sections, a minute or more, that loop
// seamlessly) into <outdir> (created if missing).
// The noise comes from fixed seeds, so every build writes the same samples. Each file is written to a
// temporary name and then renamed, so a reader never sees half a file. On failure: one line on stderr and
// exit status 1. `--list-outputs` prints the name of every file it writes, one a line, and writes
// nothing: the build takes its list of outputs from there.
//
// Layout: small synthesis helpers (noise, oscillators, envelopes, a resonant filter), then one short
// function per clip, then the music composer, then the WAV and Ogg writers and main().
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

using Clip = std::vector<double>;  // mono samples, any scale until finish() normalises them

// ---- helpers: noise --------------------------------------------------------------------------------

// White noise in [-1, 1) from splitmix64: the same numbers on every compiler and standard library.
class Noise {
 public:
  explicit Noise(uint64_t seed) : state_(seed) {}
  double white() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) * (2.0 / 9007199254740992.0) - 1.0;
  }

 private:
  uint64_t state_;
};

// ---- helpers: oscillators --------------------------------------------------------------------------

// PolyBLEP correction that removes most of the aliasing of a hard edge at phase 0.
double polyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

// A phase accumulator; each call advances one sample at the given (possibly changing) frequency.
class Osc {
 public:
  double sine(double hz) { return std::sin(kTwoPi * step(hz)); }
  double saw(double hz) {
    const double p = step(hz);
    return 2.0 * p - 1.0 - polyBlep(p, dt_);
  }
  // Band-limited pulse; duty 0.5 is a square, small duties sound nasal and buzzy.
  double pulse(double hz, double duty) {
    const double p = step(hz);
    double v = p < duty ? 1.0 : -1.0;
    v += polyBlep(p, dt_);
    v -= polyBlep(std::fmod(p + 1.0 - duty, 1.0), dt_);
    return v - (2.0 * duty - 1.0);  // remove the DC of an uneven duty
  }
  // Rosenberg glottal flow pulse, differentiated (lip radiation): the buzz of a voice.
  double glottal(double hz) {
    const double p = step(hz);
    constexpr double kOpen = 0.40, kClose = 0.16;
    double flow = 0.0;
    if (p < kOpen) {
      flow = 0.5 * (1.0 - std::cos(kPi * p / kOpen));
    } else if (p < kOpen + kClose) {
      flow = std::cos(0.5 * kPi * (p - kOpen) / kClose);
    }
    const double d = (flow - last_) * (kRate / (hz * 4.0));  // derivative, roughly unit scale
    last_ = flow;
    return d;
  }

 private:
  double step(double hz) {
    const double p = phase_;
    dt_ = std::clamp(hz / kRate, 1e-9, 0.5);
    phase_ += dt_;
    phase_ -= std::floor(phase_);
    return p;
  }
  double phase_ = 0.0, dt_ = 0.0, last_ = 0.0;
};

// ---- helpers: envelopes and contours ---------------------------------------------------------------

struct Point {
  double t, v;
};

// Piecewise-linear curve through the points, held flat beyond the first and the last.
double curve(double t, std::initializer_list<Point> pts) {
  const Point* prev = pts.begin();
  if (t <= prev->t) return prev->v;
  for (const Point* p = pts.begin() + 1; p != pts.end(); ++p) {
    if (t <= p->t) return prev->v + (p->v - prev->v) * (t - prev->t) / (p->t - prev->t);
    prev = p;
  }
  return prev->v;
}

// Like curve() but interpolates in log space: the natural way for a pitch to glide.
double glide(double t, std::initializer_list<Point> pts) {
  const Point* prev = pts.begin();
  if (t <= prev->t) return prev->v;
  for (const Point* p = pts.begin() + 1; p != pts.end(); ++p) {
    if (t <= p->t) return prev->v * std::pow(p->v / prev->v, (t - prev->t) / (p->t - prev->t));
    prev = p;
  }
  return prev->v;
}

// Attack / hold / release over a sound of `len` seconds, with smooth (raised-cosine) edges.
double envAR(double t, double attack, double release, double len) {
  auto smooth = [](double x) { return 0.5 - 0.5 * std::cos(kPi * std::clamp(x, 0.0, 1.0)); };
  if (t < attack) return smooth(t / attack);
  if (t > len - release) return smooth((len - t) / release);
  return 1.0;
}

// Exponential decay with time constant tau, after a short linear attack so the start does not click.
double hit(double t, double tau, double attack = 0.001) {
  if (t < 0.0) return 0.0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / tau);
}

// sin^2 bump over [start, start+len]: one chirp, one syllable.
double bump(double t, double start, double len) {
  const double x = (t - start) / len;
  if (x <= 0.0 || x >= 1.0) return 0.0;
  const double s = std::sin(kPi * x);
  return s * s;
}

// ---- helpers: filters ------------------------------------------------------------------------------

// State-variable filter (Simper's trapezoidal form): stable while cutoff and Q change every sample.
class Svf {
 public:
  double low(double x, double hz, double q) {
    run(x, hz, q);
    return low_;
  }
  double high(double x, double hz, double q) {
    run(x, hz, q);
    return high_;
  }
  // Band-pass normalised to unit gain at the centre: a formant or body resonance.
  double band(double x, double hz, double q) {
    run(x, hz, q);
    return band_ / q;
  }

 private:
  void run(double x, double hz, double q) {
    const double g = std::tan(kPi * std::clamp(hz, 10.0, 0.45 * kRate) / kRate);
    const double k = 1.0 / q;
    const double a1 = 1.0 / (1.0 + g * (g + k)), a2 = g * a1, a3 = g * a2;
    const double v3 = x - ic2_;
    const double v1 = a1 * ic1_ + a2 * v3;
    const double v2 = ic2_ + a2 * ic1_ + a3 * v3;
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    low_ = v2;
    band_ = v1;
    high_ = x - k * v1 - v2;
  }
  double ic1_ = 0.0, ic2_ = 0.0, low_ = 0.0, band_ = 0.0, high_ = 0.0;
};

// One-pole low-pass: tilts a spectrum, smooths a random control signal.
class OnePole {
 public:
  double low(double x, double hz) {
    const double a = 1.0 - std::exp(-kTwoPi * hz / kRate);
    y_ += a * (x - y_);
    return y_;
  }

 private:
  double y_ = 0.0;
};

// ---- helpers: rendering ----------------------------------------------------------------------------

// Calls f(t) once per sample for `seconds` and collects the results.
template <typename F>
Clip render(double seconds, F&& f) {
  Clip out(static_cast<size_t>(seconds * kRate));
  for (size_t i = 0; i < out.size(); ++i) out[i] = f(static_cast<double>(i) / kRate);
  return out;
}

// Removes DC, fades the edges (4 ms in, 12 ms out) and scales the peak to -3 dBFS.
Clip finish(Clip c) {
  double x1 = 0.0, y1 = 0.0;
  const double r = std::exp(-kTwoPi * 20.0 / kRate);  // 20 Hz DC blocker
  for (double& s : c) {
    const double y = s - x1 + r * y1;
    x1 = s;
    y1 = y;
    s = y;
  }
  const size_t in = kRate * 4 / 1000, out = kRate * 12 / 1000;
  for (size_t i = 0; i < c.size(); ++i) {
    const double fin = i < in ? 0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / in) : 1.0;
    const size_t left = c.size() - 1 - i;
    const double fout = left < out ? 0.5 - 0.5 * std::cos(kPi * static_cast<double>(left) / out) : 1.0;
    c[i] *= fin * fout;
  }
  double peak = 0.0;
  for (double s : c) peak = std::max(peak, std::abs(s));
  const double gain = peak > 0.0 ? std::pow(10.0, -3.0 / 20.0) / peak : 0.0;
  for (double& s : c) s *= gain;
  return c;
}

// ---- the clips -------------------------------------------------------------------------------------

// A whinny: a squeal that leaps up, then falls with a widening, quickening wobble; breath on top.
Clip horse() {
  constexpr double kLen = 1.1;
  Osc voice, wobble;
  Svf f1, f2, f3, breathFilter;
  OnePole tilt;
  Noise noise(1);
  return render(kLen, [&](double t) {
    const double depth = curve(t, {{0.0, 0.015}, {0.30, 0.03}, {0.60, 0.10}, {kLen, 0.16}});
    const double w = wobble.sine(curve(t, {{0.0, 7.0}, {0.5, 9.0}, {kLen, 12.0}}));
    const double base = glide(t, {{0.0, 650}, {0.07, 1150}, {0.30, 1020}, {0.95, 420}, {kLen, 330}});
    const double src = tilt.low(voice.saw(base * (1.0 + depth * w)), 3000);
    const double vowel = f1.band(src, 950, 5) + 0.7 * f2.band(src, 1800, 7) + 0.35 * f3.band(src, 3200, 8);
    const double trill = 1.0 - 2.5 * depth * (0.5 - 0.5 * w);  // the voice pulses with the wobble
    const double breath =
        breathFilter.band(noise.white(), 2800, 1.2) * (0.10 + 0.25 * curve(t, {{0.5, 0}, {kLen, 1}}));
    return envAR(t, 0.03, 0.30, kLen) * (vowel * trill + breath);
  });
}

// A bleat: a nasal "baa" whose loudness (and a little of its pitch) quivers fast.
Clip sheep() {
  constexpr double kLen = 0.85;
  Osc voice, tremolo;
  Svf f1, f2, f3;
  return render(kLen, [&](double t) {
    const double trem = tremolo.sine(26.0);
    const double depth = curve(t, {{0.0, 0.2}, {0.12, 0.85}, {kLen, 0.9}});
    const double hz = glide(t, {{0.0, 190}, {0.10, 215}, {kLen, 180}}) * (1.0 + 0.02 * trem);
    const double src = 0.7 * voice.pulse(hz, 0.3);
    const double open = curve(t, {{0.0, 0.55}, {0.07, 1.0}});  // the lips part: "b" into "aa"
    const double v = f1.band(src, 750 * open, 5) + 0.8 * f2.band(src, 1350, 7) + 0.5 * f3.band(src, 2600, 9);
    const double amp = 1.0 - depth * (0.5 - 0.5 * trem);
    return envAR(t, 0.03, 0.18, kLen) * v * amp * amp;
  });
}

// Three quick chirps, each a high whistle sweeping up, the last one higher and longer.
Clip bird() {
  struct Chirp {
    double start, len, from, to;
  };
  constexpr Chirp kChirps[] = {
      {0.01, 0.085, 2600, 4600}, {0.16, 0.085, 2700, 4800}, {0.31, 0.12, 3000, 5600}};
  Osc whistle, trill;
  return render(0.46, [&](double t) {
    double hz = 3000.0, amp = 0.0;
    for (const Chirp& c : kChirps) {
      if (t >= c.start && t < c.start + c.len) {
        const double x = (t - c.start) / c.len;
        hz = c.from * std::pow(c.to / c.from, x * x);  // slow start, fast finish: "tweet"
        amp = std::pow(bump(t, c.start, c.len), 0.7);
      }
    }
    hz *= 1.0 + 0.01 * trill.sine(60.0);
    const double s = whistle.sine(hz);
    return amp * (s + 0.12 * s * s);  // a touch of second harmonic
  });
}

// A soft thud against the border: a low sine dropping in pitch, a muffled click on contact.
Clip border() {
  Osc body, overtone;
  Svf clickFilter;
  Noise noise(4);
  return render(0.30, [&](double t) {
    const double hz = glide(t, {{0.0, 125}, {0.06, 85}, {0.3, 78}});
    const double thud = body.sine(hz) * hit(t, 0.065, 0.002);
    const double knock = 0.15 * overtone.sine(hz * 2.7) * hit(t, 0.02, 0.002);
    const double click = 0.5 * clickFilter.low(noise.white(), 1800, 0.7) * hit(t, 0.003, 0.0003);
    return thud + knock + click;
  });
}

// "Oof": a man winded by the ball. Voiced "oh" sliding to "oo" and down in pitch, then breath out.
Clip man() {
  constexpr double kLen = 0.42;
  Osc voice;
  Svf f1, f2, f3, aspiration, fricative;
  Noise noise(5);
  return render(kLen, [&](double t) {
    const double hz = glide(t, {{0.0, 150}, {0.05, 140}, {0.30, 95}});
    const double src = voice.glottal(hz);
    const double F1 = curve(t, {{0.0, 560}, {0.25, 380}}), F2 = curve(t, {{0.0, 980}, {0.25, 760}});
    const double voiced = f1.band(src, F1, 6) + 0.8 * f2.band(src, F2, 8) + 0.2 * f3.band(src, 2500, 10);
    const double vEnv = curve(t, {{0.0, 0.0}, {0.012, 1.0}, {0.10, 0.85}, {0.26, 0.30}, {0.32, 0.0}});
    const double n = noise.white();
    const double h = 0.35 * aspiration.band(n, F2, 2) * curve(t, {{0.0, 0.0}, {0.01, 1.0}, {0.05, 0.0}});
    const double f = 0.10 * fricative.band(n, 4200, 1.0) * bump(t, 0.22, 0.19);
    return vEnv * voiced + h + f;
  });
}

// A trumpet: a bright brassy buzz that swells, rises in pitch, wavers, and roughens as it gets loud.
Clip elephant() {
  constexpr double kLen = 1.0;
  Osc a, b, vibrato;
  Svf brass, trunk, breathFilter;
  OnePole rough;
  Noise noise(6);
  return render(kLen, [&](double t) {
    const double env = envAR(t, 0.09, 0.18, kLen);
    const double vib = 1.0 + curve(t, {{0.0, 0.004}, {0.5, 0.02}}) * vibrato.sine(6.5);
    const double hz = glide(t, {{0.0, 300}, {0.14, 470}, {0.60, 560}, {0.85, 540}, {kLen, 430}}) * vib;
    const double buzz = a.saw(hz) + 0.6 * b.saw(hz * 1.006);
    const double bright = brass.low(buzz, 700 + 5200 * env, 1.4);
    const double honk = 0.6 * trunk.band(buzz, 1300, 3);
    const double grit = 1.0 + 0.35 * env * rough.low(noise.white(), 80) * 8.0;  // ragged loudness
    const double breath = 0.12 * breathFilter.band(noise.white(), 3000, 1.0);
    return env * ((bright + honk) * grit + breath);
  });
}

// A crash into an obstacle: a low thump, a burst of darkening noise, a metallic ring, falling debris.
Clip obstacle() {
  constexpr double kLen = 0.75;
  constexpr double kRing[] = {523, 1187, 1789, 2563};
  Osc thump, ring[4];
  Svf burst, debris;
  Noise noise(7);
  return render(kLen, [&](double t) {
    const double low = thump.sine(glide(t, {{0.0, 95}, {0.12, 45}})) * hit(t, 0.09);
    const double n = noise.white();
    const double cutoff = 500 + 4500 * std::exp(-t / 0.12);  // the noise darkens as it dies
    const double noiseBurst = 0.8 * burst.low(n, cutoff, 0.9) * hit(t, 0.12);
    double metal = 0.0;
    for (int i = 0; i < 4; ++i) metal += ring[i].sine(kRing[i]) / (1 + i);
    metal *= 0.08 * hit(t, 0.15);
    // Debris: sparse crackles, thinning out over time.
    const double density = 0.985 + 0.014 * (1.0 - std::exp(-t / 0.2));
    const double spark = std::abs(n) > density ? n : 0.0;
    const double bits = 6.0 * debris.band(spark, 2600, 3) * hit(t - 0.05, 0.25, 0.01);
    return low + noiseBurst + metal + bits;
  });
}

// A car horn: two tones together (a major third), twice: "beep-beep".
Clip car() {
  constexpr double kBeep = 0.22, kSecond = 0.32, kLen = 0.56;
  Osc hi, lo;
  Svf diaphragm, cone;
  return render(kLen, [&](double t) {
    double amp = 0.0, local = t;
    if (t < kBeep) {
      amp = envAR(t, 0.008, 0.025, kBeep);
    } else if (t >= kSecond && t < kSecond + kBeep) {
      local = t - kSecond;
      amp = envAR(local, 0.008, 0.025, kBeep);
    }
    const double sag = 1.0 + 0.02 * std::exp(-local / 0.015);  // pitch settles as the horn starts
    const double buzz = hi.pulse(554.4 * sag, 0.5) + lo.pulse(440.0 * sag, 0.5);
    return amp * (diaphragm.band(buzz, 1800, 2.5) + 0.5 * cone.low(buzz, 2600, 0.8));
  });
}

// A penguin's squawky honk: a nasal buzz that jumps between pitches, with a rough undertone.
Clip penguin() {
  struct Syllable {
    double start, len, from, to;
  };
  constexpr Syllable kParts[] = {{0.00, 0.15, 360, 400}, {0.17, 0.15, 540, 600}, {0.34, 0.42, 420, 340}};
  constexpr double kLen = 0.78;
  Osc buzz, under;
  Svf nose, mouth, body;
  return render(kLen, [&](double t) {
    double hz = 400.0, amp = 0.0;
    for (const Syllable& s : kParts) {
      if (t >= s.start && t < s.start + s.len) {
        hz = glide(t - s.start, {{0.0, s.from}, {s.len, s.to}});
        amp = envAR(t - s.start, 0.015, 0.04, s.len);
      }
    }
    const double src = buzz.pulse(hz, 0.12) + 0.45 * under.pulse(hz * 0.5, 0.3);  // period doubling
    const double v = body.high(nose.band(src, 1050, 5) + 0.8 * mouth.band(src, 2300, 6), 350, 0.7);
    return amp * v;
  });
}

// A roar: low rumbling noise and a rough growl that swell slowly, peak, and die away.
Clip lion() {
  constexpr double kLen = 1.2;
  Osc growl, fry;
  Svf f1, f2, rumble, rasp;
  OnePole jitter;
  Noise noise(10);
  return render(kLen, [&](double t) {
    const double env = curve(t, {{0.0, 0.0}, {0.20, 0.35}, {0.48, 1.0}, {0.72, 0.85}, {kLen, 0.0}});
    const double wander = 1.0 + 0.6 * jitter.low(noise.white(), 25);
    const double hz = glide(t, {{0.0, 75}, {0.45, 135}, {0.75, 115}, {kLen, 60}}) * wander;
    const double pulses = 0.55 + 0.45 * std::abs(fry.sine(23.0));  // vocal fry: a ragged pulsing
    const double src = growl.saw(hz) * pulses;
    const double open = curve(t, {{0.0, 420}, {0.5, 650}, {kLen, 480}});  // the jaw opens, then closes
    const double tone = f1.band(src, open, 3) + 0.5 * f2.band(src, 1150, 4);
    const double n = noise.white();
    const double noiseBed = 1.3 * rumble.low(n, 320, 0.9) + 0.25 * rasp.band(n, open * 1.6, 2);
    return env * (0.9 * tone + noiseBed * (0.5 + 0.5 * pulses));
  });
}

// The kick: a punchy low thump with a fast pitch drop and the slap of a leather ball.
Clip hitBall() {
  Osc thump, pock;
  Svf slap, snap;
  Noise noise(11);
  return render(0.20, [&](double t) {
    const double low = thump.sine(glide(t, {{0.0, 190}, {0.03, 80}, {0.2, 58}})) * hit(t, 0.045, 0.0008);
    const double mid = 0.35 * pock.sine(430) * hit(t, 0.018, 0.0005);
    const double n = noise.white();
    const double leather = 1.1 * slap.band(n, 2300, 1.3) * hit(t, 0.006, 0.0003);
    const double click = 0.5 * snap.high(n, 5000, 0.7) * hit(t, 0.0015, 0.0002);
    return low + mid + leather + click;
  });
}

// Adds one bright note (pulse plus a sine octave, gently filtered) into `c`.
void addNote(Clip& c, double start, double len, double hz, double level, double tau) {
  Osc pulse, octave, vibrato;
  Svf soften;
  const size_t from = static_cast<size_t>(start * kRate);
  const size_t n = std::min(static_cast<size_t>(len * kRate), c.size() - from);
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double f = hz * (1.0 + 0.004 * vibrato.sine(5.5) * std::min(1.0, t / 0.2));
    const double tone = soften.low(pulse.pulse(f, 0.25), 5500, 0.7) + 0.35 * octave.sine(2.0 * f);
    c[from + i] += level * tone * hit(t, tau, 0.004) * envAR(t, 0.001, 0.03, len);
  }
}

// The finish line: a rising C-major arpeggio, then the full chord ringing out.
Clip win() {
  constexpr double kLen = 1.15, kStep = 0.11, kChord = 0.46;
  constexpr double kNotes[] = {523.25, 659.26, 783.99, 1046.50};  // C5 E5 G5 C6
  Clip c(static_cast<size_t>(kLen * kRate), 0.0);
  for (int i = 0; i < 4; ++i) addNote(c, i * kStep, kStep + 0.03, kNotes[i], 1.0, 0.12);
  for (double hz : kNotes) addNote(c, kChord, kLen - kChord, hz, 0.55, 0.45);
  addNote(c, kChord, kLen - kChord, 261.63, 0.35, 0.45);  // C4 underneath for body
  return c;
}

// A coin: two bright square-wave notes, B5 then a ringing E6.
Clip coinPickUp() {
  constexpr double kLen = 0.50, kFirst = 0.075;
  Osc square, bell;
  Svf soften;
  return render(kLen, [&](double t) {
    const bool first = t < kFirst;
    const double hz = first ? 987.77 : 1318.51;
    const double amp = first ? envAR(t, 0.002, 0.004, kFirst) * 0.8 : hit(t - kFirst, 0.16, 0.002);
    const double tone = soften.low(square.pulse(hz, 0.5), 7000, 0.7) + 0.3 * bell.sine(2.0 * hz);
    return amp * tone;
  });
}

// A button: a short dry tick with a little pitch, quiet enough to hear a hundred times.
Clip click() {
  Osc tone;
  Svf body;
  Noise noise(21);
  return render(0.06, [&](double t) {
    const double knock = tone.sine(glide(t, {{0.0, 1900}, {0.02, 1200}})) * hit(t, 0.012, 0.0004);
    const double tick = 0.6 * body.band(noise.white(), 3500, 2.0) * hit(t, 0.004, 0.0002);
    return knock + tick;
  });
}

// A purchase: the till, two quick coins falling into a bell chord.
Clip purchase() {
  constexpr double kLen = 0.7;
  Clip c(static_cast<size_t>(kLen * kRate), 0.0);
  addNote(c, 0.00, 0.12, 1318.51, 0.8, 0.05);  // E6
  addNote(c, 0.07, 0.14, 1567.98, 0.8, 0.06);  // G6
  for (double hz : {1046.50, 1318.51, 1975.53}) addNote(c, 0.15, kLen - 0.15, hz, 0.5, 0.18);
  return c;
}

// An unlock: a latch snapping open, then a rising fifth that rings.
Clip unlock() {
  constexpr double kLen = 0.9;
  Clip c = render(kLen, [&, noise = Noise(31), snap = Svf()](double t) mutable {
    return 0.9 * snap.band(noise.white(), 2600, 3.0) *
           (hit(t, 0.01, 0.0003) + 0.7 * hit(t - 0.06, 0.012, 0.0003));
  });
  addNote(c, 0.12, 0.25, 587.33, 0.8, 0.12);           // D5
  addNote(c, 0.30, kLen - 0.30, 880.00, 0.8, 0.25);    // A5
  addNote(c, 0.30, kLen - 0.30, 1174.66, 0.35, 0.25);  // D6
  return c;
}

// Not enough money: a low buzz that steps down, the universal "no".
Clip noMoney() {
  constexpr double kLen = 0.42;
  Osc buzz;
  Svf soften;
  return render(kLen, [&](double t) {
    const double hz = t < 0.17 ? 233.08 : 174.61;  // Bb3 then F3
    const double amp = t < 0.17 ? envAR(t, 0.004, 0.02, 0.17) : envAR(t - 0.19, 0.004, 0.06, kLen - 0.19);
    return amp * soften.low(buzz.pulse(hz, 0.35), 1400, 0.9);
  });
}

// A checkpoint: a bright two-note ping, short enough not to cover the next coin.
Clip checkpoint() {
  constexpr double kLen = 0.45;
  Clip c(static_cast<size_t>(kLen * kRate), 0.0);
  addNote(c, 0.00, 0.10, 1174.66, 0.9, 0.06);         // D6
  addNote(c, 0.08, kLen - 0.08, 1760.00, 0.9, 0.12);  // A6
  return c;
}

// The level's end: the panel's fanfare, a major triad that climbs and holds.
Clip levelEnd() {
  constexpr double kLen = 1.2;
  Clip c(static_cast<size_t>(kLen * kRate), 0.0);
  constexpr double kNotes[] = {392.00, 523.25, 659.26};  // G4 C5 E5
  for (int i = 0; i < 3; ++i) addNote(c, i * 0.09, 0.12, kNotes[i], 0.9, 0.1);
  for (double hz : {523.25, 659.26, 783.99, 1046.50}) addNote(c, 0.30, kLen - 0.30, hz, 0.5, 0.4);
  addNote(c, 0.30, kLen - 0.30, 130.81, 0.4, 0.5);  // C3
  return c;
}

// ---- the finish of each region: a local voice over the moment the confetti falls ------------------

// A plucked string (an oud, a fiddle's pizzicato): a bright saw whose filter closes fast.
void addPluck(Clip& c, double start, double len, double hz, double level) {
  Osc saw, body;
  Svf tone;
  const size_t from = static_cast<size_t>(start * kRate);
  const size_t n = std::min(static_cast<size_t>(len * kRate), c.size() - from);
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double v = tone.low(saw.saw(hz), 600 + 6000 * hit(t, 0.04), 1.4) + 0.3 * body.sine(hz);
    c[from + i] += level * v * hit(t, 0.22, 0.002) * envAR(t, 0.001, 0.03, len);
  }
}

// A struck metal pan or bar: inharmonic partials that ring and fade at their own rates.
void addPan(Clip& c, double start, double len, double hz, double level) {
  Osc a, b, d;
  const size_t from = static_cast<size_t>(start * kRate);
  const size_t n = std::min(static_cast<size_t>(len * kRate), c.size() - from);
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double v = a.sine(hz) * hit(t, 0.35) + 0.5 * b.sine(hz * 2.0) * hit(t, 0.2) +
                     0.3 * d.sine(hz * 3.01) * hit(t, 0.08);
    c[from + i] += level * v * envAR(t, 0.002, 0.04, len);
  }
}

// The countryside: a fiddle's quick skip up the major scale and a ringing double stop.
Clip finishCountryside() {
  constexpr double kLen = 1.0;
  Clip c(static_cast<size_t>(kLen * kRate), 0.0);
  constexpr double kRun[] = {587.33, 659.26, 739.99, 880.00, 987.77};  // D5 E5 F#5 A5 B5
  for (int i = 0; i < 5; ++i) addPluck(c, i * 0.07, 0.12, kRun[i], 0.8);
  for (double hz : {587.33, 880.00, 1174.66}) addPluck(c, 0.38, kLen - 0.38, hz, 0.6);
  return c;
}

// The snow: sleigh bells shaken twice and a high chime.
Clip finishSnow() {
  constexpr double kLen = 1.1;
  Noise noise(41);
  Svf jingle, jingle2;
  Osc shake;
  Clip c = render(kLen, [&](double t) {
    const double shaking = 0.5 + 0.5 * shake.sine(13.0);
    const double amp = hit(t, 0.18, 0.003) + 0.8 * hit(t - 0.42, 0.2, 0.003);
    const double n = noise.white();
    return amp * shaking * (jingle.band(n, 6200, 9) + 0.7 * jingle2.band(n, 8300, 11));
  });
  addPan(c, 0.0, kLen, 2093.0, 0.5);           // C7
  addPan(c, 0.42, kLen - 0.42, 2637.0, 0.45);  // E7
  return c;
}

// The desert: an oud's run down the hijaz scale to a held tonic.
Clip finishDesert() {
  constexpr double kLen = 1.05;
  Clip c(static_cast<size_t>(kLen * kRate), 0.0);
  constexpr double kRun[] = {659.26, 587.33, 554.37, 440.00, 415.30, 329.63};  // E D C# A G# E
  for (int i = 0; i < 6; ++i) addPluck(c, i * 0.075, 0.14, kRun[i] / 2.0, 0.9);
  addPluck(c, 0.48, kLen - 0.48, 164.81, 0.9);
  addPluck(c, 0.48, kLen - 0.48, 329.63, 0.5);
  return c;
}

// The tropics: a steel pan's bright arpeggio, the top note rolled.
Clip finishTropics() {
  constexpr double kLen = 1.0;
  Clip c(static_cast<size_t>(kLen * kRate), 0.0);
  constexpr double kNotes[] = {698.46, 880.00, 1046.50, 1396.91};  // F5 A5 C6 F6
  for (int i = 0; i < 4; ++i) addPan(c, i * 0.08, kLen - i * 0.08, kNotes[i], 0.7);
  for (int r = 0; r < 4; ++r) addPan(c, 0.4 + r * 0.06, kLen - 0.4 - r * 0.06, 1396.91, 0.35);
  return c;
}

// The city: two taxi horn blasts and a brassy chord stab.
Clip finishCity() {
  constexpr double kLen = 1.0;
  Osc h1, h2, b1, b2, b3;
  Svf horn, brass;
  return render(kLen, [&](double t) {
    const double blast = envAR(t, 0.01, 0.03, 0.14) + envAR(t - 0.2, 0.01, 0.03, 0.16) * (t > 0.2);
    const double honk = horn.low(h1.pulse(370, 0.5) + h2.pulse(466, 0.5), 2200, 1.2) * blast;
    const double stabEnv = t > 0.45 ? hit(t - 0.45, 0.25, 0.01) : 0.0;
    const double stab = brass.low(b1.saw(392) + b2.saw(493.88) + b3.saw(587.33), 900 + 2500 * stabEnv, 0.9);
    return 0.7 * honk + 0.6 * stab * stabEnv;
  });
}

// ---- the music -------------------------------------------------------------------------------------
//
// Each theme is eight bars of four beats over a chord progression: drums, a bass, a chord pad and a
// lead that the theme's seed writes from the chords' tones. Every note is rendered into the bar loop
// with its index wrapped at the end, so a note that rings past the last beat sounds over the first
// and the file loops without a seam. Nothing runs across notes (each has its own oscillators and
// filters), which is what makes the wrap exact.

constexpr int kMusicRate = 22050;       // half rate: the tracks are long, and the game also ships on the web
constexpr float kMusicQuality = 0.45f;  // Vorbis VBR quality: about 44 kbit/s for this mono 22 kHz music

enum class Lead { Pulse, Bell, Marimba, Pluck, Reed };

struct Theme {
  const char* name;
  double bpm;
  int root;                  // MIDI note of the key's tonic
  std::vector<int> scale;    // semitones above the tonic
  std::vector<int> chords;   // eight scale degrees (0-based), one a bar: the tune's progression
  std::vector<int> chordsB;  // the contrasting section's eight
  Lead lead;
  Lead leadB;  // the voice of the contrasting section and the break
  uint64_t seed;
  double swing;         // delay of the off-beat eighth, in beats
  bool fourOnTheFloor;  // a kick on every beat, not on 1 and 3
  double drums;         // level of the kit
};

double midiHz(double note) {
  return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

class Track {
 public:
  static constexpr int kBars = 32;

  Track(const Theme& th)
      : th_(th), beat_(std::lround(kMusicRate * 60.0 / th.bpm)), loop_(kBars * 4 * beat_, 0.0) {}

  // The pitch of scale degree `d` (any integer; wraps into octaves) above `base` octaves.
  double degreeNote(int d, int octave) const {
    const int n = static_cast<int>(th_.scale.size());
    const int oct = (d >= 0 ? d / n : -((-d + n - 1) / n));
    const int idx = d - oct * n;
    return th_.root + 12 * (octave + oct) + th_.scale[static_cast<size_t>(idx)];
  }

  // Renders f(t, i) for `seconds` starting at `beat`, wrapped into the loop.
  template <typename F>
  void add(double beat, double seconds, F&& f) {
    const long start = std::lround(beat * beat_);
    const long n = std::lround(seconds * kMusicRate);
    const long size = static_cast<long>(loop_.size());
    for (long i = 0; i < n; ++i) {
      const double t = static_cast<double>(i) / kMusicRate;
      loop_[static_cast<size_t>(((start + i) % size + size) % size)] += f(t);
    }
  }

  double beatSeconds() const { return static_cast<double>(beat_) / kMusicRate; }
  Clip take() { return std::move(loop_); }

 private:
  const Theme& th_;
  long beat_;
  Clip loop_;
};

// Music runs at kMusicRate; the oscillators and filters above assume kRate, so every frequency
// handed to them is scaled by this ratio.
constexpr double kRateRatio = static_cast<double>(kRate) / kMusicRate;

void kick(Track& tr, double beat, double level) {
  Osc o;
  tr.add(beat, 0.3, [&, o](double t) mutable {
    return level * o.sine(kRateRatio * glide(t, {{0.0, 140}, {0.05, 60}, {0.3, 45}})) * hit(t, 0.09, 0.001);
  });
}

void snare(Track& tr, double beat, double level, uint64_t seed) {
  Noise n(seed);
  Svf band;
  Osc body;
  tr.add(beat, 0.25, [&, n, band, body](double t) mutable {
    const double noise = band.band(n.white(), 1800 * kRateRatio, 0.8) * hit(t, 0.07, 0.001);
    return level * (0.9 * noise + 0.4 * body.sine(kRateRatio * 185) * hit(t, 0.04, 0.001));
  });
}

void hat(Track& tr, double beat, double level, uint64_t seed) {
  Noise n(seed);
  Svf high;
  tr.add(beat, 0.06, [&, n, high](double t) mutable {
    return level * high.high(n.white(), 6500 * kRateRatio, 0.8) * hit(t, 0.018, 0.0005);
  });
}

void bassNote(Track& tr, double beat, double seconds, double note, double level) {
  Osc o, sub;
  Svf lp;
  const double hz = midiHz(note);
  tr.add(beat, seconds, [&, o, sub, lp, hz, seconds](double t) mutable {
    const double tone = lp.low(o.saw(kRateRatio * hz), (300 + 900 * hit(t, 0.08)) * kRateRatio, 1.1);
    return level * (tone + 0.6 * sub.sine(kRateRatio * hz)) * envAR(t, 0.005, 0.04, seconds);
  });
}

void padChord(Track& tr, double beat, double seconds, const std::vector<double>& notes, double level) {
  for (double note : notes) {
    Osc a, b;
    Svf lp;
    const double hz = midiHz(note);
    tr.add(beat, seconds, [&, a, b, lp, hz, seconds](double t) mutable {
      const double v = 0.5 * a.saw(kRateRatio * hz * 1.003) + 0.5 * b.saw(kRateRatio * hz * 0.997);
      return level * lp.low(v, 1100 * kRateRatio, 0.7) * envAR(t, 0.25, 0.35, seconds);
    });
  }
}

void leadNote(Track& tr, Lead kind, double beat, double seconds, double note, double level) {
  Osc a, b, vib;
  Svf lp;
  const double hz = midiHz(note);
  tr.add(beat, seconds, [&, a, b, vib, lp, hz, seconds, kind](double t) mutable {
    const double f = kRateRatio * hz;
    const double edge = envAR(t, 0.004, 0.05, seconds);
    switch (kind) {
      case Lead::Pulse:
        return level * edge *
               lp.low(a.pulse(f * (1 + 0.005 * vib.sine(kRateRatio * 5.5)), 0.25), 3000 * kRateRatio, 0.7) *
               (0.55 + 0.45 * hit(t, 0.25));
      case Lead::Bell:
        return level * edge * (a.sine(f) * hit(t, 0.5) + 0.45 * b.sine(f * 2.76) * hit(t, 0.15));
      case Lead::Marimba:
        return level * edge * (a.sine(f) * hit(t, 0.22) + 0.3 * b.sine(f * 3.93) * hit(t, 0.03));
      case Lead::Pluck:
        return level * edge * lp.low(a.saw(f), (800 + 5000 * hit(t, 0.05)) * kRateRatio, 1.2) * hit(t, 0.3);
      case Lead::Reed:
        return level * edge *
               lp.low(a.pulse(f * (1 + 0.008 * vib.sine(kRateRatio * 6.0)), 0.32), 2200 * kRateRatio, 0.8) *
               std::min(1.0, t / 0.03);
    }
    return 0.0;
  });
}

// One note of a melody, in beats from the start of its section.
struct Note {
  double beat, beats;
  int degree, octave;
  double level;
};

// A lead line over `chords` (one scale degree a bar): eighths that walk over the chord's tones with
// passing notes, a long note closing each fourth bar. `sparse` makes it a slower line of quarters
// and halves, the kind a contrasting section or a breakdown sings.
std::vector<Note> writeLine(const std::vector<int>& chords, int octave, Noise& pick, bool sparse) {
  auto chance = [&](double p) { return (pick.white() * 0.5 + 0.5) < p; };
  std::vector<Note> line;
  for (size_t bar = 0; bar < chords.size(); ++bar) {
    const int chord = chords[bar];
    const double b0 = static_cast<double>(bar) * 4.0;
    int step = chord + 2 * static_cast<int>(std::floor((pick.white() * 0.5 + 0.5) * 3));
    const double unit = sparse ? 1.0 : 0.5;
    for (int e = 0; e < static_cast<int>(4.0 / unit); ++e) {
      const bool cadence = (bar % 4 == 3) && e * unit >= 2.0;
      if (cadence) {
        if (e * unit == 2.0) line.push_back({b0 + 2, 1.9, chord, octave, 0.42});
        continue;
      }
      if (!chance(sparse ? (e % 2 == 0 ? 0.9 : 0.4) : (e % 2 == 0 ? 0.85 : 0.55))) continue;
      const double roll = pick.white();
      step += roll < -0.4 ? -1 : roll < 0.1 ? 1 : roll < 0.6 ? 2 : -2;
      step = std::clamp(step, chord - 3, chord + 7);
      const double length = sparse && chance(0.4) ? 2.0 * unit : unit;
      line.push_back({b0 + e * unit, 0.9 * length, step, octave, sparse ? 0.36 : 0.34});
    }
  }
  return line;
}

// The section kinds a theme is built from.
enum class Part {
  Theme,     // the tune with the full band
  Contrast,  // a second progression and a slower line over busier drums
  Break,     // pad, bass and long notes; the drums come back over its second half
  Reprise,   // the tune again, a harmony a third above it and the lead an octave up at its end
};

// A theme is 32 bars in four sections of eight (A B break A'), a minute or more at every tempo the
// themes use; the last bar leads back into the first, so the file loops.
Clip compose(const Theme& th) {
  Track tr(th);
  Noise pick(th.seed);
  auto chance = [&](double p) { return (pick.white() * 0.5 + 0.5) < p; };
  const double beat = tr.beatSeconds();
  const std::vector<Note> tune = writeLine(th.chords, 1, pick, false);
  const std::vector<Note> answer = writeLine(th.chordsB, 1, pick, true);
  const Part parts[] = {Part::Theme, Part::Contrast, Part::Break, Part::Reprise};
  for (int section = 0; section < 4; ++section) {
    const Part part = parts[section];
    const std::vector<int>& chords = part == Part::Contrast ? th.chordsB : th.chords;
    const double s0 = section * 32.0;
    for (int bar = 0; bar < 8; ++bar) {
      const int chord = chords[static_cast<size_t>(bar)];
      const double b0 = s0 + bar * 4.0;
      const uint64_t salt = static_cast<uint64_t>((section * 8 + bar) * 16);
      // Drums: none over the first half of the break, then kicks that build into the reprise.
      const bool drums = part != Part::Break || bar >= 4;
      for (int k = 0; k < 4 && drums; ++k) {
        const bool building = part == Part::Break;
        if (th.fourOnTheFloor || building || k % 2 == 0) kick(tr, b0 + k, th.drums * (building ? 0.8 : 1.0));
        if (k % 2 == 1 && !(building && bar < 6)) snare(tr, b0 + k, 0.7 * th.drums, th.seed + salt + k);
        hat(tr, b0 + k + 0.5 + th.swing, 0.35 * th.drums, th.seed * 3 + salt + k);
        if (part == Part::Contrast) hat(tr, b0 + k, 0.22 * th.drums, th.seed * 5 + salt + k);
      }
      if (part == Part::Break && bar == 7)  // a snare roll into the reprise
        for (int r = 0; r < 8; ++r)
          snare(tr, b0 + 2 + r * 0.25, (0.25 + 0.06 * r) * th.drums, th.seed + salt + 8 + r);
      if (part != Part::Break && bar % 2 == 1 && chance(0.6)) kick(tr, b0 + 3.5, 0.7 * th.drums);
      // Bass: the chord's root on the beat, the fifth on the last off-beat; whole notes in the break.
      const double root = tr.degreeNote(chord, -2);
      if (part == Part::Break && bar < 4) {
        bassNote(tr, b0, beat * 3.9, root, 0.5);
      } else if (part == Part::Contrast) {  // a walking line
        for (int k = 0; k < 4; ++k)
          bassNote(tr, b0 + k, beat * 0.9, tr.degreeNote(chord + (k == 3 ? 4 : 2 * (k % 2)), -2), 0.48);
      } else {
        bassNote(tr, b0, beat * 1.5, root, 0.55);
        bassNote(tr, b0 + 1.5, beat * 0.5, root, 0.45);
        bassNote(tr, b0 + 2, beat * 1.4, root, 0.5);
        bassNote(tr, b0 + 3.5, beat * 0.5, tr.degreeNote(chord + 4, -2), 0.45);
      }
      // Pad: the triad, one bar long; louder and an octave wider in the break.
      std::vector<double> triad = {tr.degreeNote(chord, 0), tr.degreeNote(chord + 2, 0),
                                   tr.degreeNote(chord + 4, 0)};
      if (part == Part::Break) triad.push_back(tr.degreeNote(chord, -1));
      padChord(tr, b0, beat * 4, triad, part == Part::Break ? 0.22 : 0.16);
    }
    // The lead.
    if (part == Part::Theme || part == Part::Reprise) {
      for (const Note& n : tune) {
        const bool lastHalf = n.beat >= 16.0;
        const int up = part == Part::Reprise && lastHalf ? 1 : 0;
        leadNote(tr, th.lead, s0 + n.beat, beat * n.beats, tr.degreeNote(n.degree, n.octave + up), n.level);
        if (part == Part::Reprise && !lastHalf)  // a third above, within the scale
          leadNote(tr, th.lead, s0 + n.beat, beat * n.beats, tr.degreeNote(n.degree + 2, n.octave),
                   0.6 * n.level);
      }
    } else if (part == Part::Contrast) {
      for (const Note& n : answer)
        leadNote(tr, th.leadB, s0 + n.beat, beat * n.beats, tr.degreeNote(n.degree, n.octave), n.level);
    } else {  // the break: the chord tones, long, two a bar
      for (int bar = 0; bar < 8; ++bar) {
        const int chord = th.chords[static_cast<size_t>(bar)];
        leadNote(tr, th.leadB, s0 + bar * 4.0, beat * 1.8, tr.degreeNote(chord + 4, 1), 0.3);
        leadNote(tr, th.leadB, s0 + bar * 4.0 + 2.0, beat * 1.8, tr.degreeNote(chord + (bar % 2 ? 2 : 7), 1),
                 0.28);
      }
    }
  }
  Clip c = tr.take();
  // No fades (the loop has no edges): remove the mean and scale the peak to -6 dBFS, which leaves
  // the effects room on top of the music.
  double mean = 0.0;
  for (double s : c) mean += s;
  mean /= static_cast<double>(c.size());
  double peak = 0.0;
  for (double& s : c) peak = std::max(peak, std::abs(s -= mean));
  const double gain = peak > 0.0 ? std::pow(10.0, -6.0 / 20.0) / peak : 0.0;
  for (double& s : c) s *= gain;
  return c;
}

const std::vector<int> kMajor = {0, 2, 4, 5, 7, 9, 11};
const std::vector<int> kMinor = {0, 2, 3, 5, 7, 8, 10};
const std::vector<int> kDorian = {0, 2, 3, 5, 7, 9, 10};
const std::vector<int> kHijaz = {0, 1, 4, 5, 7, 8, 10};
const std::vector<int> kLydian = {0, 2, 4, 6, 7, 9, 11};

// The menu, then one theme per region; the level rig says which region each level plays.
const Theme kThemes[] = {
    {"menuTheme",
     100,
     60,
     kMajor,
     {0, 5, 3, 4, 0, 5, 3, 4},
     {3, 4, 2, 5, 3, 4, 1, 4},
     Lead::Bell,
     Lead::Marimba,
     101,
     0.0,
     false,
     0.45},
    {"countrysideTheme",
     126,
     62,
     kMajor,
     {0, 3, 4, 0, 5, 3, 4, 4},
     {5, 3, 0, 4, 5, 1, 3, 4},
     Lead::Reed,
     Lead::Pluck,
     202,
     0.08,
     false,
     0.8},
    {"snowTheme",
     96,
     57,
     kMinor,
     {0, 5, 2, 6, 0, 5, 3, 4},
     {5, 2, 6, 3, 5, 6, 4, 4},
     Lead::Bell,
     Lead::Reed,
     303,
     0.0,
     false,
     0.55},
    {"desertTheme",
     104,
     64,
     kHijaz,
     {0, 6, 5, 0, 0, 6, 5, 1},
     {3, 1, 0, 6, 3, 1, 6, 1},
     Lead::Pluck,
     Lead::Reed,
     404,
     0.05,
     false,
     0.75},
    {"tropicsTheme",
     112,
     65,
     kLydian,
     {0, 1, 0, 4, 0, 1, 5, 4},
     {5, 1, 3, 4, 5, 1, 0, 4},
     Lead::Marimba,
     Lead::Bell,
     505,
     0.12,
     false,
     0.7},
    {"cityTheme",
     118,
     59,
     kDorian,
     {0, 3, 0, 3, 5, 4, 0, 4},
     {3, 4, 5, 4, 3, 1, 0, 4},
     Lead::Pulse,
     Lead::Pluck,
     606,
     0.1,
     true,
     0.85},
};

// ---- writing ---------------------------------------------------------------------------------------

void put16(std::string& b, uint16_t v) {
  b.push_back(static_cast<char>(v & 0xff));
  b.push_back(static_cast<char>(v >> 8));
}
void put32(std::string& b, uint32_t v) {
  put16(b, static_cast<uint16_t>(v & 0xffff));
  put16(b, static_cast<uint16_t>(v >> 16));
}

// A canonical 44-byte-header WAV: PCM, mono, 16-bit.
std::string wavBytes(const Clip& c, uint32_t rate = kRate) {
  const uint32_t dataBytes = static_cast<uint32_t>(c.size() * 2);
  std::string b;
  b.reserve(44 + dataBytes);
  b += "RIFF";
  put32(b, 36 + dataBytes);
  b += "WAVEfmt ";
  put32(b, 16);
  put16(b, 1);  // PCM
  put16(b, 1);  // mono
  put32(b, rate);
  put32(b, rate * 2);  // byte rate
  put16(b, 2);         // block align
  put16(b, 16);        // bits per sample
  b += "data";
  put32(b, dataBytes);
  for (double s : c) {
    const long v = std::lround(std::clamp(s, -1.0, 1.0) * 32767.0);
    put16(b, static_cast<uint16_t>(static_cast<int16_t>(v)));
  }
  return b;
}

// The music as Ogg Vorbis, mono, at about 48 kbit/s: a minute of music is about 350 KB instead of
// the 2.6 MB of its PCM, which matters most to the browser's download. The stream's serial number
// is fixed, so every build writes the same bytes. Empty on an encoder error.
std::string oggBytes(const Clip& c, long rate) {
  std::string out;
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, 1, rate, kMusicQuality) != 0) {
    vorbis_info_clear(&info);
    return out;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_comment_add_tag(&comment, "ENCODER", "kickroll soundgen");
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 0x4b52);
  ogg_page page;
  ogg_packet packet;
  auto writePage = [&] {
    out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len))
        .append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
  };
  {
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    while (ogg_stream_flush(&stream, &page) != 0) writePage();
  }
  constexpr size_t kBlock = 4096;
  for (size_t at = 0;; at += kBlock) {
    const size_t n = at < c.size() ? std::min(kBlock, c.size() - at) : 0;
    if (n > 0) {
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
      for (size_t i = 0; i < n; ++i) buffer[0][i] = static_cast<float>(std::clamp(c[at + i], -1.0, 1.0));
    }
    vorbis_analysis_wrote(&dsp, static_cast<int>(n));  // 0: the end of the stream
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) writePage();
      }
    }
    if (n == 0) break;
  }
  while (ogg_stream_flush(&stream, &page) != 0) writePage();
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

// Writes to "<name>.tmp" beside the target, then renames it over the target.
bool writeAtomically(const std::filesystem::path& target, const std::string& bytes, std::string& error) {
  std::filesystem::path tmp = target;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (out) out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(tmp, ignored);
      error = "cannot write " + tmp.string();
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, target, ec);
  if (ec) {
    std::filesystem::remove(tmp, ec);
    error = "cannot rename " + tmp.string() + " to " + target.string();
    return false;
  }
  return true;
}

struct Entry {
  const char* name;
  Clip (*make)();
};

constexpr Entry kClips[] = {
    {"horse", horse},
    {"sheep", sheep},
    {"bird", bird},
    {"border", border},
    {"man", man},
    {"elephant", elephant},
    {"obstacle", obstacle},
    {"car", car},
    {"penguin", penguin},
    {"lion", lion},
    {"hitBall", hitBall},
    {"win", win},
    {"coinPickUp", coinPickUp},
    {"click", click},
    {"purchase", purchase},
    {"unlock", unlock},
    {"noMoney", noMoney},
    {"checkpoint", checkpoint},
    {"levelEnd", levelEnd},
    {"finishCountryside", finishCountryside},
    {"finishSnow", finishSnow},
    {"finishDesert", finishDesert},
    {"finishTropics", finishTropics},
    {"finishCity", finishCity},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: soundgen <outdir> | soundgen --list-outputs\n");
    return 2;
  }
  if (std::string(argv[1]) == "--list-outputs") {
    for (const Entry& e : kClips) std::printf("%s.wav\n", e.name);
    for (const Theme& th : kThemes) std::printf("%s.ogg\n", th.name);
    return 0;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec || !std::filesystem::is_directory(dir)) {
    std::fprintf(stderr, "soundgen: cannot create folder %s: %s\n", dir.string().c_str(),
                 ec ? ec.message().c_str() : "not a folder");
    return 1;
  }
  // The folder is ours: a sound an older build wrote and this one does not (the music was once WAV)
  // goes, so nothing stale is installed or packed into the browser's download.
  std::vector<std::string> written;
  for (const Entry& e : kClips) written.push_back(std::string(e.name) + ".wav");
  for (const Theme& th : kThemes) written.push_back(std::string(th.name) + ".ogg");
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string(), ext = entry.path().extension().string();
    if (entry.is_regular_file() && (ext == ".wav" || ext == ".ogg" || ext == ".tmp") &&
        std::find(written.begin(), written.end(), name) == written.end())
      std::filesystem::remove(entry.path(), ec);
  }
  for (const Entry& e : kClips) {
    std::string error;
    if (!writeAtomically(dir / (std::string(e.name) + ".wav"), wavBytes(finish(e.make())), error)) {
      std::fprintf(stderr, "soundgen: %s\n", error.c_str());
      return 1;
    }
  }
  for (const Theme& th : kThemes) {
    std::string error;
    const std::string bytes = oggBytes(compose(th), kMusicRate);
    if (bytes.empty()) {
      std::fprintf(stderr, "soundgen: the Vorbis encoder refused %s\n", th.name);
      return 1;
    }
    if (!writeAtomically(dir / (std::string(th.name) + ".ogg"), bytes, error)) {
      std::fprintf(stderr, "soundgen: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
