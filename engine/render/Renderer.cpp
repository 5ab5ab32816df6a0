#include "engine/render/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/core/Log.h"
#include "engine/fx/Camera.h"
#include "engine/fx/MeshLibrary.h"
#include "engine/fx/MeshRenderer.h"
#include "engine/fx/MotionBlur.h"
#include "engine/render/Font.h"
#include "engine/render/Shaders.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {
void SetVector(int location, Vector3 v) { glUniform3f(location, v.x, v.y, v.z); }
void SetColor(int location, Color c) { glUniform3f(location, c.r, c.g, c.b); }

// One copy's seven vec4s of the mesh shader's `uInstances`: the model matrix's top three rows
// (glm keeps columns, so row r is m[0][r], m[1][r], ...), the normal matrix's rows, the colour.
void PackInstance(const glm::mat4& model, Color color, float* out) {
  const glm::mat3 normal = ViewMath::NormalMatrix(model);
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 4; ++column)
      out[row * 4 + column] = model[column][row];
    for (int column = 0; column < 3; ++column)
      out[12 + row * 4 + column] = normal[column][row];
    out[12 + row * 4 + 3] = 0.0f;
  }
  out[24] = color.r;
  out[25] = color.g;
  out[26] = color.b;
  out[27] = color.a;
}

// The motion blur keeps the last shown picture in the target and mixes each pixel's first colour
// of the frame into it, `keep` of the old colour staying. Every pixel starts the frame with
// alpha 1 - keep, and everything drawn leaves alpha 1, so the blend tells the first colour of a
// pixel (weighed against the old picture) from one drawn over it later in the frame (replacing
// the earlier one outright): nearer meshes drawn after farther ones do not ghost them in.
void MarkHistory(float keep) {
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f - keep);
  glClear(GL_COLOR_BUFFER_BIT);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// Solid meshes and the sky: over the last picture when it is kept, else replacing what is there.
void BlendOverHistory(bool blurred) {
  if (!blurred) {
    glDisable(GL_BLEND);
    return;
  }
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_ONE, GL_ZERO);
}

// The texture unit the shadow map is read from (unit 0 serves the other passes' pictures).
constexpr int kShadowTextureUnit = 1;
// The sun's depth pass reaches this far behind the shadowed square, towards the sun, so tall
// casters standing outside it still cast into it.
constexpr float kShadowCasterDepth = 150.0f;
// A software rasteriser pays for every texel of a clear: 16 MB a frame for a 2048 map, about a
// fifth of a high-quality race frame on 2 cores. There the map is cleared once in this many
// frames, and each frame draws its depths into a part of the depth range nearer than every part
// before it, so whatever earlier frames left reads as farther than anything drawn now: lit, as
// after a clear (and the depth test lets the new depths in). Each part still holds 2^19 of the
// map's depth steps, far finer than the casters' offset. A GPU clears depth for next to nothing
// and clears every frame.
constexpr int kShadowSlicesInSoftware = 32;

// Half the view's height at unit distance ahead of the eye.
float HalfViewHeight(const CameraView& view) {
  return std::tan(0.5f * Mathf::Clamp(view.verticalFovDegrees, 1.0f, 179.0f) * Mathf::Deg2Rad);
}

// The world-space sphere around a mesh drawn with `model`: its bounds, grown by the largest axis
// scale.
struct WorldSphere {
  glm::vec3 centre;
  float radius;
};
WorldSphere BoundsInWorld(const glm::mat4& model, const GpuMesh& mesh) {
  const float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                glm::length(glm::vec3(model[2]))});
  return {glm::vec3(model * glm::vec4(mesh.boundsCentre, 1.0f)), mesh.boundsRadius * scale};
}

