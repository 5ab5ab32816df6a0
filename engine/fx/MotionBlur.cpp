/*
 * Passes the effect's switch and strength to a FieldVisitor by name.
 */
#include "engine/fx/MotionBlur.h"

#include "engine/scene/Reflection.h"

namespace engine {

void MotionBlur::Reflect(FieldVisitor& v) {
  v.Field("active", active);
  v.Field("intensity", intensity);
}

}  // namespace engine
