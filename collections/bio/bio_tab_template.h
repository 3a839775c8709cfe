// The bio titles page of the collections scene, its row and its two cells, built in code.
#pragma once

#include "collections/bio/collections_bio_tab_control.h"
#include "ui/kit/node.h"

namespace qylvane {

class BioTabTemplate {
 public:
  static CollectionsBioTabControl& Build(kit::Node& contents);
  static BioItem& BuildRow(engine::RectTransform& parent, int index);
};

}  // namespace qylvane
