// The player's card: avatar illustration and its position, two bio titles, background and layout. The
// JSON form of the user record and of the card editors; the card screens add their own state beside it.
#pragma once

#include <string>

#include "engine/core/math.h"
#include "engine/text/json_field.h"
#include "engine/text/math_json.h"

namespace qylvane {

struct QylcardInfo {
  std::string avatarId;
  engine::Vector3 avatarPos;
  std::string bioId1;
  std::string bioId2;
  std::string backgroundId;
  std::string layoutId;
  std::string createTime;

  static constexpr auto Fields() {
    return engine::FieldList(
        engine::Field("avatarId", &QylcardInfo::avatarId), engine::Field("avatarPos", &QylcardInfo::avatarPos),
        engine::Field("bioId1", &QylcardInfo::bioId1), engine::Field("bioId2", &QylcardInfo::bioId2),
        engine::Field("backgroundId", &QylcardInfo::backgroundId), engine::Field("layoutId", &QylcardInfo::layoutId),
        engine::Field("createTime", &QylcardInfo::createTime));
  }
};

}  // namespace qylvane
