/*
 * Simulates particles on the CPU and turns them into camera-facing quads. Update drives a cycle of
 * one burst plus a steady rate, both through Emit, then ages and moves every particle and removes
 * the expired ones. Collect only reads the survivors and interpolates size and colour by age.
 * Stopping ends emission but not the simulation, so living particles finish unless they are
 * cleared.
 */
#include "platform/render/geometry.h"

namespace sr {

void ParticleSystem::Start() {
  if (playOnAwake) Play();
}

// Restarts the cycle, including its burst, without removing particles that are still alive.
void ParticleSystem::Play() {
  playing_ = true;
  cycleTime_ = 0;
  emitCarry_ = 0;
  burstDone_ = false;
}

void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  if (clear) Clear();
}

void ParticleSystem::Clear() {
  particles_.clear();
}

void ParticleSystem::Emit(int count) {
  // Their own stream: a look changed or an effect added never shifts the game's numbers.
  Rng& random = Engine::Get().effectsRandom();
  Vec3 origin = transform().position();
  Quat rot = transform().rotation();
  // The angle is measured from the up axis: 0 gives a cosine of 1 (straight up), 90 the upper
  // half, 180 a cosine of -1 (every direction).
  float cosMax = std::cos(std::clamp(coneAngle, 0.0f, 180.0f) * kDeg2Rad);
  for (int i = 0; i < count && particleCount() < maxParticles; ++i) {
    // Uniform over the spherical cap around the object's up axis.
    float cosT = random.Range(cosMax, 1.0f);
    float sinT = std::sqrt(std::max(0.0f, 1 - cosT * cosT));
    float phi = random.Range(0.0f, 2 * kPi);
    Vec3 dir = rot * Vec3{sinT * std::cos(phi), cosT, sinT * std::sin(phi)};
    Particle p;
    p.pos = origin + random.InsideUnitSphere() * shapeRadius;
    p.vel = dir * startSpeed;
    // The minimum keeps the division by life in Collect away from zero.
    p.life = std::max(0.01f, startLifetime);
    particles_.push_back(p);
  }
}

void ParticleSystem::Update() {
  float dt = unscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime();
  if (playing_) {
    if (!burstDone_) {
      Emit(burstCount);
      burstDone_ = true;
    }
    // The fraction is carried between frames: 30 per second at 1/60 s adds 0.5, so one particle
    // appears every second frame.
    emitCarry_ += rateOverTime * dt;
    int n = static_cast<int>(emitCarry_);
    if (n > 0) {
      Emit(n);
      emitCarry_ -= static_cast<float>(n);
    }
    cycleTime_ += dt;
    if (cycleTime_ >= duration) {
      if (looping) {
        // Keeps the overshoot, so a 1 s cycle that ends at 1.02 starts the next one at 0.02.
        cycleTime_ -= std::max(duration, 1e-3f);
        burstDone_ = false;
      } else {
        playing_ = false;
      }
    }
  }
  Vec3 g{0, -9.81f * gravityModifier * dt, 0};
  for (Particle& p : particles_) {
    p.age += dt;
    // Velocity changes before position, so this frame's gravity already counts in the move.
    p.vel += g;
    p.pos += p.vel * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
  if (destroyWhenFinished && isStopped()) Destroy(&gameObject());
}

Bounds ParticleSystem::bounds() const {
  return PointBoundsOf(
      particles_, [](const Particle& p) { return p.pos; }, transform().position(),
      std::max(startSize, endSize) * 0.5f);
}

void ParticleSystem::Collect(DrawCollector& out) {
  if (particles_.empty() || !out.facing) return;
  TriangleBatch& b = out.NewBatch(&activeMaterial(), sortingOrder);
  if (!activeMaterial().mainTexture()) b.texture = out.particleTexture;
  // Two triangles of three vertices per particle.
  b.vertices.reserve(particles_.size() * 6);
  Vec3 right = out.facing->rotation * Vec3::Right(), up = out.facing->rotation * Vec3::Up();
  for (const Particle& p : particles_) {
    float t = p.age / p.life;
    float half = Lerp(startSize, endSize, t) * 0.5f;
    AppendQuad(b.vertices, p.pos, right * half, up * half, Color::Lerp(startColor, endColor, t));
  }
}

}  // namespace sr
