/*
 * Builds world-space triangles for particles and trails, then draws them in at most two calls.
 * AddWorld passes the live effects to AddParticles, which picks the blended or glowing list by
 * look, and the trails to AddTrail, which uses the blended list. The lists grow until Clear
 * empties them. EffectsRenderer needs a successful Init before Draw, which sends each non-empty
 * list through one shared vertex buffer, blended first.
 */
#include "engine/render/EffectsBatch.h"

#include <epoxy/gl.h>

#include <cmath>
#include <cstddef>

#include "engine/fx/ParticleEffect.h"
#include "engine/fx/TrailEffect.h"
#include "engine/render/Shaders.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace engine {

namespace {
// These values travel in each vertex's kind to the shader, so both sides have to agree on the
// numbers.
constexpr float kSoftPuff = 0.0f;
constexpr float kStreak = 1.0f;
constexpr float kRibbon = 2.0f;

// Keeps slot `index` when its place in a low-discrepancy sequence falls under the density, so
// the kept ones are spread evenly and stay the same from frame to frame.
bool KeepSlot(int index, float density) {
  // The place is the fraction of index times 0.618034: slots 0 to 4 give 0, 0.618, 0.236, 0.854
  // and 0.472, so a density of 0.5 keeps 0, 2 and 4. Raising the density only adds slots, and a
  // density of 0 keeps none.
  if (density >= 1.0f) return true;
  const float place = std::fmod(static_cast<float>(index) * 0.618034f, 1.0f);
  return place < density;
}
}  // namespace

ParticleLook LookOfParticles(const std::string& kind) {
  // The values are streak, glow and growth, in that order.
  if (kind == "sparks") return {true, true, 1.0f};
  if (kind == "speedLines") return {true, true, 1.0f};
  if (kind == "nitro") return {false, true, 1.6f};
  if (kind == "dust") return {false, false, 2.5f};
  return {false, false, 1.2f};
}

EffectsBatch::EffectsBatch() {
  constexpr std::size_t kBlendedRoom = 8192;
  constexpr std::size_t kGlowingRoom = 4096;
  blended_.reserve(kBlendedRoom);
  glowing_.reserve(kGlowingRoom);
}

void EffectsBatch::Clear() {
  blended_.clear();
  glowing_.clear();
}

// Adds two triangles around c, where ax and ay reach from the centre to the edges, so they are
// half the width and height. Each vertex also carries its corner as -1 or 1, which tells the
// shader where it lies in the quad.
void EffectsBatch::Quad(std::vector<EffectVertex>& out, Vector3 c, Vector3 ax, Vector3 ay,
                        Color color, float kind) {
  const auto vertex = [&](float sx, float sy) {
    const Vector3 p = c + ax * sx + ay * sy;
    out.push_back({{p.x, p.y, p.z}, {sx, sy}, {color.r, color.g, color.b, color.a}, kind});
  };
  vertex(-1, -1);
  vertex(1, -1);
  vertex(1, 1);
  vertex(-1, -1);
  vertex(1, 1);
  vertex(-1, 1);
}

void EffectsBatch::AddParticles(const ParticleEffect& effect, const CameraView& view,
                                float density) {
  const ParticleLook look = LookOfParticles(effect.kind);
  std::vector<EffectVertex>& out = look.glow ? glowing_ : blended_;
  const bool local = effect.simulationSpace == ParticleSpace::Local;
  const Transform& emitter = effect.transform();
  const std::span<const Particle> slots = effect.particleSlots();
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const Particle& p = slots[i];
    // The slot index decides, not a count of live particles, so one particle dying does not change
    // which others are kept.
    if (!p.alive() || !KeepSlot(static_cast<int>(i), density)) continue;
    // A lifetime of zero counts as fully lived, which makes the alpha below 0 and drops the
    // particle.
    const float life = p.lifetime > 0.0f ? Mathf::Clamp01(p.age / p.lifetime) : 1.0f;
    Color color = p.color;
    // Fade in quickly, out slowly.
    color.a *= Mathf::Clamp01(life * 12.0f) * (1.0f - life);
    // The fade peaks at about 0.92 after a twelfth of the life and falls to 0 at its end;
    // particles too faint to see cost no vertices.
    if (color.a <= 0.003f) continue;
    const float half = 0.5f * p.size * Mathf::LerpUnclamped(1.0f, look.growth, life);
    // Local particles are stored relative to the emitter and follow it as it moves; the others are
    // already in world space.
    const Vector3 position = local ? emitter.TransformPoint(p.position) : p.position;

    if (look.streak) {
      const Vector3 velocity = local ? emitter.TransformDirection(p.velocity) : p.velocity;
      const float speed = velocity.magnitude();
      // Dividing by a speed near zero would give no usable direction, so a nearly still streak
      // falls through to the round puff.
      if (speed > 1e-4f) {
        const Vector3 along = velocity / speed;
        Vector3 side = Vector3::Cross(along, position - view.position).normalized();
        // A particle flying straight along the line of sight has no sideways direction: the cross
        // product is near zero instead of length 1, and the camera's right stands in.
        if (side.sqrMagnitude() < 0.5f) side = view.right;
        // A streak is as long as the way covered in a few hundredths of a second.
        const float length = half + speed * 0.03f;
        // The centre is moved back by the half length, so the front edge lies on the particle.
        // With half = 0.1 and speed 10, length is 0.4 and the streak reaches 0.8 behind it.
        Quad(out, position - along * length, along * length, side * (half * 0.4f), color, kStreak);
        continue;
      }
    }
    Quad(out, position, view.right * half, view.up * half, color, kSoftPuff);
  }
}

