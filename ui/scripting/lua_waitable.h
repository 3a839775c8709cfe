// LuaWaitable: a host object a script may yield from a coroutine run by a graph unit; the unit resumes
// the coroutine once the object reports it is done.
#pragma once

#include "ui/scripting/lua_host_object.h"

namespace qylvane {

class LuaWaitable : public LuaHostObject {
 public:
  virtual bool isDone() const = 0;
};

}  // namespace qylvane
