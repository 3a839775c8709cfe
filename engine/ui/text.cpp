#include "engine/ui/text.h"

#include "engine/core/runtime.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_measurer_service.h"

namespace engine {

namespace {
TextMeasurer& Measurer() { return Runtime::Current().Get<TextMeasurerService>().measurer(); }
}  // namespace

std::vector<RichTextRun> Text::Runs() const {
  const auto size = static_cast<float>(fontSize_);
  return supportRichText_ ? RichText::Parse(text_, size, color()) : RichText::Plain(text_, size, color());
}

TextLayout Text::Layout() const {
  float wrapWidth = 0.0f;
  if (wrap_)
    if (const RectTransform* rect = rectTransform()) wrapWidth = rect->rect().width;
  // A collapsed rectangle would wrap after every character; it lays out on one line instead.
  return Measurer().Layout(Runs(), wrapWidth > 0.0f ? wrapWidth : 0.0f);
}

float Text::preferredWidth() const { return Measurer().Layout(Runs()).width; }

float Text::preferredHeight() const { return Layout().height; }

}  // namespace engine
