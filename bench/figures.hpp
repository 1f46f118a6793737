#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Tavlin::Bench
{
// One figure taken once per repetition. A shared machine makes single
// figures noisy: the median says what a run costs, and the lowest and
// highest say how far one run can be trusted.
class Samples
{
public:
  void add(double value) { m_values.push_back(value); }

  double median() const
  {
    std::vector<double> sorted = m_values;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t n = sorted.size();
    if (n == 0)
      return 0;
    return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
  }

  // Counters name (the median), name_min and name_max.
  void report(benchmark::State& state, const std::string& name) const
  {
    if (m_values.empty())
      return;
    const auto [low, high] = std::minmax_element(m_values.begin(), m_values.end());
    state.counters[name] = median();
    state.counters[name + "_min"] = *low;
    state.counters[name + "_max"] = *high;
  }

private:
  std::vector<double> m_values;
};
} // namespace Tavlin::Bench
