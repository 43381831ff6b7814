// The machine's sound at the audio context's rate: the page posts the
// machine's 45454 Hz stereo as it makes it; the playback buffer (the
// window's, compiled to its own small WebAssembly) resamples it, keeps the
// latency and fades out when the machine falls behind. The page's volume
// (a gain, 0 when muted) scales it, gliding to a new value over 10 ms so that
// it never clicks. Posts back what it played, for the page's figures and its
// test.
class SnowPlayback extends AudioWorkletProcessor {
  constructor(options) {
    super();
    this.exports = null;
    this.waiting = [];   // sound posted before the buffer was ready
    this.played = 0;     // frames played
    this.loud = 0;       // frames played that were not silence
    this.sinceReport = 0;
    this.gain = 1;             // what the sound is multiplied by now
    this.targetGain = 1;       // and what the page asked for
    this.gainStep = 1 / (0.01 * sampleRate);
    this.inputPeak = 0;        // since the last report: the loudest sample pulled
    this.outputPeak = 0;       // and played
    this.port.onmessage = event => {
      if (!(event.data instanceof Int16Array)) {
        if (typeof event.data.gain === 'number') this.targetGain = Math.min(1, Math.max(0, event.data.gain));
      } else if (this.exports) {
        this.push(event.data);
      } else {
        this.waiting.push(event.data);
      }
    };
    const { wasm, rate } = options.processorOptions;
    WebAssembly.compile(wasm).then(module => {
      // It needs nothing of a run-time; whatever it imports fails loudly.
      const imports = {};
      for (const wanted of WebAssembly.Module.imports(module)) {
        (imports[wanted.module] ||= {})[wanted.name] = () => { throw new Error('playback: ' + wanted.name); };
      }
      return WebAssembly.instantiate(module, imports);
    }).then(instance => {
      const exports = instance.exports;
      if (exports._initialize) exports._initialize();
      exports.PlaybackStart(rate);
      this.exports = exports;
      for (const samples of this.waiting) this.push(samples);
      this.waiting = [];
    });
  }

  push(samples) {
    const frames = samples.length / 2;
    const at = this.exports.PlaybackInput(frames);
    new Int16Array(this.exports.memory.buffer, at, samples.length).set(samples);
    this.exports.PlaybackPush(frames);
  }

  process(inputs, outputs) {
    const [left, right] = outputs[0];
    const frames = left.length;
    if (!this.exports) return true;
    const at = this.exports.PlaybackPull(frames);
    const pulled = new Int16Array(this.exports.memory.buffer, at, frames * 2);
    for (let i = 0; i < frames; ++i) {
      if (this.gain !== this.targetGain) {
        this.gain = this.gain < this.targetGain ? Math.min(this.targetGain, this.gain + this.gainStep)
                                                : Math.max(this.targetGain, this.gain - this.gainStep);
      }
      const inL = pulled[2 * i], inR = pulled[2 * i + 1];
      const l = inL * this.gain, r = inR * this.gain;
      left[i] = l / 32768;
      if (right) right[i] = r / 32768;
      if (Math.abs(l) > 64 || Math.abs(r) > 64) ++this.loud;
      this.inputPeak = Math.max(this.inputPeak, Math.abs(inL), Math.abs(inR));
      this.outputPeak = Math.max(this.outputPeak, Math.abs(l), Math.abs(r));
    }
    this.played += frames;
    this.sinceReport += frames;
    if (this.sinceReport >= sampleRate / 4) {
      this.sinceReport = 0;
      this.port.postMessage({ played: this.played, loud: this.loud, underruns: this.exports.PlaybackUnderruns(),
                              gain: this.gain, inputPeak: this.inputPeak, outputPeak: this.outputPeak });
      this.inputPeak = 0;
      this.outputPeak = 0;
    }
    return true;
  }
}

registerProcessor('snow-playback', SnowPlayback);
