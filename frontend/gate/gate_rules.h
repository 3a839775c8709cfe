// The remote-configuration gate's decisions as plain functions: what each result of the SDK's
// configuration check leads to, what the region probes' answers lead to, the retry window's code text
// and the maintenance pause.
#pragma once

#include <optional>
#include <string>

#include "online/sdk/sdk_get_config_result.h"

namespace qylvane {

struct GateReaction {
  enum class Kind {
    Proceed,        // the gate opens: the first scene's settings, then "GameStart"
    RetryWindow,    // "system.networkErrorRetry" with `code`; confirm tries again, anything else quits
    Maintenance,    // the SDK's notice as it comes; closing it waits, then tries again
    VersionTooLow,  // "system.versionTooLow"; closing it opens the store page, then quits
  };
  Kind kind = Kind::Proceed;
  // The retry window's three digits.
  std::string code;

  bool operator==(const GateReaction&) const = default;
};

// Where the probes leave the gate.
enum class ProbeVerdict {
  RequestConfig,  // ask the SDK for the configuration
  ProbeAgain,     // the next probe of the sequence
  NoNetwork,      // the retry window with "000"
  RegionRefused,  // "system.regionNotAvailable", then quit
};

class GateRules {
 public:
  // The region probes run in this order: the endpoint outside the refused region, the site inside it,
  // and, only when that one answered, the first endpoint once more, so that one slow answer of the
  // first endpoint never shuts a player out.
  static constexpr int kProbes = 3;
  static constexpr double kFirstProbeSeconds = 10;
  static constexpr double kSecondProbeSeconds = 2;
  static constexpr double kMaintenanceMinSeconds = 2.5;
  static constexpr double kMaintenanceMaxSeconds = 5;

  static GateReaction ReactionTo(SDKGetConfigResultType type);
  // The time-out of probe `index` (0, 1, 2).
  static double ProbeSeconds(int index);
  // The verdict after probe `index` answered `reachable`.
  static ProbeVerdict AfterProbe(int index, bool reachable);
  // An error number as three digits ("000", "001", "002").
  static std::string RetryCode(int errorNumber);
  // The pause before the next attempt after maintenance, from a uniform draw in [0, 1].
  static double MaintenanceDelay(double uniform01);
};

}  // namespace qylvane
