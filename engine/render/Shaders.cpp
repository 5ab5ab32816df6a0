#include "engine/render/Shaders.h"

namespace engine::Shaders {

// Meshes: a toon look for a bright game. The sunlight falls in three soft-edged bands (shade,
// half-lit, lit) instead of a smooth ramp, silhouettes get a light rim, and distance fades into
// the horizon colour. Everything but the bands is worked out per vertex: the colour a pixel has
// in full shade (`vBase`: ambient, the shaded part of the rim, fog) and what full sunlight adds
// to it (`vBand`). On a software rasteriser every instruction of the fragment shader is paid for
// each of the half million pixels; this way a pixel costs two clamps and one multiply-add, and
// the bands keep their crisp edges. Back faces are culled, so only front faces are shaded.
const char* const kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
// Seven vec4s per copy of the mesh (kMeshInstancesPerDraw copies): the model matrix's top
// three rows (its bottom row is 0 0 0 1), the normal matrix's three rows, the colour.
uniform vec4 uInstances[224];
uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uRimStrength;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform float uFarClip;
uniform float uFarFade;
#ifdef SHADOWS
uniform mat4 uShadowMatrix;
out vec3 vShadow;  // where the point falls in the shadow map, and its depth there
#endif
out float vLight;  // the cosine of the sunlight's angle, scaled so a band edge is 1 wide
out vec3 vBase;
out vec3 vBand;
flat out float vAlpha;
void main() {
  int first = gl_InstanceID * 7;
  vec4 position = vec4(aPosition, 1.0);
  vec4 world = vec4(dot(uInstances[first], position), dot(uInstances[first + 1], position),
                    dot(uInstances[first + 2], position), 1.0);
  vec3 toEye = uCameraPosition - world.xyz;
  float distance = length(toEye);
  vec3 n = normalize(vec3(dot(uInstances[first + 3].xyz, aNormal),
                          dot(uInstances[first + 4].xyz, aNormal),
                          dot(uInstances[first + 5].xyz, aNormal)));
  vec4 color = uInstances[first + 6];
  float edge = 1.0 - abs(dot(n, toEye / max(distance, 1e-5)));
  float rim = uRimStrength * edge * edge * edge;
  float clear = exp(-uFogDensity * distance);
  if (uFarFade > 0.0) clear *= clamp((uFarClip - distance) / (uFarFade * uFarClip), 0.0, 1.0);
  vLight = 12.5 * dot(n, -uLightDirection);
  vBase = clear * (color.rgb * uAmbient + 0.35 * rim * uLightColor) + (1.0 - clear) * uFogColor;
  vBand = clear * (color.rgb + 0.65 * rim) * uLightColor;
  vAlpha = color.a;
#ifdef SHADOWS
  // Looked up a little off the surface, along its normal, so a face does not shadow itself.
  vShadow = (uShadowMatrix * vec4(world.xyz + 0.06 * n, 1.0)).xyz * 0.5 + 0.5;
#endif
  gl_Position = uViewProjection * world;
}
)";

// Bands: half light as the sunlight's cosine goes from -0.04 to 0.04, full from 0.42 to 0.5. In
// a shadow the sunlight's share is taken away, by the blended test of four shadow-map texels.
const char* const kMeshFragment = R"(#version 330 core
in float vLight;
in vec3 vBase;
in vec3 vBand;
flat in float vAlpha;
#ifdef SHADOWS
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
in vec3 vShadow;
#endif
out vec4 fragColor;
void main() {
  float band = 0.55 * clamp(vLight + 0.5, 0.0, 1.0) + 0.45 * clamp(vLight - 5.25, 0.0, 1.0);
#ifdef SHADOWS
  // Shadows fade out towards the edges of the square the map covers, so it ends unseen.
  vec2 inside = min(vShadow.xy, 1.0 - vShadow.xy);
  float reach = clamp(10.0 * min(inside.x, inside.y), 0.0, 1.0);
  band *= 1.0 - reach * uShadowStrength * (1.0 - texture(uShadowMap, vShadow));
#endif
  fragColor = vec4(vBase + band * vBand, vAlpha);
}
)";

