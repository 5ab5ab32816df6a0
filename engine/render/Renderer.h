#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/render/AdOverlayPainter.h"
#include "engine/render/EffectsBatch.h"
#include "engine/render/GlResources.h"
#include "engine/render/MeshCache.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shaders.h"
#include "engine/render/UiBatch.h"
#include "engine/render/UiRenderer.h"
#include "engine/render/ViewMath.h"
#include "engine/scene/World.h"

namespace engine {

class Font;
class MeshRenderer;
class MotionBlur;

// What the last frame cost.
struct FrameStats {
  int drawCalls = 0;
  int meshesDrawn = 0;
  // Meshes left out because no part of them could be in view.
  int meshesCulled = 0;
  // Triangles of the meshes drawn (the round primitives drawn small count their stand-ins').
  int triangles = 0;
  int effectVertices = 0;
  int uiVertices = 0;
  // Pixels of the 3D scene (the output scaled by the resolution scale).
  int sceneWidth = 0;
  int sceneHeight = 0;
  // True when the scene went straight into the output, with no off-screen pass.
  bool drawnDirect = false;
  // Meshes drawn into the sun's shadow map (0 when the quality level draws no shadows).
  int shadowCasters = 0;
};

// Draws a world with OpenGL 3.3: the sky, the meshes of every MeshRenderer from
// MeshLibrary::Shared() with a toon-lit look, particles and trails, world-space text and
// panels, the motion blur of the main camera, and the screen-space UI on top. It is the frame
// system of the drawing phase: register it after the camera and UI systems, so it draws the
// camera where CameraSystem put it and the UI as laid out for this frame.
//
// The 3D scene is drawn off-screen at the resolution scale of the render settings (with
// multisampling when they ask), then scaled to the output; the UI draws at full resolution.
// At full scale with no multisampling and no motion blur, and an output with a depth buffer,
// the scene is drawn straight into the output: on a software rasteriser the pass that copies or
// scales a picture into the output costs more than a lower resolution saves.
// Settings and light come from the world's RenderSettings and Environment services when it has
// them, else from the renderer's own. Needs a current GL 3.3 core context from construction to
// destruction.
class Renderer final : public FrameSystem {
 public:
  // `font` draws every text (null: texts are skipped); Font::Default() when not given.
  Renderer();
  explicit Renderer(const Font* font);
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // False when the GL programs could not be built; error() says why. A broken renderer clears
  // the screen and draws nothing else.
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  // The picture's size in pixels (the window's drawable size, a screenshot's size), and the
  // framebuffer it goes to (0: the window's).
  void SetOutputSize(int width, int height);
  int outputWidth() const { return outputWidth_; }
  int outputHeight() const { return outputHeight_; }
  void SetOutputFramebuffer(unsigned framebuffer);
  unsigned outputFramebuffer() const { return outputFramebuffer_; }

  RenderSettings& settings() { return settings_; }
  Environment& environment() { return environment_; }

  void Present(World& world) override { Draw(world); }
  // Draws one frame of the world into the output.
  void Draw(World& world);

  const FrameStats& stats() const { return stats_; }
  // The eye of the last frame.
  const CameraView& lastView() const { return view_; }
  // Starts the motion blur afresh (after a cut, so the old picture does not smear in).
  void ResetHistory() { history_ = {}; }

 private:
  struct MeshDraw;
  bool Init();
  // The size and samples of an off-screen picture (samples 0 for none); all 0 for no picture.
  struct PictureShape {
    int width = 0;
    int height = 0;
    int samples = 0;
    bool operator==(const PictureShape&) const = default;
  };
  // `overHistory`: the first colour of each pixel is mixed into the kept picture (MarkHistory).
  void DrawSky(const Environment& environment, bool overHistory);
  // Draws the solid shadow casters around the eye into the shadow map; false when this frame
  // has no shadows.
  bool DrawShadowMap(const RenderSettings& settings, const Environment& environment);
  // The solid or the see-through meshes of meshRenderers_.
  void DrawMeshes(const Environment& environment, bool transparent, bool overHistory);
  // Fills meshDraws_ with the solid or the see-through meshes in view, in drawing order.
  void CollectMeshes(bool transparent);
  void GroupSolidMeshes();
  // Draws `draws` in order, each run of copies of one mesh in one instanced call, through the
  // bound program's `uInstances` at `instancesUniform`; `onScreen` counts them in the stats as
  // meshes drawn.
  void DrawMeshList(const std::vector<MeshDraw>& draws, int instancesUniform, bool onScreen);
  // The main camera's motion blur when it smears this frame, else null.
  static const MotionBlur* ActiveMotionBlur(const World& world);
  // How much of the last shown picture a blurred scene of this shape keeps: 0 when the target
  // does not hold a last picture of that shape.
  float HistoryWeight(const World& world, const MotionBlur& blur, const PictureShape& shape) const;
  // Puts a finished scene picture into the output, scaled to its size.
  void PresentScene(const RenderTarget& picture);
  void WarnMissingMesh(const std::string& name);

