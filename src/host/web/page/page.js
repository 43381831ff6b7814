// The page's front end: the start overlay, the canvas, the keyboard, the
// sound worklet with its mute button and volume slider, fullscreen, playing
// again after the end, and the animation frames that drive the machine
// (src/host/web/slice_clock.h). window.snow holds the page's figures.
'use strict';
(function () {
  const stage = document.getElementById('stage');
  const canvas = document.getElementById('screen');
  const overlay = document.getElementById('overlay');
  const consoleText = document.getElementById('console');
  const statusLine = document.getElementById('status');
  const fullscreenButton = document.getElementById('fullscreen');
  const soundControls = document.getElementById('sound');
  const muteButton = document.getElementById('mute');
  const volumeSlider = document.getElementById('volume');
  const levelText = document.getElementById('level');
  const againButton = document.getElementById('again');
  // Opaque contexts: the compositor need not blend what is always covered.
  const screen = canvas.getContext('2d', { alpha: false });
  const picture = document.createElement('canvas');   // the VGA's own pixels
  const scaled = document.createElement('canvas');    // those scaled by whole numbers
  const params = new URLSearchParams(location.search);
  const query = [...params].map(([name, value]) => (value === '' ? name : name + '=' + value)).join('\n');

  const snow = window.snow = {
    started: false,      // the person has started the page
    runs: 0,             // times the program was started (play again adds one)
    exitCode: null,      // how the program ended, once it has
    frames: 0,           // animation frames seen since the start
    intervals: [],       // their intervals in ms, the last few thousand
    drawn: 0,            // pictures drawn
    audio: { played: 0, loud: 0, underruns: 0 },
    consoleText: () => consoleText.textContent,
    textScreen: null,    // the text screen as a text shot, once running
    videoMode: null,
    overrunSlices: null,
    refused: null,       // why the URL's options were refused, if they were
  };

  let module = null;       // the Emscripten module once its runtime is up
  let moduleBytes = null;  // the music module, or null when it could not be fetched
  let audio = null;        // { context, node } once the sound runs
  let lastFrameMs = null;
  let muted = false;       // the mute button's state
  let volumeDb = 0;        // the slider's: 0 dB (full) down to -60 in steps of 3, as the window's keys
  const held = new Set();  // key codes the machine has seen pressed and not released

  function status(text) { statusLine.textContent = text; }

  // Lines for the user from the machine and the run-time go to the page, not
  // the browser's console: they are the program's messages, not the page's faults.
  window.Module = {
    print: text => { consoleText.textContent += text + '\n'; },
    printErr: text => status(text),
    snowConsole: text => { consoleText.textContent += text; },
    snowSliceDone: () => { present(); sendSound(); },
    snowResume: null,
    onRuntimeInitialized: () => { module = window.Module; ready(); },
  };

  const musicFetch = fetch('music/kelm_m12.s3m')
    .then(response => (response.ok ? response.arrayBuffer() : null))
    .then(bytes => { moduleBytes = bytes && new Uint8Array(bytes); }, () => { moduleBytes = null; });

  const script = document.createElement('script');
  script.src = 'intro.js';
  document.body.appendChild(script);

  function ready() {
    // Nothing waits inside the machine yet, so ccall may carry the string.
    const refusal = module.ccall('SnowCheckOptions', 'string', ['string'], [query]);
    if (refusal) {
      status(refusal);
      overlay.textContent = 'the page cannot start with these options';
      snow.refused = refusal;
      return;
    }
    musicFetch.then(() => {
      if (!snow.started) status('');
      overlay.addEventListener('click', start);
    });
  }

  // --- the start: a gesture, which the browser wants before any sound ---
  function start() {
    if (snow.started || !module) return;
    snow.started = true;
    overlay.hidden = true;
    if (!params.has('mute')) startSound();
    module.FS.mkdir('/music');
    if (moduleBytes) module.FS.writeFile('/music/kelm_m12.s3m', moduleBytes);
    run();
  }

  // The program from its start on a fresh machine, the first time and each time again.
  function run() {
    ++snow.runs;
    snow.exitCode = null;
    lastFrameMs = null;
    module.ccall('SnowRun', 'number', ['string'], [query], { async: true }).then(ended, failed);
    requestAnimationFrame(animationFrame);
  }

  function ended(code) {
    snow.exitCode = code;
    if (!statusLine.textContent) status(code === 0 ? 'the show has ended' : 'the program ended with code ' + code);
    present();
    againButton.hidden = false;
  }

  againButton.addEventListener('click', () => {
    againButton.blur();
    if (snow.exitCode === null) return;
    againButton.hidden = true;
    consoleText.textContent = '';
    status('');
    run();
  });
  function failed(error) {
    snow.exitCode = -1;
    status('the machine stopped: ' + error);
    throw error;
  }

  // --- time: each animation frame grants the machine a slice ---
  function animationFrame(now) {
    if (snow.exitCode !== null) return;
    if (lastFrameMs !== null) {
      snow.intervals.push(now - lastFrameMs);
      if (snow.intervals.length > 4000) snow.intervals.splice(0, 1000);
    }
    lastFrameMs = now;
    ++snow.frames;
    module._SnowGrant(now);
    const resume = module.snowResume;
    module.snowResume = null;
    if (resume) resume();
    requestAnimationFrame(animationFrame);
  }

  // --- the picture ---
  function present() {
    if (module._SnowPresent()) {
      const width = module._SnowPictureWidth(), height = module._SnowPictureHeight();
      const pixels = new Uint8ClampedArray(module.HEAPU8.buffer, module._SnowPicture(), width * height * 4);
      if (picture.width !== width || picture.height !== height) {
        picture.width = width;
        picture.height = height;
      }
      picture.getContext('2d').putImageData(new ImageData(pixels, width, height), 0, 0);
      ++snow.drawn;
      snow.videoMode = module._SnowVideoMode();
      draw();
    }
    snow.overrunSlices = module._SnowOverrunSlices();
  }

  let laidOut = '';   // the layout whose bars are painted

  // As the window draws: whole-number scales first, sharp, then a linear
  // shrink of what is left, at 4:3 (or square pixels), centred.
  function draw() {
    const ratio = window.devicePixelRatio || 1;
    const width = Math.max(1, Math.round(stage.clientWidth * ratio));
    const height = Math.max(1, Math.round(stage.clientHeight * ratio));
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      laidOut = '';
    }
    const at = snow.drawn ? module._SnowLayout(width, height) / 4 : 0;
    const [x, y, w, h, scaleX, scaleY] = snow.drawn ? module.HEAP32.subarray(at, at + 6) : [0, 0, 0, 0, 0, 0];
    // The bars beside the picture are painted only when the picture moves:
    // a full-canvas fill every frame is a large share of a software raster.
    const layout = [width, height, x, y, w, h].join();
    if (layout !== laidOut) {
      screen.fillStyle = '#000';
      screen.fillRect(0, 0, width, height);
      laidOut = layout;
    }
    if (!snow.drawn) return;
    // A canvas given its size, even the same one, is cleared and made anew.
    if (scaled.width !== picture.width * scaleX || scaled.height !== picture.height * scaleY) {
      scaled.width = picture.width * scaleX;
      scaled.height = picture.height * scaleY;
    }
    const scaledContext = scaled.getContext('2d', { alpha: false });
    scaledContext.imageSmoothingEnabled = false;
    scaledContext.drawImage(picture, 0, 0, scaled.width, scaled.height);
    screen.imageSmoothingEnabled = true;
    screen.imageSmoothingQuality = 'low';
    screen.drawImage(scaled, x, y, w, h);
  }
  new ResizeObserver(() => { if (module) draw(); }).observe(stage);

  // --- the sound ---
  function startSound() {
    try {
      const context = new AudioContext({ latencyHint: 'interactive' });
      fetch('playback.wasm').then(response => response.arrayBuffer()).then(wasm =>
        context.audioWorklet.addModule('playback-worklet.js').then(() => {
          const node = new AudioWorkletNode(context, 'snow-playback', {
            numberOfInputs: 0, outputChannelCount: [2],
            processorOptions: { wasm, rate: context.sampleRate },
          });
          node.port.onmessage = event => Object.assign(snow.audio, event.data);
          node.connect(context.destination);
          audio = { context, node };
          setGain();
          soundControls.hidden = false;
          return context.resume().then(() => {
            snow.audio.contextRate = context.sampleRate;
            snow.audio.contextLatencyMs = Math.round(1000 * (context.baseLatency + (context.outputLatency || 0)));
          });
        })).catch(error => status('no sound: ' + error));
    } catch (error) {
      status('no sound: ' + error);
    }
  }

  // What the worklet multiplies the sound by (it glides there, without a click).
  function setGain() {
    const gain = muted ? 0 : Math.pow(10, volumeDb / 20);
    if (audio) audio.node.port.postMessage({ gain });
    muteButton.textContent = muted ? 'Unmute' : 'Mute';
    muteButton.setAttribute('aria-pressed', String(muted));
    levelText.textContent = muted ? 'muted' : volumeDb + ' dB';
  }
  muteButton.addEventListener('click', () => {
    muted = !muted;
    setGain();
    muteButton.blur();
  });
  // Moving the slider brings a muted sound back, as the window's louder key does.
  volumeSlider.addEventListener('input', () => {
    volumeDb = Number(volumeSlider.value);
    muted = false;
    setGain();
  });

  function sendSound() {
    const frames = module._SnowSoundFrames();
    if (frames === 0) return;
    if (audio) {
      const samples = module.HEAP16.slice(module._SnowSound() / 2, module._SnowSound() / 2 + frames * 2);
      audio.node.port.postMessage(samples, [samples.buffer]);
    }
    module._SnowSoundTaken();
  }

  // --- keys, by their place on the keyboard ---
  function sendKey(code, down) {
    if (!module || snow.exitCode !== null) return false;
    const buffer = module._SnowKeyCodeBuffer();
    const bytes = code.slice(0, 31);
    for (let i = 0; i < bytes.length; ++i) module.HEAPU8[buffer + i] = bytes.charCodeAt(i) & 0x7f;
    module.HEAPU8[buffer + bytes.length] = 0;
    return module._SnowKey(buffer, down ? 1 : 0) === 1;
  }

  let startKey = null;   // the key that started the page: its release is not the machine's either
  window.addEventListener('keydown', event => {
    if (event.code === 'F11') {
      event.preventDefault();
      if (!event.repeat) toggleFullscreen();
      return;
    }
    if (event.target === volumeSlider) return;   // its arrows move it; they are not the machine's
    if (!snow.started) {
      if (!module || event.repeat || snow.refused) return;
      event.preventDefault();
      startKey = event.code;
      start();
      return;
    }
    if (event.code === startKey) return;
    if (sendKey(event.code, true)) {
      held.add(event.code);
      event.preventDefault();
    }
  });
  window.addEventListener('keyup', event => {
    if (event.code === startKey) {
      startKey = null;
      return;
    }
    if (held.delete(event.code)) {
      sendKey(event.code, false);
      event.preventDefault();
    }
  });
  // Keys held when the page loses the keyboard would never see their release.
  window.addEventListener('blur', () => {
    for (const code of held) sendKey(code, false);
    held.clear();
  });

  // --- fullscreen ---
  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else stage.requestFullscreen().catch(() => {});
  }
  fullscreenButton.addEventListener('click', () => { toggleFullscreen(); fullscreenButton.blur(); });
  stage.addEventListener('dblclick', toggleFullscreen);

  // For the tests and the figures: the text screen as the machine holds it.
  snow.textScreen = () => (module && snow.started ? module.UTF8ToString(module._SnowTextScreen()) : '');
  snow.virtualSeconds = () => (module && snow.started ? module._SnowVirtualSeconds() : 0);

  status('loading…');
})();
