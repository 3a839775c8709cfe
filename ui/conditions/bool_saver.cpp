/*
 * Expands the key with `ConditionGroup::ProcessString`, so the same template in a condition finds
 * the same entry.
 */
#include "ui/conditions/bool_saver.h"

#include "core/save/save_management.h"
#include "ui/conditions/condition_group.h"

namespace qylvane {

void BoolSaver::Start() { SaveManagement::Current().SaveBool(ConditionGroup::ProcessString(key), value); }

}  // namespace qylvane