// Whether any direction in view comes near enough the sun for its glow to add a visible trace
// (a ten-thousandth of full brightness) to the sky. Every direction in view lies within the
// half-diagonal angle of the view's axis, so none comes nearer the sun than the axis's angle
// to it less that.
bool SunGlowInView(const Environment& env, const CameraView& view, float halfWidth,
                   float halfHeight) {
  const float brightest = std::max({env.lightColor.r, env.lightColor.g, env.lightColor.b});
  if (brightest <= 0.0f) return false;
  // The glow is 0.25 x cos^24 of the angle to the sun (the disc, nearer still, is inside that).
  const float faintest = std::pow(4e-4f / brightest, 1.0f / 24.0f);
  if (faintest >= 1.0f) return false;
  const Vector3 towardsSun = (-env.lightDirection).normalized();
  const float axisAngle =
      std::acos(Mathf::Clamp(Vector3::Dot(view.forward.normalized(), towardsSun), -1.0f, 1.0f));
  const float halfDiagonal = std::atan(std::sqrt(halfWidth * halfWidth + halfHeight * halfHeight));
  return axisAngle - halfDiagonal < std::acos(faintest);
}

// Where the eye is when a scene has no camera: at the origin, looking ahead.
CameraView DefaultView(float aspect) {
  return CameraView::Make(Vector3::zero, Quaternion::identity(), 60.0f, aspect, 0.3f, 1000.0f);
}
}  // namespace

Renderer::Renderer() : Renderer(Font::Default()) {}

Renderer::Renderer(const Font* font) : font_(font), uiRenderer_(font) {
  if (!Init()) Log::Error("render: {}", error_);
}

Renderer::~Renderer() = default;

bool Renderer::Init() {
  std::string error;
  const std::string plainSkyFragment = Shaders::WithDefine(Shaders::kSkyFragment, "NO_SUN_GLOW");
  const std::string shadowedVertex = Shaders::WithDefine(Shaders::kMeshVertex, "SHADOWS");
  const std::string shadowedFragment = Shaders::WithDefine(Shaders::kMeshFragment, "SHADOWS");
  if (!meshProgram_.Build("mesh", Shaders::kMeshVertex, Shaders::kMeshFragment, error) ||
      !shadowedMeshProgram_.Build("shadowed mesh", shadowedVertex.c_str(), shadowedFragment.c_str(),
                                  error) ||
      !shadowProgram_.Build("shadow", Shaders::kShadowVertex, Shaders::kShadowFragment, error) ||
      !skyProgram_.Build("sky", Shaders::kSkyVertex, Shaders::kSkyFragment, error) ||
      !plainSkyProgram_.Build("plain sky", Shaders::kSkyVertex, plainSkyFragment.c_str(), error)) {
    error_ = error;
    return false;
  }
  const auto meshUniforms = [](const GlProgram& m) {
    return MeshUniforms{
        m.Uniform("uInstances"),   m.Uniform("uViewProjection"), m.Uniform("uLightDirection"),
        m.Uniform("uLightColor"),  m.Uniform("uAmbient"),        m.Uniform("uCameraPosition"),
        m.Uniform("uRimStrength"), m.Uniform("uFogColor"),       m.Uniform("uFogDensity"),
        m.Uniform("uFarClip"),     m.Uniform("uFarFade"),        m.Uniform("uShadowMatrix"),
        m.Uniform("uShadowMap"),   m.Uniform("uShadowStrength")};
  };
  meshUniforms_ = meshUniforms(meshProgram_);
  shadowedMeshUniforms_ = meshUniforms(shadowedMeshProgram_);
  shadowInstances_ = shadowProgram_.Uniform("uInstances");
  shadowViewProjectionUniform_ = shadowProgram_.Uniform("uViewProjection");
  glUseProgram(shadowedMeshProgram_.id());
  glUniform1i(shadowedMeshUniforms_.shadowMap, kShadowTextureUnit);
  glUseProgram(0);
  const GlProgram& m = meshProgram_;
  const std::string lastInstanceSlot =
      "uInstances[" +
      std::to_string(Shaders::kMeshInstancesPerDraw * Shaders::kVec4sPerMeshInstance - 1) + "]";
  if (m.Uniform(lastInstanceSlot.c_str()) < 0) {
    error_ = "the mesh shader's uInstances array is shorter than the renderer fills it";
    return false;
  }
  const auto skyUniforms = [](const GlProgram& k) {
    return SkyUniforms{k.Uniform("uForward"),        k.Uniform("uRight"),     k.Uniform("uUp"),
                       k.Uniform("uZenith"),         k.Uniform("uHorizon"),   k.Uniform("uGround"),
                       k.Uniform("uLightDirection"), k.Uniform("uLightColor")};
  };
  skyUniforms_ = skyUniforms(skyProgram_);
  plainSkyUniforms_ = skyUniforms(plainSkyProgram_);
  if (!presentProgram_.Build("present", Shaders::kFullscreenVertex, Shaders::kPresentFragment,
                             error) ||
      !effectsRenderer_.Init(error) || !uiBatchRenderer_.Init(font_, error)) {
    error_ = error;
    return false;
  }
  glUseProgram(presentProgram_.id());
  glUniform1i(presentProgram_.Uniform("uSource"), 0);
  glUseProgram(0);
  emptyVao_ = MakeVertexArray();
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
  SetOutputFramebuffer(outputFramebuffer_);
  return true;
}

