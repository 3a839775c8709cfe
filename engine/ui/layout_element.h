// Overrides the sizes its object reports to a layout group (each value below 0 leaves the object's own
// say), or keeps the object out of its parent's layout altogether (ignoreLayout). A change marks the
// parent's layout for a rebuild.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/ui/layout_input.h"

namespace engine {

class LayoutElement : public Behaviour, public LayoutInput {
 public:
  bool ignoreLayout() const { return ignoreLayout_; }
  void SetIgnoreLayout(bool value);
  void SetMinWidth(float value) { Set(minWidth_, value); }
  void SetMinHeight(float value) { Set(minHeight_, value); }
  void SetPreferredWidth(float value) { Set(preferredWidth_, value); }
  void SetPreferredHeight(float value) { Set(preferredHeight_, value); }
  void SetFlexibleWidth(float value) { Set(flexibleWidth_, value); }
  void SetFlexibleHeight(float value) { Set(flexibleHeight_, value); }
  void SetLayoutPriority(int priority);

  void CalculateLayoutInputHorizontal() override {}
  void CalculateLayoutInputVertical() override {}
  float minWidth() const override { return minWidth_; }
  float preferredWidth() const override { return preferredWidth_; }
  float flexibleWidth() const override { return flexibleWidth_; }
  float minHeight() const override { return minHeight_; }
  float preferredHeight() const override { return preferredHeight_; }
  float flexibleHeight() const override { return flexibleHeight_; }
  int layoutPriority() const override { return layoutPriority_; }

 protected:
  void OnEnable() override { MarkParent(); }
  void OnDisable() override { MarkParent(); }

 private:
  void Set(float& field, float value);
  void MarkParent();

  bool ignoreLayout_ = false;
  float minWidth_ = -1.0f;
  float minHeight_ = -1.0f;
  float preferredWidth_ = -1.0f;
  float preferredHeight_ = -1.0f;
  float flexibleWidth_ = -1.0f;
  float flexibleHeight_ = -1.0f;
  int layoutPriority_ = 1;
};

}  // namespace engine
