// Conversions between chart time (beats) and song time (seconds) through a chart's tempo shifts.
// Arguments and arithmetic are double precision, results single precision. Without shifts the base
// tempo alone applies; a time before the first shift uses the first shift, extrapolated backwards.
#pragma once

#include "gameplay/chart/chart.h"

namespace qylvane::InLevel {

class ChartTime {
 public:
  static float RealTimeToChartTime(const Chart& chart, double thisRealTime);
  static float ChartTimeToRealTime(const Chart& chart, double thisNowTime);
  // Beats between two song times; an end before the start is measured with the start's shift.
  static float RealTimeRangeToChartTime(const Chart& chart, double startTime, double endTime);
  // Seconds between two chart times; an end before the start is measured with the start's shift.
  static float ChartTimeRageToRealTime(const Chart& chart, double startTime, double endTime);
};

}  // namespace qylvane::InLevel
