// Figures of the page in headless Chromium over one whole show: frame
// pacing (animation frames that came late) over 30 s from the start of
// scene A, CPU time as a share of one core during 10 s of scene A (per
// process kind and per thread of the renderer, from /proc; the main thread's
// split from a 5 s sampling profile), and screenshots of each
// phase. Usage: node page_figures.mjs SITE_DIR SHOT_DIR [SECONDS_OF_SHOW]
// Environment: VIEWPORT=WIDTHxHEIGHT (default 1024x860); CPU_ONLY=1 stops
// after scene A's CPU sample and its screenshot (with the canvas's size); PAGE_QUERY=mute (say) opens
// the page with those URL options.
import { readFileSync, readdirSync, mkdirSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { launchChromium, openPage } from './chromium.mjs';
import { serve } from './serve.mjs';

const site = resolve(process.argv[2]);
const shots = resolve(process.argv[3]);
const showSeconds = Number(process.argv[4] || 165);
mkdirSync(shots, { recursive: true });
const sleep = ms => new Promise(done => setTimeout(done, ms));
const tick = 100;   // USER_HZ on Linux
const [viewWidth, viewHeight] = (process.env.VIEWPORT || '1024x860').split('x').map(Number);
const cpuOnly = process.env.CPU_ONLY === '1';

// pid -> { parent, kind, ticks, threads: { name: ticks } } for every process.
function processes() {
  const all = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const cmdline = readFileSync(`/proc/${entry}/cmdline`, 'utf8');
      const type = /--type=([a-z-]+)/.exec(cmdline);
      const threads = {};
      for (const task of readdirSync(`/proc/${entry}/task`)) {
        const taskStat = readFileSync(`/proc/${entry}/task/${task}/stat`, 'utf8');
        const name = taskStat.slice(taskStat.indexOf('(') + 1, taskStat.lastIndexOf(')'));
        const f = taskStat.slice(taskStat.lastIndexOf(')') + 2).split(' ');
        threads[name] = (threads[name] || 0) + Number(f[11]) + Number(f[12]);
      }
      all.set(Number(entry), {
        parent: Number(fields[1]), kind: type ? type[1] : 'browser',
        ticks: Number(fields[11]) + Number(fields[12]), threads,
      });
    } catch { /* gone meanwhile */ }
  }
  return all;
}

function descendants(all, root) {
  const mine = new Set([root]);
  for (let grew = true; grew;) {
    grew = false;
    for (const [pid, p] of all) if (!mine.has(pid) && mine.has(p.parent)) { mine.add(pid); grew = true; }
  }
  return mine;
}

// Ticks per process kind and per renderer thread of Chromium's processes.
function sample(root) {
  const all = processes();
  const kinds = {}, threads = {};
  for (const pid of descendants(all, root)) {
    const p = all.get(pid);
    kinds[p.kind] = (kinds[p.kind] || 0) + p.ticks;
    if (p.kind === 'renderer') for (const [name, t] of Object.entries(p.threads)) threads[name] = (threads[name] || 0) + t;
  }
  return { at: Date.now(), kinds, threads };
}

function share(before, after, key) {
  const seconds = (after.at - before.at) / 1000;
  const out = {};
  for (const name of Object.keys(after[key])) {
    const used = (after[key][name] - (before[key][name] || 0)) / tick;
    if (used > 0) out[name] = +(100 * used / seconds).toFixed(1);
  }
  return out;
}

// Where the page's main thread spends its time, from a sampling profile:
// the machine (its WebAssembly, less the rendering of frames), the picture
// (rendering frames, the canvas), the rest of the page's script, the
// browser's own work, and idle.
async function profileMainThread(page, ms) {
  const cdp = await page.createCDPSession();
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 500 });
  await cdp.send('Profiler.start');
  await sleep(ms);
  const { profile } = await cdp.send('Profiler.stop');
  await cdp.detach();
  const nodes = new Map(profile.nodes.map(node => [node.id, node.callFrame]));
  const picture = /RenderGraphics|RenderText|SnowPresent|drawImage|putImageData|getContext|ImageData|^draw$|^present$/;
  const share = { machine: 0, picture: 0, script: 0, browser: 0, idle: 0 };
  let total = 0;
  profile.samples.forEach((id, i) => {
    const frame = nodes.get(id), name = frame.functionName, delta = profile.timeDeltas[i];
    total += delta;
    if (name === '(idle)') share.idle += delta;
    else if (name === '(program)' || name === '(garbage collector)') share.browser += delta;
    else if (picture.test(name)) share.picture += delta;
    else if (frame.url.startsWith('wasm://') || frame.url.endsWith('.wasm')) share.machine += delta;
    else share.script += delta;
  });
  for (const key of Object.keys(share)) share[key] = +(100 * share[key] / total).toFixed(1);
  return share;
}

