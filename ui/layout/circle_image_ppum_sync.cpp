#include "ui/layout/circle_image_ppum_sync.h"

namespace qylvane {

void CircleImagePPUMSync::Start() { image = GetComponent<engine::Image>(); }

void CircleImagePPUMSync::Update() {
  if (!rectTransform) return;
  if (rectTransform->rect().height == lastHeight) return;
  Apply();
}

void CircleImagePPUMSync::OnDisable() {
  if (rectTransform) Apply();
}

void CircleImagePPUMSync::Apply() {
  lastHeight = rectTransform->rect().height;
  // A collapsed rectangle has no roundness to keep; the image's multiplier clamps the rest.
  if (image && lastHeight > 0.0f) image->SetPixelsPerUnitMultiplier(512.0f / lastHeight);
}

}  // namespace qylvane
