#pragma once

#include <algorithm>
#include <array>

#include "engine/core/Math.h"

namespace engine {

// How much drawing a frame may cost. The window and screenshot drivers provide one to the world
// (`world.Service<RenderSettings>()`), so game code can switch quality without touching the
// renderer; it is all inline, so headless code may include it without linking any GL.
struct RenderSettings {
  // One of the three quality levels the game offers, cheapest first.
  struct Quality {
    // The 3D scene is drawn at this fraction of the window's resolution and scaled up; the UI
    // always draws at full resolution. Medium draws at full resolution: scaling up is a pass
    // over every pixel of the window, which on a software rasteriser costs more than the
    // pixels a lower resolution saves.
    float resolutionScale;
    // Fraction of the live particles drawn (trails and meshes are always drawn).
    float effectsDensity;
    // Frames per second the window aims for.
    int targetFrameRate;
    // Multisampled edges of the 3D scene (0 = none). A software rasteriser leaves them out.
    int msaaSamples;
    // Whether a camera's motion blur is drawn. Left out below high: the blur needs the picture
    // drawn off-screen and a pass that marks every pixel, which on a software rasteriser costs
    // about a sixth of a frame.
    bool motionBlur;
    // Texels on a side of the sun's shadow map (0 = no shadows): meshes cast shadows on each
    // other around the eye. High only: reading the map costs every mesh pixel a filtered
    // texture read, which on a software rasteriser doubled a medium race frame.
    int shadowMapSize;
  };
  static constexpr int kLow = 0;
  static constexpr int kMedium = 1;
  static constexpr int kHigh = 2;
  static constexpr std::array<Quality, 3> kQualityLevels{{
      {0.6f, 0.35f, 30, 0, false, 0},
      {1.0f, 0.7f, 60, 0, false, 0},
      {1.0f, 1.0f, 120, 4, true, 2048},
  }};
  static constexpr std::array<const char*, 3> kQualityNames{"Low", "Medium", "High"};

  int qualityLevel = kHigh;
  float resolutionScale = kQualityLevels[kHigh].resolutionScale;
  float effectsDensity = kQualityLevels[kHigh].effectsDensity;
  // The target-frame-rate setting: frames per second the window loop paces itself to; 0 or less
  // runs as fast as vertical sync allows.
  int targetFrameRate = 60;
  int msaaSamples = kQualityLevels[kHigh].msaaSamples;
  bool motionBlur = kQualityLevels[kHigh].motionBlur;
  int shadowMapSize = kQualityLevels[kHigh].shadowMapSize;
  // Waits for the display's refresh when swapping (the window only). Off: the target frame rate
  // paces the frames.
  bool verticalSync = false;
  // The pictures are drawn by a software rasteriser (no GPU): the game's own choice of quality
  // stays modest there.
  bool softwareRenderer = false;
  // The quality level was fixed for this run (the command line's --quality): the game's automatic
  // choice at start leaves it alone and stores nothing.
  bool qualityFixed = false;

  // Takes every value of a quality level; levels outside 0..2 are clamped.
  void ApplyQuality(int level) {
    qualityLevel = std::clamp(level, kLow, kHigh);
    const Quality& q = kQualityLevels[static_cast<std::size_t>(qualityLevel)];
    resolutionScale = q.resolutionScale;
    effectsDensity = q.effectsDensity;
    targetFrameRate = q.targetFrameRate;
    msaaSamples = q.msaaSamples;
    motionBlur = q.motionBlur;
    shadowMapSize = q.shadowMapSize;
  }
  static RenderSettings ForQuality(int level) {
    RenderSettings settings;
    settings.ApplyQuality(level);
    return settings;
  }
};

// The light and sky of the 3D scene: one directional light (a sun) over an ambient term (the two
// add up to about 1, so a fully lit face shows its material's own colour and white stays white),
// and a sky that fades from the zenith to the horizon and down to the ground colour below it. Far
// geometry fades into the horizon colour.
struct Environment {
  // The direction the sunlight travels (from the sun into the scene), world space.
  Vector3 lightDirection = Vector3{-0.35f, -0.8f, 0.5f}.normalized();
  Color lightColor{0.6f, 0.57f, 0.5f, 1.0f};
  Color ambientColor{0.42f, 0.45f, 0.55f, 1.0f};
  Color zenithColor{0.27f, 0.6f, 0.96f, 1.0f};
  Color horizonColor{0.78f, 0.9f, 1.0f, 1.0f};
  Color groundColor{0.66f, 0.78f, 0.86f, 1.0f};
  // Strength of the bright fringe on silhouettes (0 = none).
  float rimStrength = 0.35f;
  // Fog: the fraction of colour kept at distance d is exp(-fogDensity * d).
  float fogDensity = 0.0025f;
  // Over this last fraction of the camera's far clip distance geometry fades wholly into the fog
  // colour, so the view ends in haze instead of a hard edge (0 = cut off at the far clip).
  float farFade = 0.0f;
  // Shadows, where the quality level draws them: how much of the sunlight a shadow takes away
  // (1 = all, leaving the shaded colour), and the side of the square around the eye's view that
  // they cover, world units.
  float shadowStrength = 0.8f;
  float shadowRange = 90.0f;
};

}  // namespace engine
