#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/GlResources.h"
#include "engine/render/ViewMath.h"

namespace engine {

class ParticleEffect;
class TrailEffect;
class World;

// The look of a particle kind: how it is shaped and blended.
//   "sparks", "speedLines": streaks along their velocity, glowing (added to what is behind);
//   "nitro": glowing round puffs;
//   "dust": soft puffs that grow and fade;
//   anything else ("burst", ...): soft round puffs.
struct ParticleLook {
  bool streak = false;
  bool glow = false;
  // How much a particle grows over its life (1 = not at all).
  float growth = 1.0f;
};
ParticleLook LookOfParticles(const std::string& kind);

struct EffectVertex {
  float position[3];
  float corner[2];
  float color[4];
  float kind;
};

// Camera-facing geometry for the particles and trails of one frame, in world space: glowing
// effects and ordinary (alpha-blended) ones in separate lists. Keeps its capacity between
// frames.
class EffectsBatch {
 public:
  // Starts with room for a busy race's effects (six cars' trails and bursts peak near 2600
  // blended and 800 glowing vertices), so the first crowded frame does not allocate.
  EffectsBatch();
  void Clear();
  // Adds the live particles of one effect (not those below it). `density` 0..1 keeps that share
  // of them, always the same ones, so lower quality thins an effect without flicker.
  void AddParticles(const ParticleEffect& effect, const CameraView& view, float density);
  // Adds one trail as a ribbon from its oldest point to the emitter, facing the camera, fading
  // towards its tail.
  void AddTrail(const TrailEffect& trail, const CameraView& view);
  // Every live effect and trail of the world, in scene order.
  void AddWorld(const World& world, const CameraView& view, float density);

  const std::vector<EffectVertex>& blended() const { return blended_; }
  const std::vector<EffectVertex>& glowing() const { return glowing_; }

 private:
  void Quad(std::vector<EffectVertex>& out, Vector3 center, Vector3 axisX, Vector3 axisY,
            Color color, float kind);
  void RibbonSegment(Vector3 a, Vector3 b, Vector3 sideA, Vector3 sideB, Color colorA,
                     Color colorB);

  std::vector<EffectVertex> blended_;
  std::vector<EffectVertex> glowing_;
};

// Draws effect batches with depth testing but no depth writes.
class EffectsRenderer {
 public:
  bool Init(std::string& error);
  // Returns the number of draw calls made.
  int Draw(const EffectsBatch& batch, const CameraView& view);

 private:
  void Upload(const std::vector<EffectVertex>& vertices);

  GlProgram program_;
  GlVertexArray vao_;
  GlBuffer vbo_;
  std::size_t capacity_ = 0;
  int viewProjection_ = -1;
};

}  // namespace engine
