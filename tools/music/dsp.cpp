// Sine and exponential by range reduction and fixed polynomials: exact IEEE
// double operations only, evaluated in a fixed order.
#include "dsp.h"

#include <cmath>

namespace music {

// Computes sine, exponential and logarithm, then builds pitch ratios, filters, loopable tones and
// fades on them. The filters take their coefficient from Exp, while PeriodicSignal and Ramp read
// Sine. The caller's Noise is the only state kept between calls, so the order of draws decides
// every noise value. Signals stay in double until ToSamples scales and rounds them.
double Sine(double turns) {
  double r = turns - std::floor(turns);  // 0 <= r < 1
  if (r >= 0.5) r -= 1.0;                // -0.5 <= r < 0.5
  if (r > 0.25) r = 0.5 - r;             // sin(π - x) = sin x
  if (r < -0.25) r = -0.5 - r;
  const double x = 2.0 * kPi * r;        // |x| <= π/2
  const double x2 = x * x;
  // Taylor series to x^15, by Horner from the innermost term.
  double sum = -1.0 / 1307674368000.0;
  sum = sum * x2 + 1.0 / 6227020800.0;
  sum = sum * x2 - 1.0 / 39916800.0;
  sum = sum * x2 + 1.0 / 362880.0;
  sum = sum * x2 - 1.0 / 5040.0;
  sum = sum * x2 + 1.0 / 120.0;
  sum = sum * x2 - 1.0 / 6.0;
  return x + x * x2 * sum;
}

double Exp(double x) {
  constexpr double kLn2 = 0.69314718055994530942;
  // The nearest whole power of two is split off to keep the series short: for x = 1, k = 1 and r =
  // 0.307, the sum is 1.359, and doubling it gives 2.718.
  const double k = std::floor(x / kLn2 + 0.5);
  const double r = x - k * kLn2;  // |r| <= ln2/2
  double term = 1.0, sum = 1.0;
  for (int n = 1; n <= 16; ++n) {
    term = term * r / n;
    sum += term;
  }
  return std::ldexp(sum, static_cast<int>(k));
}

double Log(double x) {
  // x = m · 2^e with 0.5 <= m < 1 (exact), then the atanh series on m·√2 near 1.
  int e = 0;
  const double m = std::frexp(x, &e) * 1.41421356237309504880;
  const double z = (m - 1.0) / (m + 1.0);
  const double z2 = z * z;
  double term = z, sum = 0;
  for (int n = 1; n <= 41; n += 2) {
    sum += term / n;
    term *= z2;
  }
  constexpr double kLn2 = 0.69314718055994530942;
  // The half taken from e undoes the √2 above: for x = 8, m is 0.7071 and e is 4, so -0.3466 + 3.5
  // ln2 = 2.0794.
  return 2.0 * sum + (e - 0.5) * kLn2;
}

double Power(double base, double exponent) { return Exp(exponent * Log(base)); }

double Ratio(double semitones) {
  constexpr double kLn2 = 0.69314718055994530942;
  return Exp(semitones / 12.0 * kLn2);
}

// The state must start nonzero, since zero shifts and xors to zero for ever.
uint32_t NextBits(Noise& noise) {
  uint32_t x = noise.state;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  noise.state = x;
  return x;
}

double NextUniform(Noise& noise) {
  return static_cast<double>(NextBits(noise)) / 2147483648.0 - 1.0;
}

std::vector<double> WhiteNoise(size_t samples, Noise& noise) {
  std::vector<double> values(samples);
  for (double& value : values) value = NextUniform(noise);
  return values;
}

std::vector<double> LowPass(const std::vector<double>& in, double cutoff) {
  const double a = 1.0 - Exp(-2.0 * kPi * cutoff);
  std::vector<double> out(in.size());
  double y = 0;
  for (size_t i = 0; i < in.size(); ++i) {
    y += a * (in[i] - y);
    out[i] = y;
  }
  return out;
}

std::vector<double> HighPass(const std::vector<double>& in, double cutoff) {
  std::vector<double> low = LowPass(in, cutoff);
  for (size_t i = 0; i < in.size(); ++i) low[i] = in[i] - low[i];
  return low;
}

std::vector<double> PeriodicSignal(int length, const std::vector<Partial>& partials, int samples) {
  // One table of the sine over the period makes every partial exact at every sample.
  std::vector<double> table(static_cast<size_t>(length));
  for (int i = 0; i < length; ++i) table[static_cast<size_t>(i)] = Sine(static_cast<double>(i) / length);
  std::vector<double> out(static_cast<size_t>(samples), 0.0);
  for (const Partial& partial : partials) {
    // Phase and cycles must not be negative, or the remainder could index below the table. With
    // length 8, 3 cycles and phase 0.25, the offset is 2 and sample 5 reads entry 17 % 8 = 1.
    const int64_t offset = static_cast<int64_t>(std::floor(partial.phase * length));
    for (int n = 0; n < samples; ++n) {
      const int64_t index = (static_cast<int64_t>(partial.cycles) * n + offset) % length;
      out[static_cast<size_t>(n)] += partial.amplitude * table[static_cast<size_t>(index)];
    }
  }
  return out;
}

std::vector<int8_t> ToSamples(const std::vector<double>& signal, double peak) {
  double largest = 0;
  for (double v : signal) largest = std::fmax(largest, std::fabs(v));
  // An empty or silent signal has no peak to divide by, so its gain is 0.
  const double gain = largest > 0 ? peak / largest : 0.0;
  std::vector<int8_t> out(signal.size());
  for (size_t i = 0; i < signal.size(); ++i) {
    const double v = std::floor(signal[i] * gain + 0.5);
    out[i] = static_cast<int8_t>(std::fmin(127.0, std::fmax(-128.0, v)));
  }
  return out;
}

double Ramp(int i, int n) {
  // Tested first so that n = 0 returns 1 and never divides. A negative i gives 0, which lets
  // callers delay a ramp by subtracting from i.
  if (i >= n) return 1.0;
  if (i <= 0) return 0.0;
  return 0.5 - 0.5 * Sine(0.25 + 0.5 * static_cast<double>(i) / n);
}

}  // namespace music
