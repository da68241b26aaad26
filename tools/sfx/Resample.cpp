#include "Resample.h"

#include <cmath>
#include <cstddef>

#include "Synth.h"

namespace sfx {
namespace {

constexpr int kHalfWidth = 24;  // taps on each side, in input samples
constexpr int kSteps = 512;     // kernel table entries per input sample

// The low-pass kernel for `cutoff` (in cycles per input sample), Blackman-windowed,
// tabulated from 0 to kHalfWidth input samples.
std::vector<double> Kernel(double cutoff) {
  std::vector<double> table(static_cast<std::size_t>(kHalfWidth * kSteps + 2), 0.0);
  for (std::size_t i = 0; i < table.size(); ++i) {
    const double t = static_cast<double>(i) / kSteps;
    if (t >= kHalfWidth) break;
    const double x = 2.0 * cutoff * t;
    const double sinc = t == 0.0 ? 1.0 : std::sin(kPi * x) / (kPi * x);
    const double w = t / kHalfWidth;  // 0 at the centre, 1 at the edge
    const double window = 0.42 + 0.5 * std::cos(kPi * w) + 0.08 * std::cos(2.0 * kPi * w);
    table[i] = 2.0 * cutoff * sinc * window;
  }
  return table;
}

double KernelAt(const std::vector<double>& table, double t) {
  const double at = std::abs(t) * kSteps;
  const auto i = static_cast<std::size_t>(at);
  if (i + 1 >= table.size()) return 0.0;
  const double f = at - static_cast<double>(i);
  return table[i] + (table[i + 1] - table[i]) * f;
}

}  // namespace

std::vector<float> Resample(const std::vector<float>& in, int fromRate, int toRate, bool looped) {
  if (in.empty() || fromRate <= 0 || toRate <= 0 || fromRate == toRate) return in;
  const auto n = static_cast<long>(in.size());
  const auto m = static_cast<long>(
      std::lround(static_cast<double>(n) * static_cast<double>(toRate) / fromRate));
  if (m <= 0) return {};
  // Input samples per output sample; for a loop exactly n / m, so the seam stays whole.
  const double step = static_cast<double>(n) / static_cast<double>(m);
  // Just below the lower Nyquist frequency, so nothing folds back when shrinking.
  const double cutoff = 0.45 * std::fmin(1.0, 1.0 / step);
  const std::vector<double> table = Kernel(cutoff);
  std::vector<float> out(static_cast<std::size_t>(m), 0.0f);
  for (long j = 0; j < m; ++j) {
    const double x = static_cast<double>(j) * step;
    const auto centre = static_cast<long>(std::floor(x));
    double sum = 0.0;
    for (long k = centre - kHalfWidth + 1; k <= centre + kHalfWidth; ++k) {
      long index = k;
      if (looped) {
        index = ((k % n) + n) % n;
      } else if (k < 0 || k >= n) {
        continue;
      }
      sum += static_cast<double>(in[static_cast<std::size_t>(index)]) *
             KernelAt(table, x - static_cast<double>(k));
    }
    out[static_cast<std::size_t>(j)] = static_cast<float>(sum);
  }
  return out;
}

}  // namespace sfx
