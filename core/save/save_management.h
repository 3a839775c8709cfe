// The game's store of small local values (settings, selections, seen-flags, per-user markers): typed
// values under text keys in the platform preferences, with every key and every value enciphered
// (AES-256-CBC, fixed IV, Base64) so that the entries cannot be read or edited there. A runtime service:
// `SaveManagement::Current()` or `engine::Runtime::Current().Get<SaveManagement>()`.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/crypto/bytes.h"

namespace engine {
class Preferences;
}

namespace qylvane {

class SaveManagement {
 public:
  // Dates are kept to the 100 ns tick of their round-trip text form.
  using Date =
      std::chrono::time_point<std::chrono::system_clock, std::chrono::duration<int64_t, std::ratio<1, 10000000>>>;

  // Every key the game stores here that does not depend on the user; the per-user ones are built with
  // the helpers below.
  static constexpr std::string_view kAssetLoadingLockPrefix = "AssetStore:LoadingLock:";
  static constexpr std::string_view kSettingsSpeed = "settings.speed";
  static constexpr std::string_view kSettingsHitFXVolume = "settings.hitFXVolume";
  static constexpr std::string_view kSettingsNewOffset = "settings.newOffset";
  static constexpr std::string_view kSettingsOldOffset = "settings.offset";
  static constexpr std::string_view kMusicVolume = "musicVolume";
  static constexpr std::string_view kTimeCompatibilityModeEnabled = "TimeCompatibilityModeEnabled";
  static constexpr std::string_view kSelectedDiscName = "SelectedDiscName";
  static constexpr std::string_view kSelectedLevelIdDiscPrefix = "SelectedLevelId_Disc";
  static constexpr std::string_view kLastDifficultyClassName = "lastDifficultyClassName";
  static constexpr std::string_view kLastSelectedDifficultyIndex = "_lastSelectedDifficultyIndex";
  static constexpr std::string_view kStoreReviewShown = "StoreReviewShown";
  static constexpr std::string_view kExchangeCardPopupShown = "ExchangeCardPopupShown";
  static constexpr std::string_view kPassword = "password";

  // The per-user and per-item keys; `userId` is the user record's `_id`.
  static std::string AssetLoadingLockKey(std::string_view assetKey);
  static std::string NewSongOpenedKey(std::string_view levelId, std::string_view userId);
  static std::string NewSongCountKey(std::string_view userId);
  static std::string TrackNeedConfirmKey(std::string_view levelId, std::string_view userId);
  static std::string GetNewItemKey(std::string_view itemId, std::string_view userId);
  static std::string GetNewItemSecondBioKey(std::string_view secondBioId, std::string_view userId);
  static std::string ChallengeNowLevelKey(std::string_view userId);
  static std::string ShopRefreshTimeKey(std::string_view userId);
  static std::string ShopRefreshKey(std::string_view userId);
  // `mod` is one of "Mirror", "NoFail", "NoBad", "HideHealthBar", "AutoPlay", "BorderHealthBar".
  static std::string ModsKey(std::string_view mod, std::string_view userId);
  static std::string SelectedLevelIdKey(int discIndex);
  static std::string ManualUnlockHarderDifficultyKey(std::string_view userId);
  static std::string LastResultKey(std::string_view chartId, std::string_view userId);
  static std::string AutoOffsetAdjustRecordsKey(std::string_view userId);
  static std::string AutoOffsetAdjustResultKey(std::string_view userId);

  // Derives the cipher key and IV from the build's configured texts.
  SaveManagement();
  SaveManagement(const SaveManagement&) = delete;
  SaveManagement& operator=(const SaveManagement&) = delete;

  static SaveManagement& Current();

  bool HasKey(std::string_view keyName);
  void DeleteKey(std::string_view keyName);

  void SaveBool(std::string_view keyName, bool value);
  void SaveInt(std::string_view keyName, int32_t value);
  void SaveFloat(std::string_view keyName, float value);
  void SaveDate(std::string_view keyName, Date value);
  void SaveString(std::string_view keyName, std::string_view value);

  // The default when the key is absent, and also when the stored value cannot be deciphered or read as
  // the type (a corrupt entry loses nothing else and never stops the game).
  bool LoadBool(std::string_view keyName, bool defaultValue);
  int32_t LoadInt(std::string_view keyName, int32_t defaultValue);
  float LoadFloat(std::string_view keyName, float defaultValue);
  Date LoadDate(std::string_view keyName, Date defaultValue);
  // The default when absent; none when the stored value cannot be deciphered.
  std::optional<std::string> LoadString(std::string_view keyName, std::optional<std::string> defaultValue);

  // The text cipher: UTF-8 bytes, AES, Base64. None on any failure.
  std::optional<std::string> Encrypt(std::string_view plain) const;
  std::optional<std::string> Decrypt(std::string_view cipherText) const;
  // The same cipher on raw bytes without Base64; empty on failure.
  engine::Bytes EncryptBytes(engine::ByteView plain) const;
  engine::Bytes DecryptBytes(engine::ByteView cipher) const;

  // out[i] = ReverseByte(data[i]) ^ data[i + 1], the last byte wrapping round to data[0].
  static engine::Bytes LoopReverseXor(engine::ByteView data);
  // The byte with its eight bits in reverse order.
  static uint8_t ReverseByte(uint8_t value);

  // The fixed text forms of values.
  static std::string BoolText(bool value);
  static std::optional<bool> ParseBool(std::string_view text);
  static std::string DateText(Date value);
  static std::optional<Date> ParseDate(std::string_view text);

 private:
  void SaveText(std::string_view keyName, std::string_view text);
  // The deciphered text of an entry: absent key -> none and `present` false; undecipherable -> none.
  std::optional<std::string> LoadText(std::string_view keyName, bool& present);

  engine::Preferences& preferences_;
  engine::Bytes key_;
  engine::Bytes iv_;
};

}  // namespace qylvane