void Renderer::SetOutputFramebuffer(unsigned framebuffer) {
  outputFramebuffer_ = framebuffer;
  outputHasDepth_ = FramebufferHasDepth(framebuffer);
}

void Renderer::SetOutputSize(int width, int height) {
  outputWidth_ = std::max(width, 1);
  outputHeight_ = std::max(height, 1);
}

void Renderer::Draw(World& world) {
  stats_ = {};
  if (!ok()) {
    glBindFramebuffer(GL_FRAMEBUFFER, outputFramebuffer_);
    glViewport(0, 0, outputWidth_, outputHeight_);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    return;
  }
  const RenderSettings* provided = world.Service<RenderSettings>();
  const RenderSettings& settings = provided ? *provided : settings_;
  const Environment* lit = world.Service<Environment>();
  const Environment& environment = lit ? *lit : environment_;

  const float scale = Mathf::Clamp(settings.resolutionScale, 0.25f, 1.0f);
  const int sceneWidth = std::max(1, static_cast<int>(std::lround(outputWidth_ * scale)));
  const int sceneHeight = std::max(1, static_cast<int>(std::lround(outputHeight_ * scale)));
  stats_.sceneWidth = sceneWidth;
  stats_.sceneHeight = sceneHeight;
  const float aspect = static_cast<float>(outputWidth_) / static_cast<float>(outputHeight_);
  const Camera* camera = Camera::Main(world);
  view_ = camera ? CameraView::Of(*camera, Vector2{static_cast<float>(outputWidth_),
                                                   static_cast<float>(outputHeight_)})
                 : DefaultView(aspect);

  meshRenderers_ = &world.Live<MeshRenderer>();
  shadowsDrawn_ = DrawShadowMap(settings, environment);

  // Where the scene is drawn: into the output itself when nothing has to happen to the picture
  // afterwards, else into an off-screen target (multisampled when asked for and the driver can).
  // A software rasteriser works every covered sample of a multisampled picture through depth,
  // blending and the resolve: measured on 2 cores at 540 x 960, 4x multisampling cost more than
  // the whole rest of a high-quality race frame. There the edges stay sharp instead.
  const int samples = settings.softwareRenderer ? 0 : std::min(settings.msaaSamples, maxSamples_);
  // The motion blur smears over the picture it keeps, and a window's own buffers do not keep
  // theirs (after a swap they are undefined): a blurred frame goes off-screen.
  const MotionBlur* blur = settings.motionBlur ? ActiveMotionBlur(world) : nullptr;
  const bool direct = samples <= 1 && !blur && outputHasDepth_ && sceneWidth == outputWidth_ &&
                      sceneHeight == outputHeight_;
  stats_.drawnDirect = direct;
  bool multisampled = false;
  if (direct) {
    glBindFramebuffer(GL_FRAMEBUFFER, outputFramebuffer_);
    glViewport(0, 0, outputWidth_, outputHeight_);
  } else {
    multisampled = samples > 1 && multisampled_.Ensure(sceneWidth, sceneHeight, samples, true);
    if (!scene_.Ensure(sceneWidth, sceneHeight, 0, !multisampled)) {
      error_ = "cannot create the scene framebuffer";
      Log::Error("render: {}", error_);
      return;
    }
    (multisampled ? multisampled_ : scene_).Bind();
  }
  const PictureShape shape{sceneWidth, sceneHeight, multisampled ? samples : 0};
  const float keep = blur ? HistoryWeight(world, *blur, shape) : 0.0f;
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  // Only depth: the sky lies on the far plane and fills every pixel no solid mesh covers, so a
  // colour clear would be a wasted pass over the whole picture (and would wipe the kept one).
  glClear(GL_DEPTH_BUFFER_BIT);
  if (keep > 0.0f) MarkHistory(keep);

  // The sky goes in after the solid meshes, only where none of them stands (it lies on the far
  // plane), so it is not shaded under the track; see-through meshes come last, over both.
  DrawMeshes(environment, false, keep > 0.0f);
  DrawSky(environment, keep > 0.0f);
  DrawMeshes(environment, true, false);

  UiSystem* ui = world.GetSystem<UiSystem>();
  // The UI system lays out in its own present phase too; laying out here as well keeps the
  // picture right whichever of the two joined the frame first.
  if (ui) ui->Layout();
  worldUi_.Clear();
  uiRenderer_.BuildWorld(world, ui, view_, worldUi_);
  if (!worldUi_.empty()) {
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    stats_.drawCalls += uiBatchRenderer_.Draw(worldUi_);
    glDepthMask(GL_TRUE);
  }
  effects_.Clear();
  effects_.AddWorld(world, view_, Mathf::Clamp01(settings.effectsDensity));
  stats_.effectVertices = static_cast<int>(effects_.blended().size() + effects_.glowing().size());
  stats_.drawCalls += effectsRenderer_.Draw(effects_, view_);

  if (!direct) {
    if (multisampled) multisampled_.ResolveInto(scene_);
    PresentScene(scene_);
  }
  // The picture stays in its target for the next blurred frame to smear over.
  history_ = blur ? shape : PictureShape{};

  if (ui) {
    overlayUi_.Clear();
    uiRenderer_.BuildOverlay(
        *ui, Vector2{static_cast<float>(ui->screenWidth()), static_cast<float>(ui->screenHeight())},
        overlayUi_);
    glDisable(GL_DEPTH_TEST);
    stats_.drawCalls += uiBatchRenderer_.Draw(overlayUi_);
    stats_.uiVertices = static_cast<int>(overlayUi_.vertices().size() + worldUi_.vertices().size());
  }
  // Ads cover the game's UI; only the debug overlay, drawn after the frame, goes above them.
  if (const LocalAdNetwork* ads = world.Service<LocalAdNetwork>()) {
    adUi_.Clear();
    adPainter_.Build(*ads, ads->screenSize(), uiRenderer_, adUi_);
    if (!adUi_.empty()) {
      glDisable(GL_DEPTH_TEST);
      stats_.drawCalls += uiBatchRenderer_.Draw(adUi_);
    }
  }
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  glUseProgram(0);
}

