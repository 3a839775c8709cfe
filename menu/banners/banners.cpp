/*
 * Turns the downloaded JSON into the banner list in two steps. The text is first read into plain
 * structs whose field tables name the keys, and these are then copied into the types the
 * visibility pass and the condition check use. ToGroup walks the nested condition lists and calls
 * ToValue for both sides of each comparison. Entry order is kept throughout, and a failed read
 * returns an error with no partial list.
 */
#include "menu/banners/banners.h"

#include "engine/text/json_field.h"
#include "engine/text/json_reader.h"

namespace qylvane::menu {

namespace {

// The JSON forms, enumerations as their numbers; a number outside an enumeration stays as it is and
// makes its comparison false (the condition group's own rule).
struct ValueJson {
  int32_t sourceType = 0;
  bool booleanValue = false;
  float numberValue = 0;
  std::string stringValue;
  int32_t productId = 0;
  std::string key;
  static constexpr auto Fields() {
    return engine::FieldList(
        engine::Field("sourceType", &ValueJson::sourceType), engine::Field("booleanValue", &ValueJson::booleanValue),
        engine::Field("numberValue", &ValueJson::numberValue), engine::Field("stringValue", &ValueJson::stringValue),
        engine::Field("productId", &ValueJson::productId), engine::Field("key", &ValueJson::key));
  }
};
struct ConditionJson {
  ValueJson value;
  int32_t type = 0;
  ValueJson value2;
  // A reversal can be set on a single condition and again on the list that holds it; both are
  // carried over separately, and the outer group has none.
  bool revertResult = false;
  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("value", &ConditionJson::value), engine::Field("type", &ConditionJson::type),
                             engine::Field("value2", &ConditionJson::value2),
                             engine::Field("revertResult", &ConditionJson::revertResult));
  }
};
struct AllJson {
  std::vector<ConditionJson> allConditionOf;
  bool revertResult = false;
  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("allConditionOf", &AllJson::allConditionOf),
                             engine::Field("revertResult", &AllJson::revertResult));
  }
};
struct GroupJson {
  // Off by default, and Banner::Show lets a switched-off group pass, so a group left at its
  // defaults does not hold its banner back.
  bool enabled = false;
  std::vector<AllJson> anyConditionOf;
  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("enabled", &GroupJson::enabled),
                             engine::Field("anyConditionOf", &GroupJson::anyConditionOf));
  }
};
struct BannerJson {
  std::string id;
  bool ignoreBannerStatus = false;
  bool showInSongDetails = false;
  bool moveWithMainMenuButton = false;
  int32_t mainMenuButtonIndex = 0;
  // Starts true as in BannerFlags, so an entry left at its defaults does not hide the ones after
  // it.
  bool nonBlocking = true;
  bool hidePlayerBar = false;
  GroupJson condition;
  static constexpr auto Fields() {
    return engine::FieldList(
        engine::Field("id", &BannerJson::id), engine::Field("ignoreBannerStatus", &BannerJson::ignoreBannerStatus),
        engine::Field("showInSongDetails", &BannerJson::showInSongDetails),
        engine::Field("moveWithMainMenuButton", &BannerJson::moveWithMainMenuButton),
        engine::Field("mainMenuButtonIndex", &BannerJson::mainMenuButtonIndex),
        engine::Field("nonBlocking", &BannerJson::nonBlocking),
        engine::Field("hidePlayerBar", &BannerJson::hidePlayerBar), engine::Field("condition", &BannerJson::condition));
  }
};
struct ListJson {
  std::vector<BannerJson> banners;
  static constexpr auto Fields() { return engine::FieldList(engine::Field("banners", &ListJson::banners)); }
};

ConditionGroup::ConditionValue ToValue(const ValueJson& json) {
  ConditionGroup::ConditionValue value;
  value.sourceType = static_cast<ConditionGroup::ConditionValue::SourceType>(json.sourceType);
  value.booleanValue = json.booleanValue;
  value.numberValue = json.numberValue;
  value.stringValue = json.stringValue;
  value.productId = json.productId;
  value.key = json.key;
  return value;
}

ConditionGroup ToGroup(const GroupJson& json) {
  ConditionGroup group;
  group.enabled = json.enabled;
  for (const AllJson& all : json.anyConditionOf) {
    // Each inner list becomes one entry with its own reversal: lists of one and three conditions
    // give two entries holding one and three, never a single list of four.
    ConditionGroup::ConditionGroupAll out;
    out.revertResult = all.revertResult;
    for (const ConditionJson& c : all.allConditionOf) {
      ConditionGroup::Condition condition;
      condition.value = ToValue(c.value);
      condition.type = static_cast<ConditionGroup::Condition::ConditionType>(c.type);
      condition.value2 = ToValue(c.value2);
      condition.revertResult = c.revertResult;
      out.allConditionOf.push_back(std::move(condition));
    }
    group.anyConditionOf.push_back(std::move(out));
  }
  return group;
}

}  // namespace

engine::Result<Banners> Banners::Read(std::string_view json) {
  auto read = engine::ReadJson<ListJson>(json);
  if (!read) return engine::Error("banner list: " + read.error());
  Banners list;
  // Ids are not checked here. Two entries with the same id both stay and each gets its own view,
  // while an id without a template is dropped later by BannerControl::Build.
  for (const BannerJson& b : read->banners) {
    Banner banner;
    banner.id = b.id;
    // The values are matched by position, so their order must follow the declaration of
    // BannerFlags; all five are bool, and a swapped pair would still compile.
    banner.flags = {b.ignoreBannerStatus, b.showInSongDetails, b.moveWithMainMenuButton, b.nonBlocking,
                    b.hidePlayerBar};
    // Kept outside the flags because the pass does not need it; it only matters for a riding
    // banner, whose holder is filed under this page number.
    banner.mainMenuButtonIndex = b.mainMenuButtonIndex;
    banner.condition = ToGroup(b.condition);
    list.banners.push_back(std::move(banner));
  }
  return engine::Result<Banners>::Success(std::move(list));
}

}  // namespace qylvane::menu