// The sun's view of the solid meshes, depth only: the same copies as the mesh shader.
const char* const kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform vec4 uInstances[224];
uniform mat4 uViewProjection;
void main() {
  int first = gl_InstanceID * 7;
  vec4 position = vec4(aPosition, 1.0);
  gl_Position = uViewProjection * vec4(dot(uInstances[first], position),
                                       dot(uInstances[first + 1], position),
                                       dot(uInstances[first + 2], position), 1.0);
}
)";

const char* const kShadowFragment = R"(#version 330 core
void main() {}
)";

// The sky: one triangle over the whole screen, each corner carrying its view ray.
const char* const kSkyVertex = R"(#version 330 core
uniform vec3 uForward;
uniform vec3 uRight;  // scaled by the half-width of the view at unit distance
uniform vec3 uUp;     // scaled by the half-height
out vec3 vDirection;
void main() {
  vec2 ndc = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vDirection = uForward + ndc.x * uRight + ndc.y * uUp;
  gl_Position = vec4(ndc, 1.0, 1.0);
}
)";

// Keep in step with SkyColor (Sky.cpp).
const char* const kSkyFragment = R"(#version 330 core
in vec3 vDirection;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
out vec4 fragColor;
void main() {
  vec3 d = normalize(vDirection);
  // Above the horizon towards the zenith, below it towards the ground: one blend, its ends
  // picked, since a software rasteriser works both sides of a per-pixel choice for every pixel.
  bool up = d.y >= 0.0;
  vec3 c = mix(uHorizon, up ? uZenith : uGround, smoothstep(0.0, up ? 0.6 : 0.25, abs(d.y)));
#ifdef NO_SUN_GLOW
  // The renderer has worked out that the sun's glow is too faint to show anywhere in view.
  fragColor = vec4(min(c, vec3(1.0)), 1.0);
#else
  float towardsSun = max(dot(d, -uLightDirection), 0.0);
  float t8 = towardsSun * towardsSun;  // the 24th power, by multiplying (pow is dear per pixel)
  t8 *= t8;
  t8 *= t8;
  float glow = 0.25 * t8 * t8 * t8 + 0.6 * smoothstep(0.9985, 0.9992, towardsSun);
  fragColor = vec4(min(c + uLightColor * glow, vec3(1.0)), 1.0);
#endif
}
)";

// Particles and trails: camera-facing quads and ribbons. aShape.x picks the look: 0 a soft
// round puff, 1 a streak (bright core fading to both sides and ends), 2 a ribbon soft at its
// edges.
const char* const kEffectsVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aKind;
uniform mat4 uViewProjection;
out vec2 vCorner;
out vec4 vColor;
flat out int vKind;
void main() {
  vCorner = aCorner;
  vColor = aColor;
  vKind = int(aKind + 0.5);
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* const kEffectsFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
flat in int vKind;
out vec4 fragColor;
void main() {
  // Every look is one or two soft falloffs, picked rather than branched to: a software rasteriser
  // works every side of a branch on a per-pixel value for every pixel. The second falloff of a
  // puff or a ribbon is at 0, where smoothstep is exactly 0, so it leaves them as they are.
  bool puff = vKind == 0, streak = vKind == 1;
  float across = abs(vCorner.y);
  float first = 1.0 - smoothstep(puff ? 0.35 : (streak ? 0.2 : 0.55), 1.0,
                                 puff ? length(vCorner) : across);
  float a = first * (1.0 - smoothstep(0.6, 1.0, streak ? abs(vCorner.x) : 0.0));
  fragColor = vec4(vColor.rgb, vColor.a * a);
  if (fragColor.a <= 0.002) discard;
}
)";