// The canvas's size on the page, in CSS pixels.
function canvasSize(page) {
  return page.evaluate(() => {
    const box = document.getElementById('screen').getBoundingClientRect();
    return `${Math.round(box.width)}x${Math.round(box.height)}`;
  });
}

// From a second after scene A's CPU sample to the end of the show: the main
// thread's profile, the pacing, the screenshots of the later phases, the sound.
async function theRestOfTheShow(page, at, { sceneA, framesBefore, overrunsBefore, cpu }) {
  await at(sceneA + 13);
  const mainThread = await profileMainThread(page, 5000);
  await at(sceneA + 30);
  const pacing = await page.evaluate(from => {
    const intervals = window.snow.intervals.slice(from);
    const sorted = [...intervals].sort((a, b) => a - b);
    const median = sorted[Math.floor(sorted.length / 2)];
    const total = intervals.reduce((a, b) => a + b, 0);
    // A frame is dropped when its interval holds one or more refreshes more than the usual one.
    const dropped = intervals.reduce((n, i) => n + Math.max(0, Math.round(i / median) - 1), 0);
    return { frames: intervals.length, seconds: +(total / 1000).toFixed(1), median: +median.toFixed(2),
             longest: +sorted[sorted.length - 1].toFixed(1), dropped };
  }, framesBefore);
  const overruns = (await page.evaluate(() => window.snow.overrunSlices)) - overrunsBefore;
  await at(45);
  await page.screenshot({ path: join(shots, '3-scene-b.png') });
  await at(110);
  await page.screenshot({ path: join(shots, '4-scene-c.png') });
  await at(140);
  await page.screenshot({ path: join(shots, '5-scene-c-snow.png') });
  await page.waitForFunction(() => window.snow.exitCode !== null, { timeout: (showSeconds + 30) * 1000 });
  await sleep(500);
  await page.screenshot({ path: join(shots, '6-end.png') });
  const audio = await page.evaluate(() => window.snow.audio);
  const consoleTail = (await page.evaluate(() => window.snow.consoleText())).trim().split('\n').slice(-2);
  return {
    sceneAStartsAfterKey1: +sceneA.toFixed(2),
    pacingOver30sFromSceneA: pacing,
    machineSlicesCutShort: overruns,
    cpuPercentOfOneCoreSceneA10s: cpu,
    mainThreadProfileSceneA5sPercentOfSamples: mainThread,
    audio, consoleTail,
  };
}

const server = await serve(site);
const { browser, close } = await launchChromium();
try {
  const faults = [];
  const page = await openPage(browser, server.url + (process.env.PAGE_QUERY ? '?' + process.env.PAGE_QUERY : ''), faults);
  await page.setViewport({ width: viewWidth, height: viewHeight });
  await page.keyboard.press('Space');
  await page.waitForFunction(() => window.snow.textScreen().includes('AuToDeteCt'), { timeout: 20000 });
  await sleep(1500);
  await page.screenshot({ path: join(shots, '1-menu.png') });
  await page.keyboard.press('Digit1');
  const keyOne = Date.now();
  const at = seconds => sleep(Math.max(0, keyOne + seconds * 1000 - Date.now()));
  await page.waitForFunction(() => window.snow.videoMode === 0x13, { timeout: 20000 });
  const sceneA = (Date.now() - keyOne) / 1000;
  const framesBefore = await page.evaluate(() => window.snow.intervals.length);
  const overrunsBefore = await page.evaluate(() => window.snow.overrunSlices);
  await at(sceneA + 2);
  const cpuBefore = sample(browser.process().pid);
  await at(sceneA + 12);
  const cpuAfter = sample(browser.process().pid);
  const cpu = { byProcessKind: share(cpuBefore, cpuAfter, 'kinds'), rendererThreads: share(cpuBefore, cpuAfter, 'threads') };
  await page.screenshot({ path: join(shots, '2-scene-a.png') });
  const figures = cpuOnly
    ? { viewport: `${viewWidth}x${viewHeight}`, canvasSize: await canvasSize(page), cpuPercentOfOneCoreSceneA10s: cpu }
    : await theRestOfTheShow(page, at, { sceneA, framesBefore, overrunsBefore, cpu });
  console.log(JSON.stringify({ ...figures, faults }, null, 2));
} finally {
  await close();
  server.close();
}
