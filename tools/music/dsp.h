// Deterministic signal arithmetic: the same bytes on every machine and
// compiler, so the math library's sine and exponential are not used.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace music {

constexpr double kPi = 3.14159265358979323846;

double Sine(double turns);      // sin(2π · turns)
double Exp(double x);           // e^x
double Log(double x);           // natural logarithm, x > 0
double Power(double base, double exponent);  // base > 0
double Ratio(double semitones); // 2^(semitones / 12)

// A fixed-seed generator for noise (xorshift32).
struct Noise {
  uint32_t state;
};
uint32_t NextBits(Noise& noise);
double NextUniform(Noise& noise);  // -1 <= x < 1
// `samples` values of NextUniform, in order.
std::vector<double> WhiteNoise(size_t samples, Noise& noise);

// One-pole filters over a whole signal; cutoff as a fraction of the sample rate.
std::vector<double> LowPass(const std::vector<double>& in, double cutoff);
std::vector<double> HighPass(const std::vector<double>& in, double cutoff);

// A signal of exactly `length` samples per period, built from sine partials on
// whole cycles per period, so that a loop over any `length` samples is seamless.
struct Partial {
  int cycles;          // cycles per period
  double amplitude;
  double phase;        // turns
};
std::vector<double> PeriodicSignal(int length, const std::vector<Partial>& partials, int samples);

// Peak-normalised signed 8-bit samples; the peak maps to ±127.
std::vector<int8_t> ToSamples(const std::vector<double>& signal, double peak = 127.0);

// Smooth 0→1 ramp over n samples (raised cosine); value at sample i.
double Ramp(int i, int n);

}  // namespace music