  const Font* font_;
  std::string error_;
  int outputWidth_ = 540;
  int outputHeight_ = 960;
  unsigned outputFramebuffer_ = 0;
  bool outputHasDepth_ = false;
  RenderSettings settings_;
  Environment environment_;

  GlProgram meshProgram_;
  // The mesh program with shadows, and the sun's depth pass.
  GlProgram shadowedMeshProgram_;
  GlProgram shadowProgram_;
  GlProgram skyProgram_;
  // The sky without the sun's glow, for views that do not come near the sun (half the sky's
  // cost per pixel on a software rasteriser).
  GlProgram plainSkyProgram_;
  GlProgram presentProgram_;
  GlVertexArray emptyVao_;
  struct MeshUniforms {
    int instances = -1, viewProjection = -1, lightDirection = -1, lightColor = -1, ambient = -1,
        cameraPosition = -1, rimStrength = -1, fogColor = -1, fogDensity = -1, farClip = -1,
        farFade = -1, shadowMatrix = -1, shadowMap = -1, shadowStrength = -1;
  } meshUniforms_, shadowedMeshUniforms_;
  int shadowInstances_ = -1;
  int shadowViewProjectionUniform_ = -1;
  ShadowMap shadowMap_;
  // This frame's shadows: whether there are any, the sun's view of them, and the same view
  // with its depths in this frame's part of the map's depth range (for the lookups).
  bool shadowsDrawn_ = false;
  glm::mat4 shadowViewProjection_{1.0f};
  glm::mat4 shadowLookup_{1.0f};
  struct SkyUniforms {
    int forward = -1, right = -1, up = -1, zenith = -1, horizon = -1, ground = -1,
        lightDirection = -1, lightColor = -1;
  } skyUniforms_, plainSkyUniforms_;
  int maxSamples_ = 0;

  RenderTarget multisampled_;
  // The off-screen picture (resolved from multisampled_ when that is drawn into). Whichever of
  // the two is drawn into keeps the last blurred frame's picture for the motion blur to smear
  // over; history_ is that picture's shape, nothing when the last frame was not blurred.
  RenderTarget scene_;
  PictureShape history_;

  MeshCache meshes_;
  EffectsBatch effects_;
  EffectsRenderer effectsRenderer_;
  UiRenderer uiRenderer_;
  UiBatch worldUi_;
  UiBatch overlayUi_;
  UiBatch adUi_;
  AdOverlayPainter adPainter_;
  UiBatchRenderer uiBatchRenderer_;
  // This frame's live mesh renderers, in scene order.
  const LiveSet<MeshRenderer>* meshRenderers_ = nullptr;
  // One mesh to draw: its GPU copy (a coarser stand-in when small), where it stands, its colour,
  // how far ahead of the eye its middle is, and whether its scale mirrors it. `groupDepth` is the
  // depth of the nearest draw of the same mesh (solid meshes are drawn mesh by mesh).
  struct MeshDraw {
    const GpuMesh* gpu;
    glm::mat4 model;
    Color color;
    float depth;
    bool mirrored;
    float groupDepth;
    int order;  // MeshRenderer::drawOrder
    // Whether one instanced call can draw both: the same mesh, wound the same way round.
    bool SameMeshAs(const MeshDraw& other) const {
      return gpu == other.gpu && mirrored == other.mirrored;
    }
  };
  std::vector<MeshDraw> meshDraws_;
  std::vector<MeshDraw> shadowDraws_;
  // The uniforms of one instanced draw.
  std::array<float, 4 * Shaders::kVec4sPerMeshInstance * Shaders::kMeshInstancesPerDraw>
      instanceData_{};
  std::vector<std::string> warnedMeshes_;

  CameraView view_;
  FrameStats stats_;
};

}  // namespace engine
