/*
 * Reflects the image's fields together with those of Graphic and registers its setters by name;
 * SetFillAmount clamps, whereas reflection is given fillAmount itself.
 */
#include "engine/ui/Image.h"

#include "engine/scene/Methods.h"

namespace engine {

void Image::Reflect(FieldVisitor& v) {
  v.Field("sprite", sprite);
  Graphic::Reflect(v);
  v.Field("fillAmount", fillAmount);
  v.Field("fillMethod", fillMethod);
  v.Field("preserveAspect", preserveAspect);
}

const MethodTable* Image::Methods() const {
  static const MethodTable table =
      MethodTable().Add("SetFillAmount", &Image::SetFillAmount).Add("SetSprite", &Image::SetSprite);
  return &table;
}

}  // namespace engine