bool Renderer::DrawShadowMap(const RenderSettings& settings, const Environment& env) {
  if (settings.shadowMapSize <= 0 || !shadowMap_.Ensure(settings.shadowMapSize)) return false;
  // The square the shadows cover lies ahead of the eye, where the view is nearest and largest.
  const float range = std::max(env.shadowRange, 1.0f);
  const Vector3 focus = view_.position + view_.forward * (0.45f * range);
  shadowViewProjection_ = ViewMath::ShadowViewProjection(focus, env.lightDirection, 0.5f * range,
                                                         kShadowCasterDepth, shadowMap_.size());

  shadowDraws_.clear();
  // Shadows fall the way the light travels, however far.
  const glm::vec3 lightTravel = ViewMath::ToGlm(env.lightDirection);
  const MeshLibrary& library = MeshLibrary::Shared();
  for (const MeshRenderer* renderer : *meshRenderers_) {
    if (!renderer->castShadows || renderer->color.a < 1.0f) continue;
    const MeshLibrary::Entry* entry = library.FindEntry(renderer->mesh);
    if (!entry) continue;
    const GpuMesh* gpu = meshes_.Get(entry->mesh);
    if (!gpu) continue;
    const glm::mat4 model = ViewMath::ModelMatrix(renderer->transform());
    const auto [centre, radius] = BoundsInWorld(model, *gpu);
    if (!ViewMath::SphereInView(shadowViewProjection_, centre, radius)) continue;
    // A caster whose shadow cannot fall anywhere in view is left out.
    if (!ViewMath::SweptSphereInView(view_.viewProjection, centre, radius, lightTravel)) continue;
    // Round meshes by their size in the map: the same stand-ins as on screen.
    if (!entry->coarser.empty()) gpu = meshes_.Get(entry->ForScreenHeight(2.0f * radius / range));
    if (!gpu) continue;
    const bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
    shadowDraws_.push_back({gpu, model, renderer->color, 0.0f, mirrored, 0.0f, 0});
  }
  std::sort(shadowDraws_.begin(), shadowDraws_.end(), [](const MeshDraw& a, const MeshDraw& b) {
    if (a.gpu != b.gpu) return std::less<>{}(a.gpu, b.gpu);
    return a.mirrored < b.mirrored;
  });
  stats_.shadowCasters = static_cast<int>(shadowDraws_.size());

  const int slices = settings.softwareRenderer ? kShadowSlicesInSoftware : 1;
  const int slice = shadowMap_.NextSlice(slices);
  const ViewMath::DepthRange depths = ViewMath::ShadowDepthSlice(slice, slices);
  shadowLookup_ = ViewMath::IntoDepthRange(depths) * shadowViewProjection_;

  shadowMap_.Bind();
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  if (slice == 0) glClear(GL_DEPTH_BUFFER_BIT);
  glDepthRange(depths.nearest, depths.farthest);
  // The sides facing away from the sun go into the map: the lit faces of a caster lie well in
  // front of them, so they do not shadow themselves; the track, open below, casts nothing.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_FRONT);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  glUseProgram(shadowProgram_.id());
  glUniformMatrix4fv(shadowViewProjectionUniform_, 1, GL_FALSE, &shadowViewProjection_[0][0]);
  DrawMeshList(shadowDraws_, shadowInstances_, false);
  glDepthRange(0.0, 1.0);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(0);
  return true;
}

