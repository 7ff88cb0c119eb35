// Time and random facades, the generator, named layers and session values.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "platform/core/core.h"

namespace sr {

// ---------------------------------------------------------------- time

float Time::DeltaTime() {
  const Clock& k = Engine::Get().clock();
  // Code called from a fixed step gets the step length, so the same movement code works in both
  // phases.
  return k.inFixedStep ? k.fixedDeltaTime : k.deltaTime;
}
float Time::UnscaledDeltaTime() {
  return Engine::Get().clock().unscaledDeltaTime;
}
float Time::FixedDeltaTime() {
  return Engine::Get().clock().fixedDeltaTime;
}
float Time::TimeScale() {
  return Engine::Get().clock().timeScale;
}
void Time::SetTimeScale(float s) {
  // Negative scales become 0, so game time can stop but not run backwards.
  Engine::Get().clock().timeScale = std::max(0.0f, s);
}
double Time::GameTime() {
  return Engine::Get().clock().time;
}
double Time::RealTime() {
  return Engine::Get().clock().unscaledTime;
}
int64_t Time::FrameCount() {
  return Engine::Get().clock().frameCount;
}

// ---------------------------------------------------------------- random

namespace {
// Advances x in place, so successive calls on the same variable give different words.
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
uint32_t Rotl(uint32_t x, int k) {
  // k must be 1 to 31, because shifting a 32-bit value by 32 is undefined.
  return (x << k) | (x >> (32 - k));
}
}  // namespace

void Rng::Seed(uint64_t seed) {
  uint64_t x = seed;
  uint64_t a = SplitMix(x), b = SplitMix(x);
  s_[0] = static_cast<uint32_t>(a);
  s_[1] = static_cast<uint32_t>(a >> 32);
  s_[2] = static_cast<uint32_t>(b);
  s_[3] = static_cast<uint32_t>(b >> 32);
  // An all-zero state would stay zero forever, as the step in NextU32 consists of xors, shifts and
  // rotations.
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

// One step of xoshiro128**. The result and t are taken from the old s_[1], and the xors build on
// each other, so reordering them changes the number stream.
uint32_t Rng::NextU32() {
  uint32_t result = Rotl(s_[1] * 5, 7) * 9;
  uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 11);
  return result;
}

int Rng::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Computed in 64 bits because the span can reach 4294967295, which overflows int. For a span of
  // 10, 2^32 % 10 is 6, so limit is 4294967290 and the six highest draws are repeated; without
  // that, remainders 0 to 5 would come up slightly more often.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Rejection keeps every value equally likely.
  uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
  uint64_t r;
  do r = NextU32();
  while (r >= limit);
  return static_cast<int>(minInclusive + static_cast<int64_t>(r % span));
}

float Rng::Value() {
  // 24 random bits over 2^24 - 1 steps: both 0 and 1 can come out.
  return static_cast<float>(NextU32() >> 8) / 16777215.0f;
}

float Rng::Range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * Value();
}

Vec2 Rng::InsideUnitCircle() {
  // Draws from the enclosing square until a point falls inside the circle. About 79% do, so the
  // number of generator steps per call varies; for the sphere below it is about 52%.
  while (true) {
    Vec2 v{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (v.SqrLength() <= 1.0f) return v;
  }
}

Vec3 Rng::InsideUnitSphere() {
  while (true) {
    Vec3 v{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (v.SqrLength() <= 1.0f) return v;
  }
}

Vec3 Rng::OnUnitSphere() {
  while (true) {
    Vec3 v = InsideUnitSphere();
    float l = v.Length();
    // Very short vectors are drawn again, since dividing by a length near 0 would lose precision
    // or fail.
    if (l > 1e-4f) return v / l;
  }
}

Quat Rng::Rotation() {
  // Uniform over rotations (Shoemake).
  float u1 = Value(), u2 = Value() * 2 * kPi, u3 = Value() * 2 * kPi;
  // a² + b² = 1, so the quaternion already has unit length and Normalized only removes rounding
  // error.
  float a = std::sqrt(1 - u1), b = std::sqrt(u1);
  return Quat{a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)}.Normalized();
}

// The calls below share the engine's one generator, so each draw shifts the results of later
// callers. The same seed followed by the same calls repeats the same values.
void Random::InitState(uint64_t seed) {
  Engine::Get().random().Seed(seed);
}
int Random::Range(int a, int b) {
  return Engine::Get().random().Range(a, b);
}
float Random::Range(float a, float b) {
  return Engine::Get().random().Range(a, b);
}
float Random::Value() {
  return Engine::Get().random().Value();
}
Vec2 Random::InsideUnitCircle() {
  return Engine::Get().random().InsideUnitCircle();
}
Vec3 Random::InsideUnitSphere() {
  return Engine::Get().random().InsideUnitSphere();
}
Vec3 Random::OnUnitSphere() {
  return Engine::Get().random().OnUnitSphere();
}
Quat Random::Rotation() {
  return Engine::Get().random().Rotation();
}

// ---------------------------------------------------------------- layers

namespace {
std::array<std::string, 32>& LayerNames() {
  static std::array<std::string, 32> names = [] {
    std::array<std::string, 32> n;
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    const char* game[] = {"Pickable",
                          "NotPickableInteractive",
                          "PickableNotObjective",
                          "Candy",
                          "Character",
                          "CharacterObjective",
                          "Floor",
                          "StopsRope",
                          "ActivableObject",
                          "SuspendedObject"};
    // Fills layers 8 to 17, for example "Candy" at 8 + 3 = 11. Layers 3, 6, 7 and 18 to 31 keep an
    // empty name.
    for (int i = 0; i < 10; ++i) n[static_cast<size_t>(8 + i)] = game[i];
    return n;
  }();
  return names;
}
}  // namespace

// An empty name gives -1 instead of matching the first unnamed layer. If two layers share a name,
// the lower index wins.
int LayerMask::NameToLayer(std::string_view name) {
  auto& n = LayerNames();
  for (int i = 0; i < 32; ++i)
    if (!name.empty() && n[static_cast<size_t>(i)] == name) return i;
  return -1;
}
std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= 32) return "";
  return LayerNames()[static_cast<size_t>(layer)];
}
uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  uint32_t m = 0;
  for (auto n : names) {
    int l = NameToLayer(n);
    // Unknown names add no bit. "Water" and "UI" give 1 << 4 | 1 << 5 = 0x30.
    if (l >= 0) m |= 1u << l;
  }
  return m;
}
void LayerMask::SetLayerName(int layer, std::string name) {
  if (layer >= 0 && layer < 32) LayerNames()[static_cast<size_t>(layer)] = std::move(name);
}

// ---------------------------------------------------------------- session values

namespace {
std::vector<SessionValueBase*>& SessionValues() {
  // Created on first use, so session values that are globals in other source files can register
  // whatever the initialization order. The list is complete before the first such constructor ends
  // and thus outlives those globals.
  static std::vector<SessionValueBase*> values;
  return values;
}
}  // namespace

SessionValueBase::SessionValueBase() {
  SessionValues().push_back(this);
}
SessionValueBase::~SessionValueBase() {
  std::erase(SessionValues(), this);
}
void SessionValueBase::ResetAll() {
  // Reset must not create or destroy session values, as that would change the vector while it is
  // being walked.
  for (SessionValueBase* v : SessionValues()) v->Reset();
}

}  // namespace sr
