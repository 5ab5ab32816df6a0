/*
 * Loads one-object scenes that set a single count field and checks which values the loader
 * accepts. Each case becomes scene text with one component and one field; a refused value must
 * produce an error that names the file, the place in it, the allowed range and the value given.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/app/Runtime.h"
#include "engine/serial/SceneLoader.h"
#include "engine/storage/DataDirectory.h"

namespace engine {
namespace {

// Counts that size an effect's memory, or the work of one frame, are refused beyond their limits
// when a scene sets them, with the range in the error.
TEST(ContentLimitsTest, CountsThatSizeMemoryAreBounded) {
  struct Case {
    const char* type;
    const char* field;
    long long value;
    const char* range;  // empty: the value loads
  };
  // The huge values still fit a 32-bit int, so it is the range that refuses them. The other cases
  // sit at the edges: 100000 particles load and 0 do not, while a burst of 0 loads and -1 does
  // not.
  const Case cases[] = {
      {"ParticleEffect", "maxParticles", 2000000000, "from 1 to 100000"},
      {"ParticleEffect", "maxParticles", 0, "from 1 to 100000"},
      {"ParticleEffect", "maxParticles", 100000, ""},
      {"ParticleEffect", "burstCount", 2000000000, "from 0 to 100000"},
      {"ParticleEffect", "burstCount", -1, "from 0 to 100000"},
      {"ParticleEffect", "burstCount", 0, ""},
      {"TrailEffect", "maxPoints", 2000000000, "from 2 to 10000"},
      {"TrailEffect", "maxPoints", 1, "from 2 to 10000"},
      {"TrailEffect", "maxPoints", 10000, ""},
  };
  ScratchDirectory data("toboggan-content-limits");
  Runtime runtime(RuntimeOptions{.dataDirectory = data.path()});
  for (const Case& c : cases) {
    const std::string value = std::to_string(c.value);
    SCOPED_TRACE(std::string(c.type) + "." + c.field + " = " + value);
    const std::string scene = R"({"objects": [{"name": "E", "components": [{"type": ")" +
                              std::string(c.type) + R"(", "fields": {")" + c.field + R"(": )" +
                              value + "}}]}]}";
    LoadError error;
    const bool loaded =
        SceneLoader(runtime.world(), runtime.registry()).LoadText(scene, "effect.json", error);
    // An empty range string, whose first character is the terminator, marks a value that has to
    // load.
    EXPECT_EQ(loaded, *c.range == '\0');
    if (!loaded) {
      EXPECT_EQ(error.ToString(), "effect.json: /objects/0/components/0/fields/" +
                                      std::string(c.field) + ": expected an integer " + c.range +
                                      ", got " + value);
    }
  }
}

}  // namespace
}  // namespace engine
