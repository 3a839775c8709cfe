// Marks the measured loop of a benchmark for `./qv bench --callgrind`: callgrind runs with collection
// off and counts instructions only while a zone is alive. Outside valgrind a zone costs a few no-op
// instructions.
#pragma once

#include <valgrind/callgrind.h>

namespace qylvane::bench {

class CallgrindZone {
 public:
  CallgrindZone() { CALLGRIND_TOGGLE_COLLECT; }
  ~CallgrindZone() { CALLGRIND_TOGGLE_COLLECT; }
  CallgrindZone(const CallgrindZone&) = delete;
  CallgrindZone& operator=(const CallgrindZone&) = delete;
};

}  // namespace qylvane::bench
