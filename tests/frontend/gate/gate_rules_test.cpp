/*
 * Checks the gate's decisions as plain functions, with no world, window or server. A configuration
 * result maps to a reaction, and a run of probe answers maps to a verdict, fed in one at a time
 * until the rules stop asking for more. The retry codes, probe time limits and maintenance pause
 * are checked by value.
 */
#include "frontend/gate/gate_rules.h"

#include <gtest/gtest.h>

namespace qylvane {
namespace {

using Kind = GateReaction::Kind;

TEST(GateRules, EveryResultKindHasItsReaction) {
  const struct {
    SDKGetConfigResultType type;
    GateReaction reaction;
  } cases[] = {
      {SDKGetConfigResultType::Success, {Kind::Proceed, ""}},
      {SDKGetConfigResultType::RequestFailed, {Kind::RetryWindow, "000"}},
      {SDKGetConfigResultType::ContentParseFailed, {Kind::RetryWindow, "001"}},
      {SDKGetConfigResultType::NoValidConfig, {Kind::RetryWindow, "002"}},
      {SDKGetConfigResultType::UnderMaintenance, {Kind::Maintenance, ""}},
      {SDKGetConfigResultType::VersionTooLow, {Kind::VersionTooLow, ""}},
      // A kind this build does not know never opens the gate.
      {static_cast<SDKGetConfigResultType>(99), {Kind::RetryWindow, "001"}},
  };
  for (const auto& c : cases) EXPECT_EQ(GateRules::ReactionTo(c.type), c.reaction) << static_cast<int>(c.type);
}

TEST(GateRules, TheProbeMatrix) {
  // Runs the probe sequence on the answers given, as the gate does.
  const auto run = [](std::initializer_list<bool> answers, int* probes) {
    int index = 0;
    for (bool reachable : answers) {
      // The rule gets the index from before the increment, so afterwards index is the number of
      // probes made: for {false, false} the calls use 0 and 1, and 2 is reported.
      const ProbeVerdict verdict = GateRules::AfterProbe(index++, reachable);
      if (verdict != ProbeVerdict::ProbeAgain) {
        *probes = index;
        return verdict;
      }
    }
    *probes = index;
    // Reached when the answers run out without a verdict; no row expects ProbeAgain, so such a row
    // fails.
    return ProbeVerdict::ProbeAgain;
  };
  const struct {
    std::initializer_list<bool> answers;
    ProbeVerdict verdict;
    int probes;
  } cases[] = {
      {{true}, ProbeVerdict::RequestConfig, 1},
      {{false, false}, ProbeVerdict::NoNetwork, 2},
      {{false, true, false}, ProbeVerdict::RegionRefused, 3},
      // The first endpoint was only slow once.
      {{false, true, true}, ProbeVerdict::RequestConfig, 3},
  };
  for (const auto& c : cases) {
    int probes = 0;
    EXPECT_EQ(run(c.answers, &probes), c.verdict);
    EXPECT_EQ(probes, c.probes);
  }
  EXPECT_EQ(GateRules::ProbeSeconds(0), 10);
  EXPECT_EQ(GateRules::ProbeSeconds(1), 2);
  EXPECT_EQ(GateRules::ProbeSeconds(2), 10);
}

TEST(GateRules, RetryCodesAndTheMaintenancePause) {
  EXPECT_EQ(GateRules::RetryCode(0), "000");
  EXPECT_EQ(GateRules::RetryCode(2), "002");
  // Codes are padded with zeros to three digits, so 300 stays as it is.
  EXPECT_EQ(GateRules::RetryCode(300), "300");
  EXPECT_EQ(GateRules::MaintenanceDelay(0), 2.5);
  EXPECT_EQ(GateRules::MaintenanceDelay(1), 5);
  // The pause grows evenly from 2.5 to 5 seconds: 2.5 + 0.5 * 2.5 = 3.75. An input above 1, such
  // as 7, is held at 5.
  EXPECT_EQ(GateRules::MaintenanceDelay(0.5), 3.75);
  EXPECT_EQ(GateRules::MaintenanceDelay(7), 5);
}

}  // namespace
}  // namespace qylvane
