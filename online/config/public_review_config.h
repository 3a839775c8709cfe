// The public review record: that it loads at all is what counts (it switches on the review
// environment's features), not what it says.
#pragma once

#include "engine/text/json_field.h"

namespace qylvane {

struct PublicReviewConfig {
  bool inReview = false;

  static constexpr auto Fields() { return engine::FieldList(engine::Field("inReview", &PublicReviewConfig::inReview)); }
};

}  // namespace qylvane
