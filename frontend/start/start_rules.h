// The start screen's rules as plain functions: the predownload plan from the two groups' sizes (skip,
// download without asking, or ask with the size), the size texts, and the status bar's forward-only
// states, its percent text and its eased fill.
#pragma once

#include <cstdint>
#include <string>

namespace qylvane {

struct PredownloadPlan {
  enum class Step {
    Skip,      // nothing to download: straight to the catalogue load
    Download,  // download without a prompt
    Prompt,    // ask first, with the size in the bar's status text
  };
  Step step = Step::Skip;
  int64_t total = 0;
  // The bar's shares are size1 / total and size2 / total; a small download keeps the bar still.
  int64_t size1 = 0;
  int64_t size2 = 0;
  // floor(total / 1024) as decimal text, for tracking.
  std::string trackingText;
  // The size in MB with two decimals ("1.50MB"); set with the prompt.
  std::string sizeText;

  // The share of the bar that group 1 (2) takes; 0 when the bar stands still.
  double Share1() const { return total > 0 ? static_cast<double>(size1) / static_cast<double>(total) : 0; }
  double Share2() const { return total > 0 ? static_cast<double>(size2) / static_cast<double>(total) : 0; }
};

class PredownloadRule {
 public:
  // Below this many bytes the download runs without a prompt and without moving the bar.
  static constexpr int64_t kPromptBytes = 524288;

  // A retry (after a failed group download) never asks again.
  static PredownloadPlan Decide(int64_t size1, int64_t size2, bool isRetry);
  // bytes / 1024 / 1024 to two decimals, halves to even, exactly (integer arithmetic), + "MB".
  static std::string MegabytesText(int64_t bytes);
  static std::string KibibytesText(int64_t bytes);
};

class NowBarRules {
 public:
  static constexpr int kHidden = -1;
  static constexpr int kShown = 0;
  static constexpr int kConfirm = 1;
  static constexpr int kDownloading = 2;
  static constexpr int kFinal = 3;

  struct Change {
    bool accepted = false;
    int state = kHidden;
    // Play the tween state `state`; false when the final state comes without a download (the start
    // button is switched on directly).
    bool playTween = false;
  };
  // The bar only moves forward: a state at or below the current one is refused.
  static Change SetState(int current, int requested);
  // p clamped to [0, 1], in percent with two decimals: 0.5 -> "50.00%".
  static float ClampProgress(float p);
  static std::string PercentText(float p);
  // One frame of the fill: a target of exactly 1 is taken at once, a difference under 0.0001 closes,
  // otherwise it eases by clamp01(min(10 dt, 0.15)) of the gap.
  static float FillStep(float now, float target, float dt);
};

}  // namespace qylvane