void EffectsBatch::RibbonSegment(Vector3 a, Vector3 b, Vector3 sideA, Vector3 sideB, Color colorA,
                                 Color colorB) {
  const auto vertex = [&](Vector3 p, float v, Color c) {
    blended_.push_back({{p.x, p.y, p.z}, {0.0f, v}, {c.r, c.g, c.b, c.a}, kRibbon});
  };
  vertex(a - sideA, -1, colorA);
  vertex(b - sideB, -1, colorB);
  vertex(b + sideB, 1, colorB);
  vertex(a - sideA, -1, colorA);
  vertex(b + sideB, 1, colorB);
  vertex(a + sideA, 1, colorA);
}

void EffectsBatch::AddTrail(const TrailEffect& trail, const CameraView& view) {
  const int recorded = trail.pointCount();
  if (recorded < 1 || trail.width <= 0.0f) return;
  // The recorded points, then the emitter where it is now.
  const int count = recorded + 1;
  const Vector3 head = trail.transform().position();
  // Index 0 is the tail, and index recorded, one past the stored points, is the emitter.
  const auto at = [&](int i) { return i < recorded ? trail.point(i).position : head; };
  const auto sideAt = [&](int i) {
    // The direction at a point runs from its predecessor to its successor, clamped at both ends.
    // Neighbouring segments share this side vector, so the ribbon has no gaps at its bends.
    const Vector3 before = at(i > 0 ? i - 1 : 0);
    const Vector3 after = at(i + 1 < count ? i + 1 : count - 1);
    const Vector3 p = at(i);
    Vector3 side = Vector3::Cross(after - before, p - view.position).normalized();
    return side * (0.5f * trail.width);
  };
  const auto colorAt = [&](int i) {
    Color c = trail.color;
    // With 3 recorded points count is 4, and the alpha factors are 0, 1/3, 2/3 and 1. At least one
    // recorded point is certain here, so the divisor is never 0.
    c.a *= static_cast<float>(i) / static_cast<float>(count - 1);
    return c;
  };
  Vector3 previousSide = sideAt(0);
  for (int i = 0; i + 1 < count; ++i) {
    const Vector3 nextSide = sideAt(i + 1);
    // Skips a segment without length, as when the emitter still stands on its last recorded point.
    // previousSide moves on all the same.
    if ((at(i + 1) - at(i)).sqrMagnitude() > 1e-10f)
      RibbonSegment(at(i), at(i + 1), previousSide, nextSide, colorAt(i), colorAt(i + 1));
    previousSide = nextSide;
  }
}

void EffectsBatch::AddWorld(const World& world, const CameraView& view, float density) {
  for (const ParticleEffect* effect : world.Live<ParticleEffect>()) {
    // Particles already in the air keep flying after their effect stops playing.
    if (effect->particleCount() > 0) AddParticles(*effect, view, density);
  }
  for (const TrailEffect* trail : world.Live<TrailEffect>())
    AddTrail(*trail, view);
}

bool EffectsRenderer::Init(std::string& error) {
  if (!program_.Build("effects", Shaders::kEffectsVertex, Shaders::kEffectsFragment, error))
    return false;
  viewProjection_ = program_.Uniform("uViewProjection");
  vao_ = MakeVertexArray();
  vbo_ = MakeBuffer();
  // The vertex array records the attribute layout together with the buffer bound at that time, so
  // both are bound before the attributes are described.
  glBindVertexArray(vao_.id());
  glBindBuffer(GL_ARRAY_BUFFER, vbo_.id());
  const auto attribute = [](unsigned index, int size, std::size_t offset) {
    FloatAttribute(index, size, sizeof(EffectVertex), offset);
  };
  attribute(0, 3, offsetof(EffectVertex, position));
  attribute(1, 2, offsetof(EffectVertex, corner));
  attribute(2, 4, offsetof(EffectVertex, color));
  attribute(3, 1, offsetof(EffectVertex, kind));
  glBindVertexArray(0);
  return true;
}

// Expects vbo_ to be bound. Storage grows to twice the need and never shrinks, so slowly growing
// batches seldom reallocate.
void EffectsRenderer::Upload(const std::vector<EffectVertex>& vertices) {
  const std::size_t bytes = vertices.size() * sizeof(EffectVertex);
  if (bytes > capacity_) {
    capacity_ = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices.data());
}

int EffectsRenderer::Draw(const EffectsBatch& batch, const CameraView& view) {
  if (batch.blended().empty() && batch.glowing().empty()) return 0;
  glUseProgram(program_.id());
  glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, &view.viewProjection[0][0]);
  glBindVertexArray(vao_.id());
  glBindBuffer(GL_ARRAY_BUFFER, vbo_.id());
  glEnable(GL_DEPTH_TEST);
  // Without depth writes, overlapping translucent quads do not cut holes in each other, while the
  // depth test still hides them behind solid things. Writing is turned on again at the end because
  // later drawing and depth clears depend on it.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  int calls = 0;
  if (!batch.blended().empty()) {
    // The second pair of factors leaves the target's alpha as it was.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    Upload(batch.blended());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch.blended().size()));
    ++calls;
  }
  if (!batch.glowing().empty()) {
    // Adds light to what is behind, so the order within this list does not matter. Reusing the
    // buffer is fine: GL runs commands in order, and the first draw reads its data before this
    // upload replaces it.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    Upload(batch.glowing());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch.glowing().size()));
    ++calls;
  }
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  return calls;
}

}  // namespace engine
