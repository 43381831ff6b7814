// Instrument recipes. Tones are sums of sine partials on exact whole cycles
// of their loop, so every loop closes without a step; every sample starts from
// silence, and every unlooped one fades to silence before its end.
#include "instruments.h"

#include <cmath>

#include "dsp.h"

namespace music {
namespace {

double DecayAt(int n, double samples) { return Exp(-static_cast<double>(n) / samples); }

// Fades the last `n` samples to silence.
void FadeOutEnd(std::vector<double>& signal, int n) {
  const int size = static_cast<int>(signal.size());
  for (int i = 0; i < n && i < size; ++i) signal[static_cast<size_t>(size - 1 - i)] *= Ramp(i, n);
}

void FadeIn(std::vector<double>& signal, int n) {
  for (int i = 0; i < n && i < static_cast<int>(signal.size()); ++i) signal[static_cast<size_t>(i)] *= Ramp(i, n);
}

Instrument Sampled(const char* name, const char* fileName, std::vector<double> signal, uint32_t c2Speed) {
  Instrument instrument;
  instrument.name = name;
  instrument.fileName = fileName;
  instrument.data = ToSamples(signal);
  instrument.c2Speed = c2Speed;
  return instrument;
}

Instrument Looped(const char* name, const char* fileName, std::vector<double> signal, uint32_t c2Speed,
                  int loopStart) {
  Instrument instrument = Sampled(name, fileName, std::move(signal), c2Speed);
  instrument.looped = true;
  instrument.loopStart = static_cast<uint32_t>(loopStart);
  instrument.loopEnd = static_cast<uint32_t>(instrument.data.size());
  return instrument;
}

// A harmonic tone of `cycle` samples per period; amplitude(h, n) gives the
// level of harmonic h at sample n. Harmonics are exact at every sample, so the
// tone repeats itself wherever the amplitudes stay constant.
template <typename Amplitude>
std::vector<double> HarmonicTone(int cycle, int harmonics, int samples, Noise& noise, Amplitude amplitude) {
  std::vector<double> table(static_cast<size_t>(cycle));
  for (int i = 0; i < cycle; ++i) table[static_cast<size_t>(i)] = Sine(static_cast<double>(i) / cycle);
  std::vector<double> out(static_cast<size_t>(samples), 0.0);
  for (int h = 1; h <= harmonics; ++h) {
    const int offset = static_cast<int>(NextBits(noise) % static_cast<uint32_t>(cycle));
    for (int n = 0; n < samples; ++n) {
      const int index = (h * n + offset) % cycle;
      out[static_cast<size_t>(n)] += amplitude(h, n) * table[static_cast<size_t>(index)];
    }
  }
  return out;
}

// An inharmonic partial: `ratio` times the tone of `cycle` samples per period.
void AddPartial(std::vector<double>& out, double cycle, double ratio, double level, double decay, double phase) {
  for (size_t n = 0; n < out.size(); ++n) {
    const double t = static_cast<double>(n);
    out[n] += level * DecayAt(static_cast<int>(n), decay) * Sine(ratio * t / cycle + phase);
  }
}

// Noise whose spectrum lies on whole cycles of `period` samples: it loops seamlessly.
template <typename Shape>
std::vector<double> PeriodicNoise(int period, int samples, int lowCycles, int highCycles, Noise& noise, Shape shape) {
  std::vector<Partial> partials;
  for (int k = lowCycles; k <= highCycles; ++k) {
    const double level = shape(k) * (0.5 + 0.5 * (NextUniform(noise) + 1.0) / 2.0);
    partials.push_back({k, level, (NextUniform(noise) + 1.0) / 2.0});
  }
  return PeriodicSignal(period, partials, samples);
}

Instrument MakeStrings() {
  // Three voices a whole cycle apart over the loop detune each other by about
  // 13 cents and beat slowly, like an ensemble; each is a softened sawtooth.
  constexpr int kAttack = 1024, kLoop = 12288, kCyclesPerLoop = 192;
  Noise noise{0x5EED0001u};
  std::vector<Partial> partials;
  for (int detune = -1; detune <= 1; ++detune) {
    const int cycles = kCyclesPerLoop + detune;
    for (int h = 1; h <= 28; ++h) {
      const double level = (detune == 0 ? 1.0 : 0.8) / h * Exp(-h / 8.0);
      partials.push_back({h * cycles, level, (NextUniform(noise) + 1.0) / 2.0});
    }
  }
  std::vector<double> signal = PeriodicSignal(kLoop, partials, kAttack + kLoop);
  FadeIn(signal, kAttack);
  return Looped("ensemble strings", "strings.smp", signal, C2SpeedFor(kLoop / kCyclesPerLoop), kAttack);
}

Instrument MakeMusicBox() {
  // Only 24 samples to the cycle: its falling flakes reach F6 at a slow tempo,
  // where a longer cycle would take the mixer past the guard area in a tick.
  constexpr int kCycle = 24, kLength = 6750;
  Noise noise{0x5EED0002u};
  const double levels[] = {1.0, 0.3, 0.12, 0.1, 0.0, 0.05};
  const double decays[] = {3375, 1350, 675, 375, 1, 225};
  std::vector<double> signal = HarmonicTone(kCycle, 6, kLength, noise, [&](int h, int n) {
    return levels[h - 1] * DecayAt(n, decays[h - 1]);
  });
  AddPartial(signal, kCycle, 2.92, 0.16, 195, 0.1);  // the tine's bending modes
  AddPartial(signal, kCycle, 5.14, 0.08, 112, 0.6);
  FadeIn(signal, 8);
  FadeOutEnd(signal, 1125);
  return Sampled("music box", "musicbox.smp", signal, C2SpeedFor(kCycle));
}

Instrument MakeBell() {
  constexpr int kCycle = 32, kLength = 13000;
  std::vector<double> signal(kLength, 0.0);
  struct Mode {
    double ratio, level, decay;
  };
  const Mode modes[] = {{0.5, 0.30, 12000}, {1.0, 1.0, 9000}, {2.0, 0.45, 5000}, {2.76, 0.35, 3000},
                        {3.0, 0.18, 2500},  {4.07, 0.22, 1600}, {5.4, 0.12, 1000}, {6.8, 0.07, 600}};
  double phase = 0.13;
  for (const Mode& mode : modes) {
    AddPartial(signal, kCycle, mode.ratio, mode.level, mode.decay, phase);
    phase += 0.37;
  }
  FadeIn(signal, 8);
  FadeOutEnd(signal, 3000);
  return Sampled("chime", "chime.smp", signal, C2SpeedFor(kCycle));
}

Instrument MakeHorn() {
  // Brighter as the note speaks, then steady over a loop of ten cycles.
  constexpr int kCycle = 64, kAttack = 1600, kLoop = 640, kHarmonics = 24;
  Noise noise{0x5EED0004u};
  std::vector<double> signal = HarmonicTone(kCycle, kHarmonics, kAttack + kLoop, noise, [](int h, int n) {
    const double formant = 1.0 + 1.4 * Exp(-((h - 4.0) * (h - 4.0)) / 5.0);
    const double steady = formant * Exp(-h / 6.0) / Power(static_cast<double>(h), 0.8);
    const double opening = h <= 2 ? 1.0 : 0.35 + 0.65 * Ramp(n, kAttack);
    return steady * opening;
  });
  FadeIn(signal, 250);
  return Looped("horn", "horn.smp", signal, C2SpeedFor(kCycle), kAttack);
}

Instrument MakeFlute() {
  // 32 samples to the cycle, half the other leads' cycle: its descant climbs
  // to E6, where a longer cycle would take the mixer past the guard area in a tick.
  constexpr int kCycle = 32, kAttack = 800, kLoop = 320;
  Noise noise{0x5EED0005u};
  const double levels[] = {1.0, 0.22, 0.09, 0.035, 0.015};
  std::vector<double> signal = HarmonicTone(kCycle, 5, kAttack + kLoop, noise, [&](int h, int) {
    return levels[h - 1];
  });
  // A breath that fades out before the loop.
  std::vector<double> breath = WhiteNoise(signal.size(), noise);
  breath = LowPass(HighPass(breath, 0.1), 0.44);
  for (int n = 0; n < kAttack; ++n) {
    const double fade = 1.0 - Ramp(n - 250, 500);
    signal[static_cast<size_t>(n)] += 0.3 * breath[static_cast<size_t>(n)] * fade * Ramp(n, 50);
  }
  FadeIn(signal, 225);
  return Looped("flute", "flute.smp", signal, C2SpeedFor(kCycle), kAttack);
}

Instrument MakeKeys() {
  constexpr int kCycle = 64, kHold = 5000, kLoop = 640, kHarmonics = 16;
  Noise noise{0x5EED0006u};
  std::vector<double> signal = HarmonicTone(kCycle, kHarmonics, kHold + kLoop, noise, [](int h, int n) {
    const double decay = 2600.0 / (1.0 + 0.45 * (h - 1));
    const double level = (h == 1 ? 1.0 : 0.6) / Power(static_cast<double>(h), 1.1);
    return level * DecayAt(n < kHold ? n : kHold, decay);
  });
  FadeIn(signal, 14);
  return Looped("keys", "keys.smp", signal, C2SpeedFor(kCycle), kHold);
}

Instrument MakeBass() {
  constexpr int kCycle = 256, kHold = 6000, kLoop = 1024, kHarmonics = 24;
  Noise noise{0x5EED0007u};
  std::vector<double> signal = HarmonicTone(kCycle, kHarmonics, kHold + kLoop, noise, [](int h, int n) {
    const double decay = 5000.0 / (1.0 + 0.7 * (h - 1));
    const double level = 1.0 / Power(static_cast<double>(h), 1.4);
    const double held = h == 1 ? 0.25 : 0.0;
    return level * ((1.0 - held) * DecayAt(n < kHold ? n : kHold, decay) + held);
  });
  FadeIn(signal, 40);
  return Looped("bass", "bass.smp", signal, C2SpeedFor(kCycle) / 2, kHold);
}

Instrument MakeKick() {
  constexpr double kRate = 22050;
  constexpr int kLength = 6600;
  Noise noise{0x5EED0008u};
  std::vector<double> signal(kLength);
  std::vector<double> click = WhiteNoise(kLength, noise);
  click = LowPass(click, 0.12);
  double phase = 0;
  for (int n = 0; n < kLength; ++n) {
    const double frequency = 48.0 + 125.0 * DecayAt(n, 0.03 * kRate);
    phase += frequency / kRate;
    const double body = Sine(phase) * DecayAt(n, 0.17 * kRate);
    signal[static_cast<size_t>(n)] = body + 0.35 * click[static_cast<size_t>(n)] * DecayAt(n, 0.003 * kRate);
  }
  FadeIn(signal, 20);
  FadeOutEnd(signal, 1200);
  return Sampled("kick", "kick.smp", signal, static_cast<uint32_t>(kRate));
}

Instrument MakeSnare() {
  constexpr double kRate = 22050;
  constexpr int kLength = 5500;
  Noise noise{0x5EED0009u};
  std::vector<double> rattle = WhiteNoise(kLength, noise);
  rattle = LowPass(HighPass(rattle, 0.04), 0.35);
  std::vector<double> signal(kLength);
  for (int n = 0; n < kLength; ++n) {
    const double t = n / kRate;
    const double tone = 0.55 * Sine(185.0 * t) * DecayAt(n, 0.045 * kRate) +
                        0.3 * Sine(330.0 * t + 0.2) * DecayAt(n, 0.03 * kRate);
    signal[static_cast<size_t>(n)] = tone + 0.9 * rattle[static_cast<size_t>(n)] * DecayAt(n, 0.075 * kRate);
  }
  FadeIn(signal, 12);
  FadeOutEnd(signal, 1200);
  return Sampled("snare", "snare.smp", signal, static_cast<uint32_t>(kRate));
}

Instrument MakeHat() {
  constexpr double kRate = 32000;
  constexpr int kLength = 5800;
  Noise noise{0x5EED000Au};
  std::vector<double> signal = WhiteNoise(kLength, noise);
  signal = HighPass(HighPass(signal, 0.2), 0.2);
  const double metal[] = {5310, 6720, 8130, 9410, 11230, 12870};
  for (int n = 0; n < kLength; ++n) {
    const double t = n / kRate;
    double ring = 0;
    for (int i = 0; i < 6; ++i) ring += Sine(metal[i] * t + 0.17 * i);
    signal[static_cast<size_t>(n)] = (signal[static_cast<size_t>(n)] + 0.06 * ring) * DecayAt(n, 0.045 * kRate);
  }
  FadeIn(signal, 8);
  FadeOutEnd(signal, 1500);
  return Sampled("hat", "hat.smp", signal, static_cast<uint32_t>(kRate));
}

Instrument MakeSleighBells() {
  // 24 kHz, not the hat's 32: played at C4 under the ride's final ritardando,
  // a faster rate would take the mixer past the guard area in a tick.
  constexpr double kRate = 24000;
  constexpr int kLength = 6720;
  Noise noise{0x5EED000Bu};
  std::vector<double> signal(kLength, 0.0);
  for (int jingle = 0; jingle < 9; ++jingle) {
    const int onset = static_cast<int>((NextUniform(noise) + 1.0) / 2.0 * 0.04 * kRate);
    const double decay = (0.025 + 0.035 * (NextUniform(noise) + 1.0) / 2.0) * kRate;
    for (int partial = 0; partial < 3; ++partial) {
      const double frequency = 4200.0 + 5200.0 * (NextUniform(noise) + 1.0) / 2.0;
      const double phase = (NextUniform(noise) + 1.0) / 2.0;
      const double level = 1.0 / (1 + partial);
      for (int n = onset; n < kLength; ++n) {
        const int k = n - onset;
        signal[static_cast<size_t>(n)] += level * Ramp(k, 9) * DecayAt(k, decay) * Sine(frequency * k / kRate + phase);
      }
    }
  }
  std::vector<double> rattle = WhiteNoise(kLength, noise);
  rattle = HighPass(rattle, 5120.0 / kRate);  // above 5 kHz whatever the rate
  for (int n = 0; n < kLength; ++n) {
    signal[static_cast<size_t>(n)] += 0.8 * rattle[static_cast<size_t>(n)] * DecayAt(n, 0.035 * kRate);
  }
  FadeIn(signal, 8);
  FadeOutEnd(signal, 1875);
  return Sampled("sleigh bells", "sleigh.smp", signal, static_cast<uint32_t>(kRate));
}

Instrument MakeCymbal() {
  constexpr double kRate = 24000;
  constexpr int kAttack = 3600, kLoop = 8192;
  Noise noise{0x5EED000Cu};
  const int low = static_cast<int>(2500.0 * kLoop / kRate), high = static_cast<int>(11000.0 * kLoop / kRate);
  std::vector<double> wash = PeriodicNoise(kLoop, kAttack + kLoop, low, high, noise, [&](int k) {
    const double frequency = k * kRate / kLoop;
    return 1.0 / std::sqrt(frequency / 2500.0);
  });
  std::vector<double> crack = WhiteNoise(static_cast<size_t>(kAttack), noise);
  crack = HighPass(crack, 0.15);
  double washPeak = 0;
  for (double w : wash) washPeak = std::fmax(washPeak, std::fabs(w));
  for (int n = 0; n < kAttack + kLoop; ++n) {
    double& s = wash[static_cast<size_t>(n)];
    s /= washPeak;
    // Louder at the strike, settling to the level that the loop holds.
    s *= 1.0 + 0.9 * (1.0 - Ramp(n, kAttack));
    if (n < kAttack) s += 0.8 * crack[static_cast<size_t>(n)] * DecayAt(n, 500) * (1.0 - Ramp(n - 2400, 1200));
  }
  FadeIn(wash, 8);
  return Looped("cymbal", "cymbal.smp", wash, static_cast<uint32_t>(kRate), kAttack);
}

Instrument MakeWind() {
  constexpr double kRate = 16384;
  constexpr int kAttack = 1024, kLoop = 12288;
  Noise noise{0x5EED000Du};
  const int low = static_cast<int>(150.0 * kLoop / kRate), high = static_cast<int>(1500.0 * kLoop / kRate);
  std::vector<double> signal = PeriodicNoise(kLoop, kAttack + kLoop, low, high, noise, [&](int k) {
    const double frequency = k * kRate / kLoop;
    const double a = (frequency - 420.0) / 120.0, b = (frequency - 880.0) / 160.0;
    return 0.25 + Exp(-a * a) + 0.6 * Exp(-b * b);
  });
  // Gusts: a swell that repeats twice per loop, so the loop still closes.
  for (int n = 0; n < kAttack + kLoop; ++n) {
    const double gust = 1.0 + 0.45 * Sine(2.0 * n / kLoop) + 0.2 * Sine(5.0 * n / kLoop + 0.3);
    signal[static_cast<size_t>(n)] *= gust;
  }
  FadeIn(signal, kAttack);
  return Looped("wind", "wind.smp", signal, static_cast<uint32_t>(kRate), kAttack);
}

}  // namespace

uint32_t C2SpeedFor(int samplesPerCycle) {
  return static_cast<uint32_t>((8363 * samplesPerCycle + 16) / 32);
}

std::vector<Instrument> MakeInstruments() {
  return {MakeStrings(), MakeMusicBox(), MakeBell(),  MakeHorn(),        MakeFlute(),
          MakeKeys(),    MakeBass(),     MakeKick(),  MakeSnare(),       MakeHat(),
          MakeSleighBells(), MakeCymbal(), MakeWind()};
}

}  // namespace music
