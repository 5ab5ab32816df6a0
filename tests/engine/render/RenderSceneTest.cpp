#include <gtest/gtest.h>

#include <set>

#include "RenderTestSupport.h"
#include "engine/core/Log.h"
#include "engine/fx/MeshRenderer.h"
#include "engine/fx/MotionBlur.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/fx/TrailEffect.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"

namespace engine::testing {
namespace {

bool Reddish(Color c) { return c.r > 0.6f && c.g < 0.4f && c.b < 0.4f; }
// Blue, lit or in shade, and not the pale blue of the sky.
bool Bluish(Color c) { return c.b > 0.35f && c.b > c.r + 0.3f && c.b > c.g + 0.15f; }

// How many different colours a picture has (to 1/32 per channel): a blank or flat picture has 1.
int DistinctColors(const PixelImage& image) {
  std::set<int> colors;
  for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4)
    colors.insert((image.rgba[i] >> 3) << 10 | (image.rgba[i + 1] >> 3) << 5 |
                  image.rgba[i + 2] >> 3);
  return static_cast<int>(colors.size());
}

Rect ScreenRectOf(World& world, const std::string& name) {
  GameObject* object = world.Find(name);
  EXPECT_NE(object, nullptr) << name;
  const RectTransform* rect = object ? object->GetComponent<RectTransform>() : nullptr;
  EXPECT_TRUE(rect && rect->laidOut()) << name;
  return rect ? rect->screenRect() : Rect{};
}

using RenderSceneTest = RenderTest;

// Every scene the render tests ship, and the engine playground, draws something, cleanly.
TEST_F(RenderSceneTest, EveryTestSceneDraws) {
  std::vector<std::string> scenes = {std::string(TOBOGGAN_SCENARIO_SCENES) + "/playground.json"};
  for (const auto& entry : std::filesystem::directory_iterator(TOBOGGAN_RENDER_TEST_DATA)) {
    if (entry.path().extension() == ".json") scenes.push_back(entry.path().string());
  }
  ASSERT_GE(scenes.size(), 3u);
  for (const std::string& scene : scenes) {
    Start(270, 480);
    Load(scene);
    const PixelImage picture = Frames(3);
    ASSERT_EQ(picture.width, 270) << scene;
    ASSERT_EQ(picture.height, 480) << scene;
    EXPECT_GT(DistinctColors(picture), 20) << scene;
    TearDown();
  }
}

TEST_F(RenderSceneTest, ShowcaseShowsSkyMeshesLabelAndHud) {
  PlaySession& play = Start();
  Load(TestScene("showcase.json"));
  const PixelImage picture = Frames(5);
  EXPECT_GT(DistinctColors(picture), 200);

  // Open sky, left of the crate and below the HUD panel.
  for (const auto& [x, y] : {std::pair{12, 250}, std::pair{530, 260}, std::pair{270, 230}})
    EXPECT_TRUE(ColorNear(picture.At(x, y), SkyAt(x, y), 3.0f / 255)) << x << ", " << y;

  // The crate stands straight ahead: its face is the crate's red, lit; the ball to the right is
  // blue. The crate is turned, so look just left of its middle, on the face towards the camera.
  const Vector2 crate = ScreenOf({0, 1, 0});
  EXPECT_NEAR(crate.x, 270.0f, 1.0f);
  EXPECT_TRUE(Reddish(picture.At(static_cast<int>(crate.x) - 25, static_cast<int>(crate.y))));
  const Vector2 ball = ScreenOf({1.8f, 0.8f, 2});
  EXPECT_TRUE(Bluish(picture.At(static_cast<int>(ball.x), static_cast<int>(ball.y))));
  // Below the horizon is the ground, not sky.
  EXPECT_FALSE(ColorNear(picture.At(270, 900), SkyAt(270, 900), 0.1f));
  EXPECT_GT(picture.At(270, 900).g, picture.At(270, 900).r);

  // The HUD's dark title over the sky, white on the green button and on the blue badge.
  World& world = play.world();
  const auto dark = [](Color c) { return Luma(c) < 0.35f; };
  const auto white = [](Color c) { return c.r > 0.93f && c.g > 0.93f && c.b > 0.93f; };
  EXPECT_GT(CountPixels(picture, ScreenRectOf(world, "Title"), dark), 400);
  EXPECT_GT(CountPixels(picture, ScreenRectOf(world, "Caption"), white), 300);
  EXPECT_GT(CountPixels(picture, ScreenRectOf(world, "Rank"), white), 100);
  // Away from the title's letters its rectangle is sky.
  const Rect title = ScreenRectOf(world, "Title");
  EXPECT_EQ(CountPixels(picture, {title.x, title.y, 12, title.height}, dark), 0);

  // The world label "1st" over the crate: white ink around where its anchor projects.
  const Vector2 label = ScreenOf({0, 2.1f, 0});
  EXPECT_GT(CountPixels(picture, {label.x - 60, label.y - 40, 120, 80}, white), 300);
}

TEST_F(RenderSceneTest, ParticlesDrawAtTheirEmitterAndNowhereElse) {
  Start();
  Load(TestScene("showcase.json"));
  const PixelImage withSparks = Frames(30);
  TearDown();
  Start();
  Load(TestScene("showcase.json"));
  session->world().Find("Sparks")->SetActive(false);
  const PixelImage without = Frames(30);

  const Vector2 emitter = ScreenOf({1.8f, 1.4f, 2});
  int changedNear = 0, changedElsewhere = 0;
  for (int y = 0; y < withSparks.height; ++y) {
    for (int x = 0; x < withSparks.width; ++x) {
      if (Near(withSparks.At(x, y), without.At(x, y), 0.02f)) continue;
      const bool near = std::abs(x - emitter.x) < 140 && y > emitter.y - 220 && y < emitter.y + 80;
      ++(near ? changedNear : changedElsewhere);
    }
  }
  EXPECT_GT(changedNear, 200);
  EXPECT_EQ(changedElsewhere, 0);
}

// A scene with only a camera and one object, made in code.
class SimpleSceneTest : public RenderTest {
 protected:
  void Build(Vector3 boxAt) {
    Start(270, 480, RenderSettings::ForQuality(RenderSettings::kMedium));
    World& world = session->world();
    GameObject& eye = world.CreateObject("Eye");
    eye.SetTag("MainCamera");
    camera = &eye.AddComponent<Camera>();
    box = &world.CreateObject("Box").AddComponent<MeshRenderer>();
    box->transform().SetPosition(boxAt);
    box->color = {0.1f, 0.2f, 0.9f, 1.0f};
  }
  // The box over a white floor 30 units on a side, its top at y 0, seen from straight above.
  void BuildOverFloor(Vector3 boxAt) {
    Build(boxAt);
    camera->transform().SetPosition({0, 12, 8});
    camera->transform().SetRotation(Quaternion::Euler(90, 0, 0));
    MeshRenderer& floor = session->world().CreateObject("Floor").AddComponent<MeshRenderer>();
    floor.transform().SetPosition({0, -0.5f, 8});
    floor.transform().SetLocalScale({30, 1, 30});
  }
  void ExpectGhostWhereTheBoxWas();
  Camera* camera = nullptr;
  MeshRenderer* box = nullptr;
};

TEST_F(SimpleSceneTest, LowerQualityDrawsTheSceneSmallerAndScalesItUp) {
  Build({0, 0, 4});
  session->renderSettings().ApplyQuality(RenderSettings::kLow);
  const PixelImage low = Frames(2);
  EXPECT_EQ(session->renderer().stats().sceneWidth, 162);
  EXPECT_EQ(session->renderer().stats().sceneHeight, 288);
  EXPECT_EQ(low.width, 270);
  EXPECT_TRUE(Bluish(low.At(135, 240)));
  session->renderSettings().ApplyQuality(RenderSettings::kHigh);
  Frames(1);
  EXPECT_EQ(session->renderer().stats().sceneWidth, 270);
}

// At full scale without multisampling the scene is drawn straight into the output; the picture
// is the one the off-screen target gives, but for the smoothed edges of the multisampled one.
TEST_F(SimpleSceneTest, AtFullScaleTheSceneGoesStraightIntoTheOutput) {
  Build({0, 0, 4});
  const PixelImage direct = Frames(2);
  EXPECT_TRUE(session->renderer().stats().drawnDirect);

  // On a software rasteriser high quality leaves the multisampling out, so it goes direct too;
  // told it has a GPU, the renderer multisamples off-screen.
  session->renderSettings().ApplyQuality(RenderSettings::kHigh);
  Frames(2);
  EXPECT_EQ(session->renderer().stats().drawnDirect, session->renderSettings().softwareRenderer);
  session->renderSettings().softwareRenderer = false;
  const PixelImage offscreen = Frames(2);
  EXPECT_FALSE(session->renderer().stats().drawnDirect);
  int differing = 0;
  for (int y = 0; y < direct.height; ++y)
    for (int x = 0; x < direct.width; ++x)
      differing += Near(direct.At(x, y), offscreen.At(x, y), 2.0f / 255) ? 0 : 1;
  EXPECT_GT(differing, 0);  // the box's edges
  EXPECT_LT(differing, direct.width * direct.height / 50);

  session->renderSettings().ApplyQuality(RenderSettings::kLow);
  Frames(1);
  EXPECT_FALSE(session->renderer().stats().drawnDirect);
}

// Copies of one mesh are drawn together, a limited number per call: more copies than fit in one
// call, some mirrored, each in its own place and colour.
TEST_F(SimpleSceneTest, ManyCopiesOfOneMeshEachKeepTheirPlaceAndColour) {
  Build({0, 0, 30});
  box->SetEnabled(false);
  struct Copy {
    Vector3 at;
    bool red;
  };
  std::vector<Copy> copies;
  for (int row = 0; row < 6; ++row) {
    for (int column = 0; column < 8; ++column) {
      const int i = row * 8 + column;
      const Vector3 at{-7.0f + 2.0f * column, -10.0f + 4.0f * row, 30.0f};
      MeshRenderer& copy =
          session->world().CreateObject("Copy" + std::to_string(i)).AddComponent<MeshRenderer>();
      copy.transform().SetPosition(at);
      // Mirrored copies wind the other way round; they must not be culled.
      copy.transform().SetLocalScale({i % 4 == 0 ? -1.2f : 1.2f, 1.2f, 1.2f});
      copies.push_back({at, i % 3 == 0});
      copy.color =
          copies.back().red ? Color{0.9f, 0.1f, 0.1f, 1.0f} : Color{0.1f, 0.2f, 0.9f, 1.0f};
    }
  }
  const PixelImage picture = Frames(2);
  EXPECT_EQ(session->renderer().stats().meshesDrawn, 48);
  EXPECT_LT(session->renderer().stats().drawCalls, 20);
  // Every copy shows its lit front face: the same shade as every other copy of its colour.
  const auto seenAt = [&](Vector3 at) {
    const Vector2 pixel = ScreenOf(at);
    return picture.At(static_cast<int>(pixel.x), static_cast<int>(pixel.y));
  };
  const Color red = seenAt(copies[3].at), blue = seenAt(copies[1].at);
  EXPECT_TRUE(Reddish(red));
  EXPECT_TRUE(Bluish(blue));
  for (const Copy& copy : copies)
    EXPECT_TRUE(Near(seenAt(copy.at), copy.red ? red : blue, 0.04f))
        << copy.at.x << ", " << copy.at.y;
}

TEST_F(SimpleSceneTest, OnlyWhatIsInFrontOfTheCameraIsDrawn) {
  Build({0, 0, -4});  // behind the eye
  PixelImage picture = Frames(2);
  EXPECT_TRUE(ColorNear(picture.At(135, 240), SkyAt(135, 240), 3.0f / 255));
  // Turned round, the eye sees it.
  camera->transform().SetRotation(Quaternion::Euler(0, 180, 0));
  picture = Frames(1);
  EXPECT_TRUE(Bluish(picture.At(135, 240)));
  // A disabled renderer, or one naming a mesh nobody has, draws nothing (and says so once).
  box->SetEnabled(false);
  EXPECT_TRUE(ColorNear(Frames(1).At(135, 240), SkyAt(135, 240), 3.0f / 255));
  box->SetEnabled(true);
  box->mesh = "no-such-mesh";
  LogCapture log;
  EXPECT_TRUE(ColorNear(Frames(3).At(135, 240), SkyAt(135, 240), 3.0f / 255));
  EXPECT_EQ(log.Count(LogLevel::Warning,
                      "render: no mesh named 'no-such-mesh' in the mesh library; its renderers "
                      "draw nothing"),
            1);
}

// With a far fade, what stands near the far clip has faded into the fog colour, so the view
// ends in haze; without one it keeps its colour up to the clip.
TEST_F(SimpleSceneTest, TheFarFadeHidesTheEndOfTheView) {
  Build({0, 0, 97});
  box->transform().SetLocalScale({20, 20, 1});
  camera->farClipPlane = 100.0f;
  Environment& environment = session->environment();
  environment.fogDensity = 0.0f;
  EXPECT_TRUE(Bluish(Frames(1).At(135, 240))) << "no fade: the box is plain to see";
  environment.farFade = 0.5f;
  EXPECT_TRUE(ColorNear(Frames(1).At(135, 240), environment.horizonColor, 0.08f));
  box->transform().SetPosition({0, 0, 30});
  EXPECT_TRUE(Bluish(Frames(1).At(135, 240))) << "nearer than the fade: untouched";
}

// A round mesh far off is drawn with its coarser stand-in, and still where it stands.
TEST_F(SimpleSceneTest, SmallRoundMeshesAreDrawnWithFewerTriangles) {
  Build({0, 0, 3});
  box->mesh = "sphere";
  Frames(1);
  const int nearTriangles = session->renderer().stats().triangles;
  EXPECT_EQ(nearTriangles, 720);
  box->transform().SetPosition({0, 0, 60});
  box->transform().SetLocalScale({2, 2, 2});
  const PixelImage far = Frames(1);
  EXPECT_EQ(session->renderer().stats().meshesDrawn, 1);
  EXPECT_LT(session->renderer().stats().triangles, nearTriangles / 4);
  EXPECT_TRUE(Bluish(far.At(135, 240)));
  EXPECT_TRUE(ColorNear(far.At(135, 200), SkyAt(135, 200), 3.0f / 255));
}

// Seen from above, a box over a white floor casts its shadow away from the sun at high quality;
// below high there are no shadows. The shadow leaves the shaded colour, not black.
TEST_F(SimpleSceneTest, ShadowsFallAwayFromTheSunAtHighQuality) {
  BuildOverFloor({0, 1.5f, 8});
  // Where the sun's ray through the box's middle meets the floor, beside the box itself.
  const Vector3 sun = session->environment().lightDirection.normalized();
  const Vector3 shadowed = Vector3{0, 1.5f, 8} + sun * (1.5f / -sun.y);
  const Vector3 open{3, 0, 5};
  for (const int level : {RenderSettings::kLow, RenderSettings::kMedium, RenderSettings::kHigh}) {
    session->renderSettings().ApplyQuality(level);
    const PixelImage picture = Frames(2);
    const auto seen = [&](Vector3 at) {
      const Vector2 p = ScreenOf(at);
      return picture.At(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    const float dimming = Luma(seen(shadowed)) / Luma(seen(open));
    if (level != RenderSettings::kHigh) {
      EXPECT_NEAR(dimming, 1.0f, 0.02f) << "quality " << level;
      EXPECT_EQ(session->renderer().stats().shadowCasters, 0) << "quality " << level;
    } else {
      EXPECT_LT(dimming, 0.85f) << "quality " << level;
      EXPECT_GT(dimming, 0.4f) << "quality " << level;
      EXPECT_EQ(session->renderer().stats().shadowCasters, 2) << "quality " << level;
    }
  }
}

// On a software rasteriser the shadow map is cleared only now and then, each frame drawing its
// depths nearer than every frame before: over many frames the shadow follows its caster and
// leaves nothing where it was.
TEST_F(SimpleSceneTest, AMovingShadowLeavesNothingBehind) {
  BuildOverFloor({0, 1.5f, 8});
  session->renderSettings().ApplyQuality(RenderSettings::kHigh);
  ASSERT_TRUE(session->renderSettings().softwareRenderer);
  const Vector3 sun = session->environment().lightDirection.normalized();
  const Vector3 spots[] = {{-2.5f, 1.5f, 7}, {2.5f, 1.5f, 9}};
  const auto shadowOf = [&](Vector3 at) { return at + sun * (at.y / -sun.y); };
  const Vector3 open{0, 0, 3};
  // Long past the frames between two clears, moving every few frames.
  for (int frame = 0; frame < 80; ++frame) {
    const int here = (frame / 3) % 2;
    box->transform().SetPosition(spots[here]);
    const PixelImage picture = Frames(1);
    const auto luma = [&](Vector3 at) {
      const Vector2 p = ScreenOf(at);
      return Luma(picture.At(static_cast<int>(p.x), static_cast<int>(p.y)));
    };
    EXPECT_LT(luma(shadowOf(spots[here])) / luma(open), 0.85f) << "frame " << frame;
    EXPECT_NEAR(luma(shadowOf(spots[1 - here])) / luma(open), 1.0f, 0.02f) << "frame " << frame;
  }
}

// Of two solid meshes that meet the same pixels at the same depth, the one drawn first shows
// (the depth test lets only nearer ones through): a lower draw order goes first, whichever was
// made first, and copies of one mesh in different orders are not drawn as one.
TEST_F(SimpleSceneTest, ALowerDrawOrderIsDrawnFirst) {
  Build({0, 0, 4});
  box->color = {0.9f, 0.1f, 0.1f, 1.0f};
  MeshRenderer& twin = session->world().CreateObject("Twin").AddComponent<MeshRenderer>();
  twin.transform().SetPosition({0, 0, 4});
  twin.color = {0.1f, 0.9f, 0.1f, 1.0f};
  const auto reddish = [](Color c) { return c.r > 2.0f * c.g; };
  const auto greenish = [](Color c) { return c.g > 2.0f * c.r; };
  for (const bool twinFirst : {true, false}) {
    twin.drawOrder = twinFirst ? -1 : 0;
    box->drawOrder = twinFirst ? 0 : -1;
    const Color seen = Frames(1).At(135, 240);
    EXPECT_TRUE(twinFirst ? greenish(seen) : reddish(seen))
        << seen.r << " " << seen.g << " " << seen.b;
  }
}

// See-through meshes blend farthest first whatever order they were made in: the near red pane
// tints what shows through it, so red outweighs the blue pane behind it.
TEST_F(SimpleSceneTest, SeeThroughMeshesBlendOverWhatIsBehindThem) {
  Build({0, 0, 4});
  box->color = {0.9f, 0.1f, 0.1f, 0.5f};
  box->transform().SetLocalScale({2, 2, 0.1f});
  MeshRenderer& back = session->world().CreateObject("Back").AddComponent<MeshRenderer>();
  back.transform().SetPosition({0, 0, 8});
  back.transform().SetLocalScale({4, 4, 0.1f});
  back.color = {0.1f, 0.1f, 0.9f, 0.5f};
  const Color c = Frames(1).At(135, 240);
  EXPECT_GT(c.r, c.b + 0.1f) << c.r << " " << c.g << " " << c.b;
}

// The sun's glow is left out of the sky only where no part of the view could show it: looking at
// the sun, just past it (its glow reaching into a corner) or away, the sky is what it should be.
TEST_F(SimpleSceneTest, TheSunGlowsWhereverItReachesIntoTheView) {
  Build({0, 0, 0});
  const Vector3 towardsSun = (-session->environment().lightDirection).normalized();
  box->transform().SetPosition(-towardsSun * 50.0f);
  // The view's corners lie 34 degrees off its axis (60 degrees high, 270 x 480).
  for (const float degreesOff : {0.0f, 50.0f, 120.0f}) {
    SCOPED_TRACE(degreesOff);
    const Vector3 side = Vector3::Cross(towardsSun, Vector3::up).normalized();
    camera->transform().SetRotation(Quaternion::AngleAxis(degreesOff, side) *
                                    Quaternion::LookRotation(towardsSun));
    const PixelImage picture = Frames(1);
    for (int y = 5; y < 480; y += 94) {
      for (int x = 5; x < 270; x += 52)
        EXPECT_TRUE(ColorNear(picture.At(x, y), SkyAt(x, y), 3.0f / 255)) << x << "," << y;
    }
  }
}

TEST_F(SimpleSceneTest, WithoutACameraTheSkyStillShows) {
  Build({0, 0, 4});
  camera->gameObject().SetActive(false);
  const PixelImage picture = Frames(1);
  // The eye falls back to the origin looking ahead, where the box is.
  EXPECT_TRUE(Bluish(picture.At(135, 240)));
  EXPECT_TRUE(ColorNear(picture.At(5, 5), SkyAt(5, 5), 3.0f / 255));
}

// Motion blur keeps a fading copy of the last frames: where the box just was, a ghost stays; at
// full size (medium), scaled up (low) and multisampled (high), each with the blur switched on.
TEST_F(SimpleSceneTest, MotionBlurLeavesAGhostWhereThingsWere) {
  for (const int level : {RenderSettings::kMedium, RenderSettings::kLow, RenderSettings::kHigh}) {
    SCOPED_TRACE(level);
    Build({-1.0f, 0, 4});
    session->renderSettings().ApplyQuality(level);
    session->renderSettings().motionBlur = true;
    // Multisampled at high even here, where the rasteriser is software.
    session->renderSettings().softwareRenderer = false;
    ExpectGhostWhereTheBoxWas();
    TearDown();
  }
}

// Only the high level draws the blur: below it an active blur leaves the picture sharp, and at
// medium the scene still goes straight into the output.
TEST_F(SimpleSceneTest, MotionBlurIsLeftOutBelowHighQuality) {
  for (const int level : {RenderSettings::kLow, RenderSettings::kMedium}) {
    SCOPED_TRACE(level);
    Build({-1.0f, 0, 4});
    session->renderSettings().ApplyQuality(level);
    camera->gameObject().AddComponent<MotionBlur>().intensity = 1.0f;
    const Vector2 old = ScreenOf({-1.0f, 0, 4});
    const int x = static_cast<int>(old.x), y = static_cast<int>(old.y);
    Frames(3);
    box->transform().SetPosition({1.2f, 0, 4});
    EXPECT_TRUE(ColorNear(Frames(1).At(x, y), SkyAt(x, y), 3.0f / 255));
    EXPECT_EQ(session->renderer().stats().drawnDirect, level == RenderSettings::kMedium);
    TearDown();
  }
}

// The smear is mixed in wherever something is shaded, so a ghost shows over a mesh as over sky.
TEST_F(SimpleSceneTest, MotionBlurGhostsOverMeshesToo) {
  Build({-1.0f, 0, 4});
  MeshRenderer& wall = session->world().CreateObject("Wall").AddComponent<MeshRenderer>();
  wall.transform().SetPosition({0, 0, 12});
  wall.transform().SetLocalScale({40, 40, 0.5f});
  wall.color = {0.9f, 0.1f, 0.1f, 1.0f};
  session->renderSettings().motionBlur = true;
  camera->gameObject().AddComponent<MotionBlur>().intensity = 1.0f;
  const Vector2 old = ScreenOf({-1.0f, 0, 4});
  const int x = static_cast<int>(old.x), y = static_cast<int>(old.y);
  Frames(3);
  box->transform().SetPosition({1.2f, 0, 4});
  const Color ghost = Frames(1).At(x, y);
  const Color bare = Frames(20).At(x, y);
  EXPECT_TRUE(Reddish(bare));
  EXPECT_GT(ghost.b, bare.b + 0.2f);
  EXPECT_LT(ghost.r, bare.r - 0.2f);
}

// Where nothing moves the smear changes nothing: a mesh drawn over a farther one in the same
// frame replaces it outright, so the hidden one does not show through. At each quality level.
TEST_F(SimpleSceneTest, MotionBlurOfAStillSceneLooksSharp) {
  for (const int level : {RenderSettings::kMedium, RenderSettings::kLow, RenderSettings::kHigh}) {
    SCOPED_TRACE(level);
    Build({0, 0, 4});
    session->renderSettings().ApplyQuality(level);
    session->renderSettings().motionBlur = true;
    // Drawn in the order made: the far wall first, then the box in front of it.
    box->SetEnabled(false);
    MeshRenderer& wall = session->world().CreateObject("Wall").AddComponent<MeshRenderer>();
    wall.transform().SetPosition({0, 0, 12});
    wall.transform().SetLocalScale({6, 6, 0.5f});
    wall.color = {0.9f, 0.1f, 0.1f, 1.0f};
    MeshRenderer& front = session->world().CreateObject("Front").AddComponent<MeshRenderer>();
    front.transform().SetPosition({0, 0, 4});
    front.color = {0.1f, 0.8f, 0.2f, 1.0f};
    const PixelImage sharp = Frames(2);
    camera->gameObject().AddComponent<MotionBlur>().intensity = 1.0f;
    const PixelImage blurred = Frames(40);
    for (const auto& [x, y] : {std::pair{135, 240}, std::pair{135, 150}, std::pair{10, 10}})
      EXPECT_TRUE(ColorNear(blurred.At(x, y), sharp.At(x, y), 3.0f / 255)) << x << ", " << y;
    TearDown();
  }
}

void SimpleSceneTest::ExpectGhostWhereTheBoxWas() {
  MotionBlur& blur = camera->gameObject().AddComponent<MotionBlur>();
  blur.intensity = 1.0f;
  const Vector2 old = ScreenOf({-1.0f, 0, 4});
  const int x = static_cast<int>(old.x), y = static_cast<int>(old.y);
  Frames(3);
  box->transform().SetPosition({1.2f, 0, 4});
  const Color ghost = Frames(1).At(x, y);
  EXPECT_FALSE(Near(ghost, SkyAt(x, y), 0.05f));
  EXPECT_GT(ghost.b, SkyAt(x, y).b * 0.5f);
  // The ghost fades away frame by frame.
  const Color later = Frames(20).At(x, y);
  EXPECT_TRUE(ColorNear(later, SkyAt(x, y), 4.0f / 255));

  // Switched off, the picture is sharp at once.
  box->transform().SetPosition({-1.0f, 0, 4});
  Frames(3);
  blur.active = false;
  box->transform().SetPosition({1.2f, 0, 4});
  EXPECT_TRUE(ColorNear(Frames(1).At(x, y), SkyAt(x, y), 3.0f / 255));
}

TEST_F(SimpleSceneTest, TrailsRibbonBehindWhatMoves) {
  Build({0, 0, 40});
  TrailEffect& trail = box->gameObject().AddComponent<TrailEffect>();
  trail.time = 5.0f;
  trail.width = 0.4f;
  trail.color = {1.0f, 0.2f, 0.6f, 1.0f};
  // The box runs left to right across the view, 6 units ahead.
  for (int i = 0; i <= 30; ++i) {
    box->transform().SetPosition({-3.0f + 0.2f * i, 0, 6});
    session->Step(1.0f / 60.0f);
  }
  const PixelImage picture = session->Capture();
  // Behind the box (to its left), along its path, the ribbon shows: pink, not sky.
  const Vector2 behind = ScreenOf({-1.0f, 0, 6});
  const int bx = static_cast<int>(behind.x), by = static_cast<int>(behind.y);
  const Color c = picture.At(bx, by);
  const Color sky = SkyAt(bx, by);
  EXPECT_GT(c.r - c.g, sky.r - sky.g + 0.15f) << c.r << " " << c.g << " " << c.b;
  // Its tail fades: near the oldest point the ribbon is fainter than near the box.
  const Vector2 tail = ScreenOf({-2.8f, 0, 6});
  const Color t = picture.At(static_cast<int>(tail.x), static_cast<int>(tail.y));
  EXPECT_LT(t.r - t.g, c.r - c.g);
}

// A soft round puff is solid to a third of its radius and fades out to its rim.
TEST_F(SimpleSceneTest, APuffFadesFromItsCoreToItsRim) {
  Build({0, 0, 40});
  box->SetEnabled(false);
  // Every particle drawn, the one puff among them.
  session->world().Service<RenderSettings>()->effectsDensity = 1.0f;
  ParticleEffect& puff = session->world().CreateObject("Puff").AddComponent<ParticleEffect>();
  puff.transform().SetPosition({0, 0, 10});
  puff.kind = "burst";
  puff.emissionRate = 0.0f;
  puff.burstCount = 1;
  puff.startSpeed = 0.0f;
  puff.startSize = 4.0f;
  puff.lifetime = 1.2f;
  puff.startColor = {1.0f, 0.0f, 0.0f, 1.0f};
  // Started again, so that it opens with its burst of one.
  puff.Stop();
  puff.Play();
  // A tenth of a second in, the puff has faded in to 1 - 1/12 of its colour.
  for (int i = 0; i < 6; ++i)
    session->Step(1.0f / 60.0f);
  const PixelImage picture = session->Capture();
  constexpr float kFadedIn = 1.0f - 1.0f / 12.0f;
  struct Case {
    float radius;  // a share of the puff's half size
    float cover;   // how much of the puff's colour shows there
  };
  // 1 - smoothstep(0.35, 1, radius) of the faded-in colour.
  const Case cases[] = {
      {0.0f, kFadedIn}, {0.3f, kFadedIn}, {0.6f, 0.61f}, {0.8f, 0.21f}, {0.9f, 0.06f}};
  for (const Case& c : cases) {
    const Vector2 at = ScreenOf({2.0f * c.radius, 0, 10});
    const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
    // Green is what the red puff takes away from the sky.
    const float sky = SkyAt(x, y).g;
    const float cover = (sky - picture.At(x, y).g) / sky;
    EXPECT_NEAR(cover, c.cover, 0.05f) << "at " << c.radius << " of the radius";
  }
}

}  // namespace
}  // namespace engine::testing
