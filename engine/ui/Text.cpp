/*
 * Names a label's fields for reflection, its own before those of Graphic, and offers SetText to
 * callers that bind methods by name.
 */
#include "engine/ui/Text.h"

#include "engine/scene/Methods.h"

namespace engine {

void Text::Reflect(FieldVisitor& v) {
  v.Field("text", text);
  v.Field("fontSize", fontSize);
  v.Field("alignment", alignment);
  v.Field("outlineColor", outlineColor);
  v.Field("singleLine", singleLine);
  Graphic::Reflect(v);
}

const MethodTable* Text::Methods() const {
  static const MethodTable table = MethodTable().Add("SetText", &Text::SetText);
  return &table;
}

}  // namespace engine
