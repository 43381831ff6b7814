// The machine's sound at the audio context's rate: the page posts the
// machine's 45454 Hz stereo as it makes it; the playback buffer (the
// window's, compiled to its own small WebAssembly) resamples it, keeps the
// latency and fades out when the machine falls behind. Posts back what it
// played, for the page's figures and its test.
class SnowPlayback extends AudioWorkletProcessor {
  constructor(options) {
    super();
    this.exports = null;
    this.waiting = [];   // sound posted before the buffer was ready
    this.played = 0;     // frames played
    this.loud = 0;       // frames played that were not silence
    this.sinceReport = 0;
    this.port.onmessage = event => this.exports ? this.push(event.data) : this.waiting.push(event.data);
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
      const l = pulled[2 * i], r = pulled[2 * i + 1];
      left[i] = l / 32768;
      if (right) right[i] = r / 32768;
      if (Math.abs(l) > 64 || Math.abs(r) > 64) ++this.loud;
    }
    this.played += frames;
    this.sinceReport += frames;
    if (this.sinceReport >= sampleRate / 4) {
      this.sinceReport = 0;
      this.port.postMessage({ played: this.played, loud: this.loud, underruns: this.exports.PlaybackUnderruns() });
    }
    return true;
  }
}

registerProcessor('snow-playback', SnowPlayback);
