// An authored condition that content carries to decide whether something applies (a banner, a hint):
// an OR of all-of groups, each all-of group and each condition able to invert its own result. A
// condition compares one or two typed values, each read afresh from one of thirteen sources (literals,
// the settings store, ownership, the language, the SDK, the song selection). No verdict ever fails:
// unreadable text, absent keys and values outside the enumerations make a comparison false.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qylvane {

class ConditionGroup {
 public:
  class ConditionValue {
   public:
    enum class ValueType : int32_t { Unknown = 0, Boolean = 1, Number = 2, String = 3 };
    enum class SourceType : int32_t {
      BooleanValue = 0,
      NumberValue = 1,
      StringValue = 2,
      SavedBool = 3,
      SavedNumber = 4,
      SavedString = 5,
      WhetherOwnedProduct = 6,
      WhetherHasSaveKey = 7,
      Language = 8,
      FeatureRequired = 9,
      CurrentDisc = 10,
      CurrentSelectedSong = 11,
      LastGameRecordOpened = 12,
    };

    SourceType sourceType = SourceType::BooleanValue;
    bool booleanValue = false;
    float numberValue = 0;
    std::string stringValue;
    int32_t productId = 0;
    // A key template for the stored sources, a feature name (taken as written) for FeatureRequired.
    std::string key;

    // The value type of its source; Unknown for a source outside the enumeration.
    ValueType Type() const;
    // The value read as each type; every read goes to the source again.
    bool BooleanValue() const;
    float NumberValue() const;
    std::string StringValue() const;
  };

  class Condition {
   public:
    enum class ConditionType : int32_t {
      IsTrue = 0,
      Equals = 1,
      GreaterThan = 2,
      LessThan = 3,
      GreaterThanOrEquals = 4,
      LessThanOrEquals = 5,
      StartsWith = 6,
      EndsWith = 7,
      Contains = 8,
    };

    ConditionValue value;
    ConditionType type = ConditionType::IsTrue;
    ConditionValue value2;  // the right-hand operand; IsTrue leaves it unread
    bool revertResult = false;

    bool IsMatched() const { return CheckMatched() != revertResult; }
    // The result before the inversion.
    bool CheckMatched() const;
  };

  class ConditionGroupAll {
   public:
    std::vector<Condition> allConditionOf;
    bool revertResult = false;

    // All conditions match (none counts as all), inverted by revertResult.
    bool IsMatched() const;
  };

  bool enabled = false;
  std::vector<ConditionGroupAll> anyConditionOf;

  // Beyond this many passes a self-referencing stored string stops expanding.
  static constexpr int kMaxExpansionPasses = 16;
  // A pass whose result would be longer than this is not taken (a stored string holding itself twice
  // doubles the text at every pass).
  static constexpr size_t kMaxExpandedBytes = 64 * 1024;

  bool Enabled() const { return enabled; }
  // False when disabled; otherwise whether any all-of group matches.
  bool IsMatched() const;

  // Expands "{name}" placeholders (a non-empty name without braces): "{uid}" becomes the logged-in
  // user's `_id` ("" without a user), any other name its stored string ("" when absent). Passes repeat
  // while one replaced anything, so stored strings may hold placeholders of their own and nested braces
  // expand inside out; after kMaxExpansionPasses, or before a pass that would make the text longer
  // than kMaxExpandedBytes, the text is returned as it stands, with a warning.
  static std::string ProcessString(std::string_view text);

  // The text read as a float in the invariant form: surrounding blanks, a sign, ',' group separators
  // in the integral part, a '.' decimal point, an exponent, "Infinity" and "NaN". None otherwise.
  static std::optional<float> ParseNumber(std::string_view text);
  // The float's default text: shortest round-trip digits, "Infinity", "-Infinity", "NaN".
  static std::string NumberText(float value);
};

}  // namespace qylvane
