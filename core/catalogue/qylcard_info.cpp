/*
 * Carries the editable player card, from a change of its fields to the notice and the upload that
 * follow. SetInfo snapshots the content before the first change, writes the given fields, and
 * compares the result with the snapshot; a difference calls the listeners and then the upload
 * starter, unless an upload is running. Listeners and starter live in the runtime and serve all
 * cards, so a listener isn't told which card changed. The remaining methods turn stored values
 * into what is shown: the bio text, the avatar's anchors and the creation time.
 */
#include "core/catalogue/qylcard_info.h"

#include <clocale>
#include <cwctype>
#include <map>
#include <utility>

#include <locale.h>

#include "core/text/multi_language_service.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/utf8.h"

namespace qylvane {
namespace {

struct CardHooks {
  std::map<const void*, std::function<void()>> listeners;
  QylcardInfo::UploadStarter startUpload;
  bool missingStarterLogged = false;
};

CardHooks& Hooks() { return engine::Runtime::Current().Get<CardHooks>(); }

// 1e-10 as the 32-bit float the comparison is made in.
constexpr float kSamePositionSquared = 1e-10f;

// One-sided: an unset `other` never counts as a difference, while a set `other` against an unset
// `reference` does. IsDifferent therefore depends on which card it is called on.
bool TextDiffers(const QylcardInfo::Text& reference, const QylcardInfo::Text& other) {
  return other.has_value() && other != reference;
}

float Clamp(float v, float low, float high) { return v < low ? low : (v > high ? high : v); }

// Letters (ideographs included) and digits of any script, by the C library's Unicode tables.
bool IsLetterOrDigit(char32_t c) {
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  // ASCII is settled without the locale, so it works even if the locale could not be created.
  // Setting bit 0x20 folds capitals onto small letters: 'A' (0x41) becomes 'a' (0x61).
  if (c < 0x80) return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
  if (!utf8) return false;
  return iswalnum_l(static_cast<wint_t>(c), utf8) != 0;
}

char32_t LastCodePoint(std::string_view text) {
  char32_t last = 0;
  // UTF-8 characters vary in length, so the text is decoded from the front; Next moves `pos` past
  // each character.
  for (std::size_t pos = 0; pos < text.size();) last = engine::Utf8::Next(text, pos);
  return last;
}

char32_t FirstCodePoint(std::string_view text) {
  std::size_t pos = 0;
  return text.empty() ? 0 : engine::Utf8::Next(text, pos);
}

}  // namespace

QylcardInfo::QylcardInfo(const QylcardInfo& other) { CopyRecord(other); }

QylcardInfo& QylcardInfo::operator=(const QylcardInfo& other) {
  if (this != &other) CopyRecord(other);
  return *this;
}

QylcardInfo::~QylcardInfo() = default;

// Leaves out the snapshot and the uploading mark, which belong to the card object and not to its
// content. The cached time is dropped because it was parsed from the previous createTime.
void QylcardInfo::CopyRecord(const QylcardInfo& other) {
  avatarId = other.avatarId;
  avatarPos = other.avatarPos;
  bioId1 = other.bioId1;
  bioId2 = other.bioId2;
  backgroundId = other.backgroundId;
  layoutId = other.layoutId;
  createTime = other.createTime;
  _createTime.reset();
}

// Omits createTime, which SetInfo can't change and IsDifferent doesn't compare.
QylcardInfo QylcardInfo::ContentCopy() const {
  QylcardInfo copy;
  copy.avatarId = avatarId;
  copy.avatarPos = avatarPos;
  copy.bioId1 = bioId1;
  copy.bioId2 = bioId2;
  copy.backgroundId = backgroundId;
  copy.layoutId = layoutId;
  return copy;
}

// An empty optional means "leave this field as it is", so a field can't be unset through this
// call.
void QylcardInfo::SetInfo(Text newAvatarId, std::optional<engine::Vector3> newAvatarPos, Text newBioId1, Text newBioId2,
                          Text newBackgroundId, Text newLayoutId) {
  if (!newAvatarId && !newAvatarPos && !newBioId1 && !newBioId2 && !newBackgroundId && !newLayoutId) return;
  // The first snapshot is the card as it came from the server.
  if (!remote) remote = std::make_unique<QylcardInfo>(ContentCopy());
  if (newAvatarId) avatarId = std::move(newAvatarId);
  if (newAvatarPos) avatarPos = *newAvatarPos;
  if (newBioId1) bioId1 = std::move(newBioId1);
  if (newBioId2) bioId2 = std::move(newBioId2);
  if (newBackgroundId) backgroundId = std::move(newBackgroundId);
  if (newLayoutId) layoutId = std::move(newLayoutId);
  if (!remote->IsDifferent(this)) return;
  // Comes before the upload check, so listeners hear of a change even while an earlier one is
  // still being sent.
  NotifyInfoChanged();
  if (uploading) return;  // the running upload sends the newest state when its request ends
  CardHooks& hooks = Hooks();
  if (hooks.startUpload) {
    hooks.startUpload(*this);
  } else if (!hooks.missingStarterLogged) {
    hooks.missingStarterLogged = true;
    engine::Log::Warning("No card upload is installed: the card change stays local");
  }
}

bool QylcardInfo::IsDifferent(const QylcardInfo* other) const {
  if (!other) return false;
  if (TextDiffers(avatarId, other->avatarId)) return true;
  const float dx = avatarPos.x - other->avatarPos.x;
  const float dy = avatarPos.y - other->avatarPos.y;
  const float dz = avatarPos.z - other->avatarPos.z;
  // The squared distance avoids a root; 1e-10 corresponds to a distance of 0.00001.
  if (dx * dx + dy * dy + dz * dz >= kSamePositionSquared) return true;
  return TextDiffers(bioId1, other->bioId1) || TextDiffers(bioId2, other->bioId2) ||
         TextDiffers(backgroundId, other->backgroundId) || TextDiffers(layoutId, other->layoutId);
}

std::string QylcardInfo::GetBioText() const {
  const std::string t1 = MultiLanguageService::GetLocaleText(TextOf(bioId1));
  if (t1.empty()) return MultiLanguageService::GetLocaleText("player.defaultBio");
  const std::string t2 = MultiLanguageService::GetLocaleText(TextOf(bioId2));
  if (t2.empty()) return MultiLanguageService::GetLocaleText("player.defaultBio");
  // A space is added when either side of the joint is a letter or digit: "Hi," and "you" give "Hi,
  // you", while "Hi!" and "(you)" are joined directly.
  if (IsLetterOrDigit(LastCodePoint(t1)) || IsLetterOrDigit(FirstCodePoint(t2))) return t1 + " " + t2;
  return t1 + t2;
}

void QylcardInfo::ApplyAvatarPosition(engine::RectTransform& avatar) {
  // The clamped position is written back to the card, so later comparisons and copies see the
  // corrected values.
  avatarPos = {Clamp(avatarPos.x, 0, 1), Clamp(avatarPos.y, 0, 1), Clamp(avatarPos.z, 1, 3)};
  const float x = avatarPos.x, y = avatarPos.y, z = avatarPos.z;
  // The anchors span z times the parent on each axis, and x and y slide that span without
  // uncovering an edge. With z = 2, x = 0 gives -1 to 1, x = 0.5 gives -0.5 to 1.5 and x = 1 gives
  // 0 to 2; z = 1 fits the parent exactly.
  avatar.SetAnchors({(1 - x) * (1 - z), (1 - y) * (1 - z)}, {1 + x * (z - 1), 1 + y * (z - 1)});
}

std::optional<engine::LocalDateTime> QylcardInfo::CreateTime() const {
  // The outer optional records that parsing was tried and the inner one whether it succeeded, so a
  // text that fails to parse is not parsed again on each call.
  if (!_createTime) {
    auto parsed = engine::ParseDateTime(TextOf(createTime), engine::Time::Current().wallClock().UtcOffset());
    _createTime = parsed.ok() ? std::optional<engine::LocalDateTime>(*parsed) : std::nullopt;
  }
  return *_createTime;
}

void QylcardInfo::AddInfoChangedListener(const void* owner, std::function<void()> listener) {
  // Each owner has one slot, so registering again replaces its earlier listener.
  Hooks().listeners[owner] = std::move(listener);
}

void QylcardInfo::RemoveInfoChangedListener(const void* owner) { Hooks().listeners.erase(owner); }

// Because the loop runs over a copy, a listener removed during the round is still called in that
// round if its turn has not come.
void QylcardInfo::NotifyInfoChanged() {
  // A copy: a listener may remove itself or another.
  const auto listeners = Hooks().listeners;
  for (const auto& [owner, listener] : listeners)
    if (listener) listener();
}

void QylcardInfo::SetUploadStarter(UploadStarter starter) { Hooks().startUpload = std::move(starter); }

}  // namespace qylvane