void Renderer::DrawSky(const Environment& env, bool overHistory) {
  const float halfHeight = HalfViewHeight(view_);
  const float halfWidth = halfHeight * view_.aspect;
  const bool glow = SunGlowInView(env, view_, halfWidth, halfHeight);
  const SkyUniforms& sky = glow ? skyUniforms_ : plainSkyUniforms_;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  BlendOverHistory(overHistory);
  glDisable(GL_CULL_FACE);
  glUseProgram(glow ? skyProgram_.id() : plainSkyProgram_.id());
  SetVector(sky.forward, view_.forward);
  SetVector(sky.right, view_.right * halfWidth);
  SetVector(sky.up, view_.up * halfHeight);
  SetColor(sky.zenith, env.zenithColor);
  SetColor(sky.horizon, env.horizonColor);
  SetColor(sky.ground, env.groundColor);
  SetVector(sky.lightDirection, env.lightDirection.normalized());
  SetColor(sky.lightColor, env.lightColor);
  glBindVertexArray(emptyVao_.id());
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  ++stats_.drawCalls;
}

void Renderer::DrawMeshes(const Environment& env, bool transparent, bool overHistory) {
  CollectMeshes(transparent);
  if (meshDraws_.empty()) return;
  const MeshUniforms& mesh = shadowsDrawn_ ? shadowedMeshUniforms_ : meshUniforms_;
  glUseProgram(shadowsDrawn_ ? shadowedMeshProgram_.id() : meshProgram_.id());
  if (shadowsDrawn_) {
    glUniformMatrix4fv(mesh.shadowMatrix, 1, GL_FALSE, &shadowLookup_[0][0]);
    glUniform1f(mesh.shadowStrength, Mathf::Clamp01(env.shadowStrength));
    glActiveTexture(GL_TEXTURE0 + kShadowTextureUnit);
    glBindTexture(GL_TEXTURE_2D, shadowMap_.depthTexture());
    glActiveTexture(GL_TEXTURE0);
  }
  glUniformMatrix4fv(mesh.viewProjection, 1, GL_FALSE, &view_.viewProjection[0][0]);
  SetVector(mesh.lightDirection, env.lightDirection.normalized());
  SetColor(mesh.lightColor, env.lightColor);
  SetColor(mesh.ambient, env.ambientColor);
  SetVector(mesh.cameraPosition, view_.position);
  glUniform1f(mesh.rimStrength, env.rimStrength);
  SetColor(mesh.fogColor, env.horizonColor);
  glUniform1f(mesh.fogDensity, env.fogDensity);
  glUniform1f(mesh.farClip, view_.farPlane);
  glUniform1f(mesh.farFade, env.farFade);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);

  if (transparent) {
    // See-through meshes after the solid ones and the sky, so what is behind them is there.
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glDepthMask(GL_FALSE);
  } else {
    BlendOverHistory(overHistory);
    glDepthMask(GL_TRUE);
  }
  DrawMeshList(meshDraws_, mesh.instances, true);
  glDepthMask(GL_TRUE);
  glFrontFace(GL_CCW);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(0);
}

