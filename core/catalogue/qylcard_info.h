// The player's card: avatar illustration and its position, two bio titles, background and layout; the
// JSON form of the user record, the static cards and the card editors. A text field has three states:
// absent (null), empty and a value; an absent field of a newer copy never counts as a change.
//
// The own card is changed only through SetInfo, which merges the change and, when the card now differs
// from the copy last known to be on the server (`remote`), tells the change listeners and starts the
// upload. The upload itself lives above the catalogue (the card screens install it); at most one runs
// per card, and a running one sends the newest state when its request ends.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/math.h"
#include "engine/text/date_time.h"
#include "engine/text/json_field.h"
#include "engine/text/math_json.h"

namespace engine {
class RectTransform;
}

namespace qylvane {

struct QylcardInfo {
  using Text = std::optional<std::string>;

  Text avatarId;
  // x, y: where the avatar sits in its frame (0..1 each); z: zoom (1..3); (0, 0, 0) until set.
  engine::Vector3 avatarPos;
  Text bioId1;
  Text bioId2;
  Text backgroundId;
  // "layout." + the layout's name: the card's template and colours.
  Text layoutId;
  Text createTime;

  // Not serialised: an upload routine runs for this record; the six content fields last known to be on
  // the server (unset until the first effective SetInfo).
  bool uploading = false;
  std::unique_ptr<QylcardInfo> remote;

  QylcardInfo() = default;
  // A copy is the JSON record: the runtime state (upload, remote, parsed time) stays with the original.
  QylcardInfo(const QylcardInfo& other);
  QylcardInfo& operator=(const QylcardInfo& other);
  QylcardInfo(QylcardInfo&&) = default;
  QylcardInfo& operator=(QylcardInfo&&) = default;
  ~QylcardInfo();

  // Merges the present arguments; see the header comment. No argument at all changes nothing.
  void SetInfo(Text avatarId, std::optional<engine::Vector3> avatarPos, Text bioId1, Text bioId2, Text backgroundId,
               Text layoutId);
  // Whether `other` differs from this record: a set text of `other` unlike this one's, or positions at a
  // squared distance of 1e-10 or more. No `other`: false.
  bool IsDifferent(const QylcardInfo* other) const;
  // A copy of the six content fields; its create time is unset.
  QylcardInfo ContentCopy() const;

  // The bio line: the two titles' texts joined, with one space only where a letter or digit (an
  // ideograph included) meets the seam; the default bio when either title has no text.
  std::string GetBioText() const;
  // Clamps the position in place (x, y to [0, 1], z to [1, 3]; nobody is told) and sets the avatar
  // rectangle's anchors so that it spans z times its frame.
  void ApplyAvatarPosition(engine::RectTransform& avatar);
  // `createTime` parsed on the first read and kept; none when it is not a date-time.
  std::optional<engine::LocalDateTime> CreateTime() const;

  // The shared change listeners: one entry per owner; adding again replaces it.
  static void AddInfoChangedListener(const void* owner, std::function<void()> listener);
  static void RemoveInfoChangedListener(const void* owner);
  static void NotifyInfoChanged();
  // What starts the upload routine of a card; installed by the card screens. Without one nothing is
  // uploaded (logged once).
  using UploadStarter = std::function<void(QylcardInfo& card)>;
  static void SetUploadStarter(UploadStarter starter);

  static constexpr auto Fields() {
    return engine::FieldList(
        engine::Field("avatarId", &QylcardInfo::avatarId), engine::Field("avatarPos", &QylcardInfo::avatarPos),
        engine::Field("bioId1", &QylcardInfo::bioId1), engine::Field("bioId2", &QylcardInfo::bioId2),
        engine::Field("backgroundId", &QylcardInfo::backgroundId), engine::Field("layoutId", &QylcardInfo::layoutId),
        engine::Field("createTime", &QylcardInfo::createTime));
  }

 private:
  void CopyRecord(const QylcardInfo& other);
  mutable std::optional<std::optional<engine::LocalDateTime>> _createTime;
};

// A text field's value, empty when absent.
inline const std::string& TextOf(const QylcardInfo::Text& text) {
  static const std::string kEmpty;
  return text ? *text : kEmpty;
}

}  // namespace qylvane
