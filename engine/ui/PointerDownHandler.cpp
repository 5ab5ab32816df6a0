/*
 * Reflects the binding part of each press event, under the event's own name.
 */
#include "engine/ui/PointerDownHandler.h"

#include "engine/scene/Reflection.h"

namespace engine {

void PointerDownHandler::Reflect(FieldVisitor& v) {
  v.Field("onPointerDown", onPointerDown.binding);
  v.Field("onPointerUp", onPointerUp.binding);
}

}  // namespace engine
