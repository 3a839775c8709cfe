/*
 * Checks the named values a material holds and how materials are shared. Colours, floats and ints
 * are kept apart, so one name can hold a value of each kind. Renderers that hold the same pointer
 * see each other's changes, while an instance goes its own way from the moment it is made.
 */
#include "engine/render/material.h"

#include <gtest/gtest.h>

#include <memory>

namespace engine {
namespace {

TEST(MaterialProperties, MissingPropertiesReadAsTheFallbackAndKindsDoNotMix) {
  MaterialProperties props;
  EXPECT_FALSE(props.HasColor("_Color"));
  EXPECT_EQ(props.GetColor("_Color"), Color::Clear());
  EXPECT_EQ(props.GetFloat("_Alpha", 0.5f), 0.5f);
  EXPECT_EQ(props.GetInt("_Mode", 3), 3);

  props.SetFloat("_Value", 2.5f);
  props.SetInt("_Value", 7);
  props.SetColor("_Value", {1, 0, 0, 1});
  // Replaces the 2.5 set earlier and must leave the int and the colour of the same name alone.
  props.SetFloat("_Value", 4.0f);
  EXPECT_EQ(props.GetFloat("_Value"), 4.0f);
  EXPECT_EQ(props.GetInt("_Value"), 7);
  EXPECT_EQ(props.GetColor("_Value"), (Color{1, 0, 0, 1}));
  EXPECT_TRUE(props.HasInt("_Value"));
  EXPECT_FALSE(props.HasInt("_Other"));
}

TEST(Material, RenderersSharingOneMaterialSeeItsChangesAndAnInstanceDoesNot) {
  auto shared = std::make_shared<Material>(Material{"Line", "Sprites/Default", {}});
  shared->properties.SetColor("_Color", Color::White());
  const std::shared_ptr<Material> first = shared;
  const std::shared_ptr<Material> second = shared;

  // The copy takes the properties as they are now, so the _Width set on the shared material
  // afterwards is missing from it.
  Material instance = first->MakeInstance();
  EXPECT_EQ(instance.name, "Line (Instance)");
  EXPECT_EQ(instance.shader, "Sprites/Default");
  instance.properties.SetColor("_Color", {0, 0, 1, 1});
  shared->properties.SetFloat("_Width", 2.0f);

  EXPECT_EQ(second->properties.GetColor("_Color"), Color::White());
  EXPECT_EQ(second->properties.GetFloat("_Width"), 2.0f);
  EXPECT_FALSE(instance.properties.HasFloat("_Width"));
}

}  // namespace
}  // namespace engine