void Renderer::CollectMeshes(bool transparent) {
  meshDraws_.clear();
  const MeshLibrary& library = MeshLibrary::Shared();
  // Screen height spanned by a sphere of radius 1 at distance 1 along the view.
  const float heightPerRadius = 1.0f / HalfViewHeight(view_);
  const glm::vec3 eye{view_.position.x, view_.position.y, view_.position.z};
  const glm::vec3 forward{view_.forward.x, view_.forward.y, view_.forward.z};
  for (const MeshRenderer* renderer : *meshRenderers_) {
    if (renderer->color.a <= 0.0f) continue;
    if ((renderer->color.a < 1.0f) != transparent) continue;
    const MeshLibrary::Entry* entry = library.FindEntry(renderer->mesh);
    if (!entry) {
      WarnMissingMesh(renderer->mesh);
      continue;
    }
    const GpuMesh* gpu = meshes_.Get(entry->mesh);
    if (!gpu) continue;
    const glm::mat4 model = ViewMath::ModelMatrix(renderer->transform());
    // Meshes wholly behind the eye, beside the view or past the far plane are not drawn; on a
    // software rasteriser every draw has a real cost.
    const auto [centre, radius] = BoundsInWorld(model, *gpu);
    if (!ViewMath::SphereInView(view_.viewProjection, centre, radius)) {
      ++stats_.meshesCulled;
      continue;
    }
    const float depth = glm::dot(centre - eye, forward);
    // A mesh the eye is inside of, or nearly, is as big as it gets.
    if (!entry->coarser.empty() && depth > radius)
      gpu = meshes_.Get(entry->ForScreenHeight(radius * heightPerRadius / depth));
    if (!gpu) continue;
    const bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
    meshDraws_.push_back(
        {gpu, model, renderer->color, depth, mirrored, depth, renderer->drawOrder});
  }
  if (transparent) {
    // Farthest first, so each blends over what is behind it.
    std::sort(meshDraws_.begin(), meshDraws_.end(),
              [](const MeshDraw& a, const MeshDraw& b) { return a.depth > b.depth; });
  } else {
    GroupSolidMeshes();
  }
}

void Renderer::GroupSolidMeshes() {
  // Copies of one mesh in one draw order side by side, so that one instanced call draws them,
  // nearest first within a group; then, order by order, the groups by their nearest copy, so the
  // depth test turns away much of what the near ones hide before it is shaded.
  const auto byMeshThenDepth = [](const MeshDraw& a, const MeshDraw& b) {
    if (a.gpu != b.gpu) return std::less<>{}(a.gpu, b.gpu);
    if (a.mirrored != b.mirrored) return b.mirrored;
    if (a.order != b.order) return a.order < b.order;
    return a.depth < b.depth;
  };
  std::sort(meshDraws_.begin(), meshDraws_.end(), byMeshThenDepth);
  for (std::size_t i = 1; i < meshDraws_.size(); ++i) {
    if (meshDraws_[i].SameMeshAs(meshDraws_[i - 1]) &&
        meshDraws_[i].order == meshDraws_[i - 1].order)
      meshDraws_[i].groupDepth = meshDraws_[i - 1].groupDepth;
  }
  // (std::sort with the full order rather than a stable sort, which takes a buffer each time.)
  std::sort(meshDraws_.begin(), meshDraws_.end(),
            [&byMeshThenDepth](const MeshDraw& a, const MeshDraw& b) {
              if (a.order != b.order) return a.order < b.order;
              if (a.groupDepth != b.groupDepth) return a.groupDepth < b.groupDepth;
              return byMeshThenDepth(a, b);
            });
}

