/*
 * Switches a renderer between a shared material and a private copy made on first access, and lists
 * it in the registry while it is enabled.
 */
#include "engine/render/renderer.h"

#include "engine/render/render_registry.h"

namespace engine {

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  material_ = std::move(material);
  ownsMaterial_ = false;
}

Material& Renderer::material() {
  if (!ownsMaterial_) {
    Material fresh;
    fresh.name = "Default (Instance)";
    material_ = std::make_shared<Material>(material_ ? material_->MakeInstance() : fresh);
    ownsMaterial_ = true;
  }
  return *material_;
}

Color Renderer::materialColor() const {
  return material_ ? material_->properties.GetColor(kColorProperty, Color::White()) : Color::White();
}

void Renderer::OnEnable() {
  RenderRegistry& registry = RenderRegistry::Current();
  // Zero means never enabled, since NextOrder starts at 1. The number survives disabling, so a
  // re-enabled renderer goes to the end of the list but keeps its tie-break.
  if (registrationOrder_ == 0) registrationOrder_ = registry.NextOrder();
  registry.Add(*this);
}

void Renderer::OnDisable() { RenderRegistry::Current().Remove(*this); }

}  // namespace engine
