// The built-in sounds: short synthesised effects and seamless ambient loops. Every sound is a
// pure function of time and a fixed noise seed, so runs sound (and record) the same.
#include <algorithm>
#include <cmath>

#include "platform/audio/audio.h"
#include "platform/math/math.h"

namespace sr {
namespace {

constexpr float kTau = 6.28318530718f;

// Deterministic white noise from an integer hash.
float Noise(uint32_t i) {
  // Scrambles the bits so that neighbouring indices give unrelated values. Zero stays zero, so
  // Noise(0) is -1.
  i ^= i >> 16;
  i *= 0x7feb352dU;
  i ^= i >> 15;
  i *= 0x846ca68bU;
  i ^= i >> 16;
  // The low 24 bits divided by 2^23 lie from 0 to just under 2, which gives a range of -1 to just
  // under 1.
  return float(i & 0xFFFFFF) / float(0x800000) - 1.0f;
}

// Phase is counted in cycles, not radians, here and in the waves below, so a steady tone is simply
// frequency times time.
float Sine(float phase) {
  return std::sin(kTau * phase);
}
float Tri(float phase) {
  float f = phase - std::floor(phase);
  // Starts at the top: phase 0 gives 1, 0.25 gives 0 and 0.5 gives -1.
  return 4.0f * std::fabs(f - 0.5f) - 1.0f;
}
float Square(float phase) {
  // Held to 0.6 where the other waves reach 1; a square carries more energy than a sine of equal
  // peak.
  return phase - std::floor(phase) < 0.5f ? 0.6f : -0.6f;
}
float Saw(float phase) {
  return 2.0f * (phase - std::floor(phase)) - 1.0f;
}

// Attack then exponential decay.
float Pluck(float t, float attack, float decay) {
  // Callers pass the time since a note's own start, so a negative value is a note that has not
  // begun.
  if (t < 0) return 0;
  // An attack of 0 never gets to the division, since t is at least 0 here.
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

// A bell-ish note: sine with two soft partials.
float Bell(float t, float freq, float decay) {
  if (t < 0) return 0;
  float e = Pluck(t, 0.004f, decay);
  // The upper partials have an extra decay of their own, so a note starts bright and ends as
  // nearly a plain sine. The factor 3.01 sits slightly off the harmonic.
  return e * (Sine(freq * t) + 0.35f * Sine(2.0f * freq * t) * std::exp(-t * 6) +
              0.15f * Sine(3.01f * freq * t) * std::exp(-t * 10));
}

// Builds a clip sample by sample with a stateful generator (filters need state).
template <typename F>
ClipRef Render(std::string_view name, float seconds, float gain, F&& gen) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::string(name);
  size_t n = static_cast<size_t>(seconds * kAudioSampleRate);
  clip->samples.resize(n);
  float peak = 0;
  for (size_t i = 0; i < n; ++i) {
    float t = float(i) / kAudioSampleRate;
    // Called once per sample and in order, because the filters inside gen carry their state from
    // one sample to the next.
    clip->samples[i] = gen(t, static_cast<uint32_t>(i));
    peak = std::max(peak, std::fabs(clip->samples[i]));
  }
  // Normalise every sound to the same peak so volumes in the scene mean the same thing.
  if (peak > 0)
    for (float& s : clip->samples) s *= gain / peak;
  // Short fades at both ends keep one-shots click-free.
  size_t fade = std::min<size_t>(n / 4, 64);
  // 64 samples are about 1.5 ms. Clips under 256 samples fade over a quarter of their length, so
  // the two ramps do not meet. The first and last samples become exactly 0.
  for (size_t i = 0; i < fade; ++i) {
    float k = float(i) / float(fade);
    clip->samples[i] *= k;
    clip->samples[n - 1 - i] *= k;
  }
  return clip;
}

// A loop: rendered one second longer, then the extra tail is cross-faded into the head so the
// seam is inaudible.
template <typename F>
ClipRef RenderLoop(std::string_view name, float seconds, float gain, F&& gen) {
  const float xfade = 0.5f;
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::string(name);
  size_t n = static_cast<size_t>(seconds * kAudioSampleRate);
  // The overlap is half a second, 22050 samples rendered past the loop's end.
  size_t x = static_cast<size_t>(xfade * kAudioSampleRate);
  std::vector<float> raw(n + x);
  for (size_t i = 0; i < raw.size(); ++i)
    raw[i] = gen(float(i) / kAudioSampleRate, static_cast<uint32_t>(i));
  for (size_t i = 0; i < x; ++i) {
    float k = float(i) / float(x);
    // At i = 0 this is raw[n], the sample that naturally follows raw[n - 1], so playback runs on
    // smoothly when it wraps. The weight then shifts to the head's own samples.
    raw[i] = raw[i] * k + raw[n + i] * (1 - k);
  }
  // The tail is dropped before the peak is measured, so the level depends on what is kept. There
  // are no end fades as in Render, since they would be heard as a dip on each turn.
  raw.resize(n);
  float peak = 0;
  for (float s : raw) peak = std::max(peak, std::fabs(s));
  if (peak > 0)
    for (float& s : raw) s *= gain / peak;
  clip->samples = std::move(raw);
  return clip;
}

// A one-pole low-pass filter: each step moves y a fraction a towards the input, about 0.08 for a
// 600 Hz cutoff. The state is just y, so the cutoff may change on every sample. Subtracting the
// result from the input leaves the high part.
struct OnePole {
  float y = 0;
  float LowPass(float x, float cutoff) {
    float a = 1.0f - std::exp(-kTau * cutoff / kAudioSampleRate);
    y += a * (x - y);
    return y;
  }
};

ClipRef Whoosh(std::string_view name) {
  // The lambda copies the filters and changes its own copies, so each clip starts from a zero
  // state.
  OnePole lp, hp;
  return Render(name, 0.32f, 0.8f, [=](float t, uint32_t i) mutable {
    float env = std::sin(std::min(1.0f, t / 0.32f) * kPi);
    float cutoff = 600 + 3400 * (t / 0.32f);
    float n = lp.LowPass(Noise(i), cutoff);
    // Removing what lies below 0.3 of the cutoff leaves a band that climbs with it: roughly 690 to
    // 2300 Hz halfway through.
    float band = n - hp.LowPass(n, cutoff * 0.3f);
    return band * env * env;
  });
}

ClipRef Stick(std::string_view name, float pitch) {
  OnePole lp;
  return Render(name, 0.18f, 0.85f, [=](float t, uint32_t i) mutable {
    // The frequency is the slope of the phase, 220 - 600 * t at pitch 1, so the thump drops from
    // 220 Hz to 112 Hz at the end of the clip.
    float thump = Sine((220 * pitch) * t - 300 * pitch * t * t) * Pluck(t, 0.002f, 0.05f);
    // The offset picks another stretch of the same fixed noise, so sounds with different offsets
    // do not share their grain.
    float squelch = lp.LowPass(Noise(i + 777), 1800 * pitch) * Pluck(t, 0.001f, 0.03f);
    return thump + 1.6f * squelch;
  });
}

ClipRef Splat(std::string_view name) {
  OnePole lp;
  return Render(name, 0.3f, 0.85f, [=](float t, uint32_t i) mutable {
    // The cutoff falls from 2400 Hz towards 900 Hz, which dulls the splash as it dies away.
    float n = lp.LowPass(Noise(i + 31), 900 + 1500 * std::exp(-t * 20));
    return n * Pluck(t, 0.002f, 0.08f) + 0.4f * Sine(90 * t) * Pluck(t, 0.002f, 0.06f);
  });
}

ClipRef Chime(std::string_view name, std::initializer_list<float> notes, float spacing, float decay,
              float length) {
  std::vector<float> f(notes);
  return Render(name, length, 0.7f, [=](float t, uint32_t) {
    float s = 0;
    // Notes overlap and ring on. Bell gives 0 before a note's start, so with a spacing of 0.07 the
    // second one enters at 0.07 s.
    for (size_t k = 0; k < f.size(); ++k) s += Bell(t - float(k) * spacing, f[k], decay);
    return s;
  });
}

ClipRef Fanfare(std::string_view name) {
  // C5 E5 G5 then a held C6 chord; square leads softened by a triangle.
  const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
  const float starts[] = {0.0f, 0.14f, 0.28f, 0.44f};
  return Render(name, 1.5f, 0.75f, [=](float t, uint32_t) {
    float s = 0;
    for (int k = 0; k < 4; ++k) {
      float u = t - starts[k];
      if (u < 0) continue;
      float hold = k == 3 ? 0.6f : 0.12f;
      // A 10 ms ramp, a hold, then a decay. The last note starts at 0.44 s and holds until 1.04 s,
      // which leaves 0.46 s for it to fade.
      float env = u < hold ? std::min(1.0f, u / 0.01f) : std::exp(-(u - hold) / 0.15f);
      float vib = k == 3 ? 0.004f * Sine(5.5f * u) : 0;
      // The vibrato scales the whole phase, so its swing deepens as the note is held. The triangle
      // stays steady beneath it.
      s += env * (0.5f * Square(notes[k] * u * (1 + vib)) + 0.8f * Tri(notes[k] * u));
      if (k == 3) s += env * 0.5f * Tri(notes[2] * u) + env * 0.4f * Tri(notes[1] * u);
    }
    return s;
  });
}

ClipRef LoseTone(std::string_view name) {
  const float notes[] = {392.0f, 349.23f, 311.13f, 233.08f};
  return Render(name, 1.4f, 0.7f, [=](float t, uint32_t) {
    float s = 0;
    for (int k = 0; k < 4; ++k) {
      float u = t - 0.22f * float(k);
      if (u < 0) continue;
      float len = k == 3 ? 0.7f : 0.2f;
      float env = u < len ? std::min(1.0f, u / 0.01f) : std::exp(-(u - len) / 0.1f);
      // The factor applies to the whole phase, so while it goes from 1 to 0.94 the heard pitch
      // sinks about twice as far, to 0.88 of the note, and then settles at 0.94.
      float bend = k == 3 ? 1.0f - 0.06f * std::min(1.0f, u / 0.7f) : 1.0f;
      // Halving the phase puts the saw an octave below the triangle.
      s += env * (Tri(notes[k] * bend * u) + 0.3f * Saw(notes[k] * bend * u * 0.5f));
    }
    return s;
  });
}

ClipRef Click(std::string_view name, float freq, float decay) {
  return Render(name, 0.08f, 0.6f, [=](float t, uint32_t i) {
    // With no attack the noise starts at full level and is nearly gone within 20 ms, giving the
    // click its edge.
    return Sine(freq * t) * Pluck(t, 0.0005f, decay) + 0.3f * Noise(i) * Pluck(t, 0, 0.004f);
  });
}

ClipRef ErrorBuzz(std::string_view name) {
  return Render(name, 0.32f, 0.4f, [=](float t, uint32_t) {
    // Two bursts of 0.12 s and 0.13 s with a gap of 0.05 s between them.
    float gate = (t < 0.12f) || (t > 0.17f && t < 0.3f) ? 1.0f : 0.0f;
    return gate * (Square(150 * t) + 0.5f * Square(151.5f * t));
  });
}

ClipRef Explosion(std::string_view name) {
  OnePole lp, lp2;
  return Render(name, 1.6f, 0.95f, [=](float t, uint32_t i) mutable {
    float cutoff = 200 + 4000 * std::exp(-t * 5);
    // Two filters in a row cut the highs more steeply than one; each needs its own state.
    float rumble = lp2.LowPass(lp.LowPass(Noise(i + 5), cutoff), cutoff);
    // The pitch is 55 - 40 * t Hz, so it is down to 45 Hz after 0.25 s, by which time the thump
    // has fallen to about a third.
    float thump = Sine(55 * t - 20 * t * t) * Pluck(t, 0.003f, 0.25f);
    return rumble * Pluck(t, 0.004f, 0.45f) * 2.5f + thump;
  });
}

ClipRef BombFalling(std::string_view name) {
  return Render(name, 1.3f, 0.5f, [=](float t, uint32_t) {
    // A whistle gliding from 1400 Hz down to 700 Hz.
    float phase = 1400 * t - 350 * t * t / 1.3f;
    // The phase is the integral of the gliding frequency; its slope is 1400 - 700 * t / 1.3. The
    // level comes in over 0.1 s and sinks to 0.6 by the end.
    return Sine(phase) * std::min(1.0f, t / 0.1f) * (1.0f - 0.4f * t / 1.3f);
  });
}

ClipRef Scream(std::string_view name, float base, float fall, float length) {
  // A falling, vibrato-laden voice-like tone: a saw through a formant-ish band.
  OnePole lp, hp;
  return Render(name, length, 0.6f, [=](float t, uint32_t) mutable {
    float u = t / length;
    float vib = 0.03f * Sine(6.0f * t);
    // Without the vibrato the pitch falls in a straight line from base to base * (1 - fall): 520
    // Hz with a fall of 0.45 ends at 286 Hz.
    float phase = base * (t - fall * 0.5f * t * t / length) * (1 + vib);
    float voice = Saw(phase) + 0.5f * Saw(phase * 2.01f);
    float f = lp.LowPass(voice, 2500);
    // Takes out what lies below about 400 Hz, leaving a band up to about 2500 Hz.
    f -= hp.LowPass(f, 400);
    // Fades in over 50 ms and runs down to zero across the last quarter of the clip.
    float env = std::min(1.0f, t / 0.05f) * (u > 0.75f ? (1 - u) / 0.25f : 1.0f);
    return f * env;
  });
}

ClipRef Cocoon(std::string_view name) {
  OnePole lp;
  return Render(name, 0.6f, 0.7f, [=](float t, uint32_t i) mutable {
    float swish = lp.LowPass(Noise(i + 99), 800 + 3000 * t) * std::sin(kPi * t / 0.6f);
    // The tone enters at 0.1 s, but its phase runs from the start of the clip, so it is first
    // heard at 380 Hz and has reached 780 Hz at 0.6 s.
    float rise = Sine(300 * t + 400 * t * t) * Pluck(t - 0.1f, 0.02f, 0.2f);
    return swish + 0.5f * rise;
  });
}

ClipRef Honk(std::string_view name, float f1, float f2, float length) {
  OnePole lp;
  return Render(name, length, 0.42f, [=](float t, uint32_t) mutable {
    // The smaller ramp wins at either end: 20 ms in, 50 ms out, and full level between.
    float env = std::min(1.0f, t / 0.02f) * std::min(1.0f, (length - t) / 0.05f);
    return lp.LowPass(Square(f1 * t) + Square(f2 * t), 2000) * env;
  });
}

ClipRef Rising(std::string_view name) {
  const float notes[] = {523.25f, 587.33f, 659.25f, 783.99f, 880.0f, 1046.5f};
  return Render(name, 0.9f, 0.6f, [=](float t, uint32_t) {
    float s = 0;
    for (int k = 0; k < 6; ++k) s += Bell(t - 0.07f * float(k), notes[k], 0.12f);
    return s;
  });
}

ClipRef Sparkle(std::string_view name) {
  return Render(name, 1.0f, 0.6f, [=](float t, uint32_t) {
    float s = 0;
    for (int k = 0; k < 8; ++k) {
      // Since 5 and 8 share no factor, k * 5 % 8 visits 0, 5, 2, 7, 4, 1, 6, 3: each pitch from
      // 1200 to 2460 Hz sounds once, in a jumping order.
      float f = 1200.0f + 180.0f * float((k * 5) % 8);
      s += Bell(t - 0.06f * float(k), f, 0.15f) * (1.0f - 0.08f * float(k));
    }
    return s;
  });
}

ClipRef Thud(std::string_view name) {
  OnePole lp;
  return Render(name, 0.25f, 0.8f, [=](float t, uint32_t i) mutable {
    return Sine(80 * t) * Pluck(t, 0.002f, 0.06f) +
           lp.LowPass(Noise(i + 3), 600) * Pluck(t, 0.001f, 0.03f) * 2;
  });
}

ClipRef Shot(std::string_view name) {
  OnePole lp;
  return Render(name, 0.3f, 0.8f, [=](float t, uint32_t i) mutable {
    // The cutoff falls from 3300 Hz but stays above 300 Hz, so a dull body remains after the
    // crack.
    return lp.LowPass(Noise(i + 11), 3000 * std::exp(-t * 8) + 300) * Pluck(t, 0.001f, 0.06f) +
           0.5f * Sine(120 * t) * Pluck(t, 0.001f, 0.04f);
  });
}

ClipRef Happy(std::string_view name, float base) {
  return Render(name, 0.45f, 0.6f, [=](float t, uint32_t) {
    // The factor scales the whole phase, so the pitch overshoots: with a base of 440 it climbs to
    // about 880 Hz at 0.2 s, then drops to a steady 660 Hz.
    float glide = base * (1 + 0.5f * std::min(1.0f, t / 0.2f));
    float env = std::min(1.0f, t / 0.02f) * std::exp(-t * 4);
    return env * (Tri(glide * t) + 0.3f * Sine(2 * glide * t));
  });
}

ClipRef CoinsFalling(std::string_view name, uint32_t seed) {
  return Render(name, 1.0f, 0.6f, [=](float t, uint32_t) {
    float s = 0;
    for (uint32_t k = 0; k < 10; ++k) {
      // Shifts each start by up to 0.03 s, less than half the spacing, so the coins stay in order
      // but sound uneven. The seed selects the variation.
      float start = 0.08f * float(k) + 0.03f * Noise(seed + k);
      float f = 1800.0f + 600.0f * Noise(seed * 7 + k);
      s += Bell(t - start, f, 0.05f) * 0.6f;
    }
    return s;
  });
}

// Ambient loops. Periodic parts use whole cycles of the loop length.
ClipRef City(std::string_view name) {
  OnePole lp, lp2;
  return RenderLoop(name, 6.0f, 0.35f, [=](float t, uint32_t i) mutable {
    float rumble = lp2.LowPass(lp.LowPass(Noise(i), 180), 180) * 4;
    // Over 6 s the hum makes 360 cycles and its swell 2, so both meet themselves at the seam.
    float hum = 0.15f * Sine(60 * t) * (0.7f + 0.3f * Sine(t / 3.0f));
    // Reads the first filter's state as the rumble line has just left it, so it must come after
    // that line.
    float traffic = 0.2f * Sine(0.5f * t) * lp.y;
    return rumble + hum + traffic;
  });
}

ClipRef Beach(std::string_view name) {
  OnePole lp;
  return RenderLoop(name, 8.0f, 0.4f, [=](float t, uint32_t i) mutable {
    float wave = 0.5f + 0.5f * Sine(t / 4.0f - 0.25f);  // one wave every 4 s
    float n = lp.LowPass(Noise(i), 400 + 1800 * wave);
    // The level swings between 0.2 in the trough and 1.2 at the crest. The square keeps the lull
    // long and the crest short.
    return n * (0.2f + wave * wave);
  });
}

ClipRef Park(std::string_view name) {
  OnePole lp;
  return RenderLoop(name, 6.0f, 0.35f, [=](float t, uint32_t i) mutable {
    float wind = lp.LowPass(Noise(i), 300) * (0.6f + 0.4f * Sine(t / 6.0f));
    float birds = 0;
    // All of these lie clear of the first half second, where the cross-fade would weaken them.
    const float chirps[] = {0.7f, 1.1f, 2.9f, 3.2f, 4.6f};
    for (float c : chirps) {
      float u = t - c;
      if (u < 0 || u > 0.12f) continue;
      // Each chirp rises from 3000 Hz to 4920 Hz in 0.12 s; the half sine brings it in and out at
      // zero.
      birds += Sine(3000 * u + 8000 * u * u) * std::sin(kPi * u / 0.12f) * 0.25f;
    }
    return wind * 3 + birds;
  });
}

ClipRef Train(std::string_view name) {
  OnePole lp;
  return RenderLoop(name, 4.0f, 0.5f, [=](float t, uint32_t i) mutable {
    float rumble = lp.LowPass(Noise(i), 250) * 3;
    float clack = 0;
    const float beats[] = {0.0f, 0.18f, 1.0f, 1.18f, 2.0f, 2.18f, 3.0f, 3.18f};
    for (float b : beats) {
      float u = t - b;
      // Limits each knock to 0.1 s, by which time its envelope is below one hundredth.
      if (u >= 0 && u < 0.1f) clack += Sine(180 * u) * Pluck(u, 0.001f, 0.02f);
    }
    return rumble + clack;
  });
}

ClipRef Car(std::string_view name) {
  OnePole lp;
  return RenderLoop(name, 4.0f, 0.45f, [=](float t, uint32_t i) mutable {
    float wobble = 1.0f + 0.03f * Sine(t / 2.0f);
    // Over 4 s the saws make 192 and 386 cycles and the wobble 2, all whole numbers, so the engine
    // joins up at the seam.
    float engine = lp.LowPass(Saw(48 * t * wobble) + 0.5f * Saw(96.5f * t), 500);
    return engine + 0.1f * lp.y * Noise(i);
  });
}

ClipRef Earthquake(std::string_view name) {
  OnePole lp, lp2;
  return RenderLoop(name, 5.0f, 0.6f, [=](float t, uint32_t i) mutable {
    float r = lp2.LowPass(lp.LowPass(Noise(i), 90), 90) * 6;
    // The swell makes 6 cycles and the 35 Hz tone 175 in 5 s. A new rate here should also give
    // whole cycles.
    return r * (0.7f + 0.3f * Sine(t * 1.2f)) + 0.2f * Sine(35 * t);
  });
}

// Ties a name to its generator. The lambdas in the table capture nothing, so they convert to plain
// function pointers and can fix the extra arguments.
struct Entry {
  const char* name;
  ClipRef (*make)(std::string_view);
};

// Several names may share a generator, and then differ in name but not in samples. Lookup takes
// the first match, so a repeated name would hide the later entry.
const Entry kSounds[] = {
    {"web_throw", Whoosh},
    {"web_stick_0", [](std::string_view n) { return Stick(n, 1.0f); }},
    {"web_stick_1", [](std::string_view n) { return Stick(n, 1.2f); }},
    {"web_stick_2", [](std::string_view n) { return Stick(n, 0.85f); }},
    {"splat", Splat},
    {"coin",
     [](std::string_view n) {
       return Chime(n, {1975.5f, 2637.0f}, 0.07f, 0.18f, 0.5f);
     }},
    {"coins_falling_0", [](std::string_view n) { return CoinsFalling(n, 1); }},
    {"coins_falling_1", [](std::string_view n) { return CoinsFalling(n, 2); }},
    {"currency_rise", Rising},
    {"prize_unlocked", Sparkle},
    {"unlocked_skin_0", Sparkle},
    {"unlocked_skin_1", Rising},
    {"win_fanfare", Fanfare},
    {"phase_complete",
     [](std::string_view n) {
       return Chime(n, {783.99f, 1046.5f, 1318.5f}, 0.1f, 0.3f, 0.9f);
     }},
    {"lose", LoseTone},
    {"button_click", [](std::string_view n) { return Click(n, 1800, 0.012f); }},
    {"button_press", [](std::string_view n) { return Click(n, 900, 0.02f); }},
    {"button_select", [](std::string_view n) { return Chime(n, {1318.5f}, 0, 0.08f, 0.25f); }},
    {"error", ErrorBuzz},
    {"notification",
     [](std::string_view n) {
       return Chime(n, {1046.5f, 1568.0f}, 0.12f, 0.25f, 0.8f);
     }},
    {"explosion", Explosion},
    {"bomb_falling", BombFalling},
    {"scream", [](std::string_view n) { return Scream(n, 520, 0.45f, 1.2f); }},
    {"death", [](std::string_view n) { return Scream(n, 300, 0.6f, 0.6f); }},
    {"happy_0", [](std::string_view n) { return Happy(n, 440); }},
    {"happy_1", [](std::string_view n) { return Happy(n, 523); }},
    {"sad_0", [](std::string_view n) { return Scream(n, 330, 0.3f, 0.5f); }},
    {"sad_1", [](std::string_view n) { return Scream(n, 280, 0.3f, 0.5f); }},
    {"cocoon", Cocoon},
    {"rope", Whoosh},
    {"candy",
     [](std::string_view n) {
       return Chime(n, {1568.0f, 2093.0f}, 0.05f, 0.1f, 0.35f);
     }},
    {"ground_touch", Thud},
    {"shoot", Shot},
    {"car_honk", [](std::string_view n) { return Honk(n, 392, 494, 0.45f); }},
    {"train_honk", [](std::string_view n) { return Honk(n, 233, 277, 0.9f); }},
    {"ambient_city", City},
    {"ambient_beach", Beach},
    {"ambient_park", Park},
    {"loop_train", Train},
    {"loop_car", Car},
    {"loop_earthquake", Earthquake},
};

}  // namespace

const std::vector<std::string>& ProceduralSoundNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (const Entry& e : kSounds) v.emplace_back(e.name);
    return v;
  }();
  return names;
}

ClipRef MakeProceduralSound(std::string_view name) {
  // May run on the worker of AudioSystem and on the main thread at once, so generators must keep
  // their state local.
  for (const Entry& e : kSounds)
    if (name == e.name) return e.make(name);
  return nullptr;
}

ClipRef GenerateClip(std::string name, float seconds, const std::function<float(float)>& wave) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  // A negative length gives an empty clip, which AudioSystem::Play refuses. Unlike Render, this
  // neither normalises nor fades; samples are just clamped.
  size_t n = static_cast<size_t>(std::max(0.0f, seconds) * kAudioSampleRate);
  clip->samples.resize(n);
  for (size_t i = 0; i < n; ++i)
    clip->samples[i] = std::clamp(wave(float(i) / kAudioSampleRate), -1.0f, 1.0f);
  return clip;
}

}  // namespace sr