void Renderer::DrawMeshList(const std::vector<MeshDraw>& draws, int instancesUniform,
                            bool onScreen) {
  std::size_t first = 0;
  while (first < draws.size()) {
    // A run of copies of one mesh, all mirrored or none (the winding is per call).
    const MeshDraw& lead = draws[first];
    std::size_t end = first + 1;
    while (end < draws.size() && end - first < Shaders::kMeshInstancesPerDraw &&
           draws[end].SameMeshAs(lead))
      ++end;
    const int copies = static_cast<int>(end - first);
    for (int copy = 0; copy < copies; ++copy) {
      const MeshDraw& draw = draws[first + static_cast<std::size_t>(copy)];
      PackInstance(
          draw.model, draw.color,
          &instanceData_[static_cast<std::size_t>(copy) * 4 * Shaders::kVec4sPerMeshInstance]);
    }
    // Our triangles wind counter-clockwise seen from outside, and the projection keeps that on
    // screen; a mirroring scale turns them round.
    glFrontFace(lead.mirrored ? GL_CW : GL_CCW);
    glUniform4fv(instancesUniform, copies * Shaders::kVec4sPerMeshInstance, instanceData_.data());
    glBindVertexArray(lead.gpu->vao.id());
    glDrawElementsInstanced(GL_TRIANGLES, lead.gpu->indexCount, GL_UNSIGNED_INT, nullptr, copies);
    ++stats_.drawCalls;
    if (onScreen) {
      stats_.meshesDrawn += copies;
      stats_.triangles += copies * (lead.gpu->indexCount / 3);
    }
    first = end;
  }
}

const MotionBlur* Renderer::ActiveMotionBlur(const World& world) {
  const Camera* camera = Camera::Main(world);
  const MotionBlur* blur = camera ? camera->gameObject().GetComponent<MotionBlur>() : nullptr;
  return blur && blur->isOn() && blur->intensity > 0.0f ? blur : nullptr;
}

float Renderer::HistoryWeight(const World& world, const MotionBlur& blur,
                              const PictureShape& shape) const {
  if (history_ != shape) return 0.0f;
  // How much of the old picture stays, per frame at 60 frames a second; scaled to the frame's
  // real length so the smear looks the same at any frame rate.
  const float keep = 0.8f * Mathf::Clamp01(blur.intensity);
  const float dt = world.time().unscaledDeltaTime();
  return dt > 0.0f ? std::pow(keep, dt * 60.0f) : keep;
}

void Renderer::PresentScene(const RenderTarget& picture) {
  const bool sameSize = picture.width() == outputWidth_ && picture.height() == outputHeight_;
  if (sameSize) CopyColor(picture.framebuffer(), outputFramebuffer_, outputWidth_, outputHeight_);
  glBindFramebuffer(GL_FRAMEBUFFER, outputFramebuffer_);
  glViewport(0, 0, outputWidth_, outputHeight_);
  if (sameSize) return;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glUseProgram(presentProgram_.id());
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, picture.colorTexture());
  glBindVertexArray(emptyVao_.id());
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats_.drawCalls;
}

void Renderer::WarnMissingMesh(const std::string& name) {
  if (std::find(warnedMeshes_.begin(), warnedMeshes_.end(), name) != warnedMeshes_.end()) return;
  warnedMeshes_.push_back(name);
  Log::Warning("render: no mesh named '{}' in the mesh library; its renderers draw nothing", name);
}

}  // namespace engine
