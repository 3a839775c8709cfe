/*
 * Turns check results, probe answers and a random draw into the gate's next move, without state or
 * side effects, so each answer depends on its arguments alone.
 */
#include "frontend/gate/gate_rules.h"

#include <algorithm>
#include <cstdio>

namespace qylvane {

GateReaction GateRules::ReactionTo(SDKGetConfigResultType type) {
  using Kind = GateReaction::Kind;
  // There is no default case, so a compiler can warn when a new result type is left out; a value
  // outside the list falls through to the retry below.
  switch (type) {
    case SDKGetConfigResultType::Success: return {Kind::Proceed, ""};
    case SDKGetConfigResultType::RequestFailed: return {Kind::RetryWindow, RetryCode(0)};
    case SDKGetConfigResultType::ContentParseFailed: return {Kind::RetryWindow, RetryCode(1)};
    case SDKGetConfigResultType::NoValidConfig: return {Kind::RetryWindow, RetryCode(2)};
    case SDKGetConfigResultType::UnderMaintenance: return {Kind::Maintenance, ""};
    case SDKGetConfigResultType::VersionTooLow: return {Kind::VersionTooLow, ""};
  }
  // A kind this build does not know cannot be read as success.
  return {Kind::RetryWindow, RetryCode(1)};
}

double GateRules::ProbeSeconds(int index) { return index == 1 ? kSecondProbeSeconds : kFirstProbeSeconds; }

// Outside silent, inside answering, outside silent again gives ProbeAgain, ProbeAgain,
// RegionRefused. If the inside site is silent too, the second probe ends it with NoNetwork.
ProbeVerdict GateRules::AfterProbe(int index, bool reachable) {
  switch (index) {
    case 0: return reachable ? ProbeVerdict::RequestConfig : ProbeVerdict::ProbeAgain;
    case 1: return reachable ? ProbeVerdict::ProbeAgain : ProbeVerdict::NoNetwork;
    default: return reachable ? ProbeVerdict::RequestConfig : ProbeVerdict::RegionRefused;
  }
}

std::string GateRules::RetryCode(int errorNumber) {
  // Room for any 32-bit int: three digits is a minimum width, so 1234 would come out whole.
  char text[16];
  std::snprintf(text, sizeof text, "%03d", errorNumber);
  return text;
}

double GateRules::MaintenanceDelay(double uniform01) {
  // Draws outside the range are held to its ends; 0.5 gives 2.5 + 2.5 × 0.5 = 3.75 seconds.
  const double u = std::clamp(uniform01, 0.0, 1.0);
  return kMaintenanceMinSeconds + (kMaintenanceMaxSeconds - kMaintenanceMinSeconds) * u;
}

}  // namespace qylvane