// The UI: every panel, bar and glyph is a quad with its shape worked out per pixel.
// aShape = (kind, half width, half height, corner radius) in the element's own units, aLocal the
// pixel's place from the shape's centre in those units (or, for text, its atlas coordinates),
// aExtra = (radial fill 0..1, softness). Kinds: 0 plain, 1 rounded box, 2 ellipse, 3 text from
// the distance-field atlas (aShape.y thickens, aExtra.y blurs), 4 soft shadow of a rounded box.
const char* const kUiVertex = R"(#version 330 core
layout(location = 0) in vec4 aClip;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;
layout(location = 4) in vec2 aExtra;
out vec2 vLocal;
out vec4 vColor;
out vec4 vShape;
out vec2 vExtra;
void main() {
  vLocal = aLocal;
  vColor = aColor;
  vShape = aShape;
  vExtra = aExtra;
  gl_Position = aClip;
}
)";

// Built three ways (UiStyle): TEXT for glyphs, SHAPES for the other kinds, and SHAPES with
// RADIAL_FILL for a partly swept fill. A software rasteriser runs every side of a branch on a
// per-pixel value for every pixel, so one shader for all kinds made each pixel of a glyph pay for
// the box, ellipse and shadow distances and the sweep's arc tangent too, and each pixel of a panel
// for a texture read.
const char* const kUiFragment = R"(#version 330 core
in vec2 vLocal;
in vec4 vColor;
in vec4 vShape;
in vec2 vExtra;
uniform sampler2D uAtlas;
out vec4 fragColor;
const float kTau = 6.28318530718;

float RoundedBox(vec2 p, vec2 halfSize, float radius) {
  radius = min(radius, min(halfSize.x, halfSize.y));
  vec2 q = abs(p) - halfSize + radius;
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
}
float Ellipse(vec2 p, vec2 halfSize) {
  return (length(p / max(halfSize, vec2(1e-4))) - 1.0) * min(halfSize.x, halfSize.y);
}
float Coverage(float distance) {
  return clamp(0.5 - distance / max(fwidth(distance), 1e-5), 0.0, 1.0);
}

void main() {
  float a = 1.0;
#ifdef TEXT
  float d = texture(uAtlas, vLocal).r;
  float w = max(fwidth(d), 1e-4) * 0.75 + vExtra.y;
  float edge = 0.5 - vShape.y;
  a = smoothstep(edge - w, edge + w, d);
#else
  int kind = int(vShape.x + 0.5);
  // Boxes and shadows share one distance (both sides of a branch are paid for anyway).
  float box = RoundedBox(vLocal, vShape.yz, vShape.w);
  if (kind == 1) {
    a = Coverage(box);
  } else if (kind == 2) {
    a = Coverage(Ellipse(vLocal, vShape.yz));
  } else if (kind == 4) {
    float blur = max(vExtra.y, 1e-3);
    a = 1.0 - smoothstep(-blur, blur, box);
  }
#ifdef RADIAL_FILL
  if (vExtra.x < 1.0) {
    // A radial fill shows the part swept clockwise from the top.
    float angle = atan(vLocal.x, vLocal.y);
    if (angle < 0.0) angle += kTau;
    if (angle > vExtra.x * kTau) a = 0.0;
  }
#endif
#endif
  fragColor = vec4(vColor.rgb, vColor.a * a);
  if (fragColor.a <= 0.002) discard;
}
)";

const char* const kFullscreenVertex = R"(#version 330 core
out vec2 vUv;
void main() {
  vec2 ndc = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vUv = ndc * 0.5 + 0.5;
  gl_Position = vec4(ndc, 0.0, 1.0);
}
)";

const char* const kPresentFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uSource;
out vec4 fragColor;
void main() { fragColor = vec4(texture(uSource, vUv).rgb, 1.0); }
)";

std::string WithDefine(const char* source, const char* name) {
  std::string text(source);
  const std::size_t line = text.find('\n');
  text.insert(line == std::string::npos ? text.size() : line + 1,
              std::string("#define ") + name + "\n");
  return text;
}

}  // namespace engine::Shaders
