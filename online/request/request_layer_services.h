// What the request layer's header effects and popups reach of services built elsewhere: the session's
// user, its achievements, item grants, the account's way back and out, the broadcast and mail syncs and
// the start scene's update check. Those services fill these in when they start (a runtime service,
// `RequestLayerServices::Current()`); an unset hook is logged once and skipped.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/runtime.h"
#include "online/neighbours/achievement_info.h"

namespace qylvane {

struct RequestLayerServices {
  static RequestLayerServices& Current() { return engine::Runtime::Current().Get<RequestLayerServices>(); }

  // The logged-in user's `_id`; none when there is no session or no user.
  std::function<std::optional<std::string>()> sessionUserId;
  // Appends to the user's `getOwnAchievements`.
  std::function<void(const AchievementInfo&)> appendOwnAchievement;
  // GlobalItemIdControl.AddItem(id, count).
  std::function<void(const std::string& itemId, int count)> addItem;
  std::function<void()> backToFirstScene;
  std::function<void()> logout;
  std::function<std::string()> broadcastSyncId;
  std::function<void()> broadcastSync;
  std::function<std::string()> mailSyncId;
  std::function<void()> mailSync;
  std::function<void()> flushUrlMapCache;
  std::function<void()> setNeedRecheckUpdate;

  // The hook's name logged once per runtime when it is unset; true when it is set.
  bool Check(bool set, std::string_view name);

 private:
  std::set<std::string, std::less<>> reported_;
};

}  // namespace qylvane
