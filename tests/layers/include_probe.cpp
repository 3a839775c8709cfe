// Compiled by the layer tests with one library's include path: a ui source that reaches into gameplay.
#include "gameplay/chart/chart_time.h"
