#include "songselect/results/extra_data_processor.h"

#include "engine/core/ref.h"

namespace qylvane {

engine::Routine ExtraDataProcessor::Process() {
  processed = false;
  onProcess.Invoke();
  // A handler destroyed before it is over ends the wait too.
  engine::Ref<ExtraDataProcessor> self(this);
  engine::WaitUntil over([self] { return !self || self->processed; });
  co_await over;
}

}  // namespace qylvane
