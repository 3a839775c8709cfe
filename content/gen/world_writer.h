// The demo world's parts of the pack, beside the authored levels: the derived levels that reuse their
// songs and charts, alternative illustrations, series pictures, the special events with their stage
// media, card layouts and static cards, banners, the main menu's page pictures, the per-language
// downloads and the templates that the game builds in code.
#pragma once

#include <string>

#include "content/gen/pack_context.h"

namespace qylvane::content {

std::string WriteDerivedLevels(PackContext& context);
std::string WriteAltIllustrations(PackContext& context);
std::string WriteSeries(PackContext& context);
// Needs the levels and discs in the level catalogue.
std::string WriteSpecialEvents(PackContext& context);
std::string WriteCardLayouts(PackContext& context);
std::string WriteStaticCards(PackContext& context);
std::string WriteBanners(PackContext& context);
std::string WriteMainMenu(PackContext& context);
// The locale tables, agreements and notice pictures, each language's in "predownload_" + language
// (the rollback language's table in the common group, since every language reads it).
std::string WriteLanguageContent(PackContext& context);
std::string WriteTemplates(PackContext& context);

}  // namespace qylvane::content
