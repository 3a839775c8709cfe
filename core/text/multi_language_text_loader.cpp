/*
 * Looks up the text once, in Start, and gives it to the holder with the lowest kind; on a tie the
 * first one found wins.
 */
#include "core/text/multi_language_text_loader.h"

#include "core/text/localised_text_sink.h"
#include "core/text/multi_language_service.h"
#include "engine/core/world.h"

namespace qylvane {

void MultiLanguageTextLoader::Start() {
  LocalisedTextSink* target = nullptr;
  for (LocalisedTextSink* sink : gameObject().GetComponents<LocalisedTextSink>()) {
    if (!target || sink->TextKind() < target->TextKind()) target = sink;
  }
  if (target) target->SetText(MultiLanguageService::GetLocaleText(key));
  engine::Destroy(this);
}

}  // namespace qylvane
