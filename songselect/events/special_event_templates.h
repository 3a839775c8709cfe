// The special events' processor templates and the objects of their stages, registered by key: the
// catalogue names a processor by its key, and only what is registered here can be made.
#pragma once

namespace qylvane {

struct SpecialEventTemplates {
  static void Register();
};

}  // namespace qylvane
