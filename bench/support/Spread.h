// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <vector>

namespace dravemo::bench {

// The median, 99th percentile and maximum of a set of times.
struct Spread {
    double Median = 0;
    double P99 = 0;
    double Max = 0;
};

inline Spread SpreadOf(std::vector<double> values) {
    if (values.empty()) return {};
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values[values.size() * 99 / 100], values.back()};
}

}  // namespace dravemo::bench
