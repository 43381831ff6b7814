// The show's page in headless Chromium, as a person would use it: it loads
// with no error, starts on a key, shows the setup screen, starts the show on
// key 1, shows scene A with its sound, which the mute button silences and the
// volume slider scales, and ends cleanly on ESC; a second visit ends at the
// menu on ESC and plays again. Usage: node browser_test.mjs [SITE_DIR]
// (default: the repository's build-web/, made by scripts/web).
import { cpSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchChromium, openPage } from './chromium.mjs';
import { serve } from './serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const site = resolve(process.argv[2] || join(here, '..', '..', 'build-web'));

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) ++failures;
}

const sleep = ms => new Promise(done => setTimeout(done, ms));
const snow = (page, expression) => page.evaluate(expression);
const shown = (page, selector) => page.evaluate(wanted => {
  const element = document.querySelector(wanted);
  return element !== null && !element.hidden && element.offsetParent !== null;
}, selector);

// The worklet's figures once it has reported three times more: the last
// report covers a quarter of a second played wholly after what the page has
// just asked of it, which reaches the worklet within the report before.
async function settledSound(page) {
  for (let i = 0; i < 3; ++i) {
    const played = (await snow(page, () => window.snow.audio)).played;
    await page.waitForFunction(since => window.snow.audio.played > since, { timeout: 5000 }, played).catch(() => {});
  }
  return snow(page, () => ({ ...window.snow.audio }));
}

// The canvas's pixels where the picture is, with a test per pixel: the share that passes.
function canvasShare(page, test) {
  return page.evaluate(testSource => {
    const passes = eval(testSource);
    const canvas = document.getElementById('screen');
    const { data, width, height } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    let inside = 0, passed = 0;
    for (let y = 0; y < height; y += 2) {
      for (let x = 0; x < width; x += 2) {
        const at = (y * width + x) * 4;
        const r = data[at], g = data[at + 1], b = data[at + 2];
        ++inside;
        if (passes(r, g, b)) ++passed;
      }
    }
    return inside ? passed / inside : 0;
  }, test.toString());
}

const server = await serve(site);
const { browser, close } = await launchChromium();
try {
  // --- the show, from the start overlay into scene A, then ESC ---
  const faults = [];
  const page = await openPage(browser, server.url, faults);
  check(await page.$eval('#overlay', o => !o.hidden && o.textContent.includes('click or press a key to start')),
        'the start overlay asks for a click or a key');
  check(!(await snow(page, () => window.snow.started)), 'nothing runs before the gesture');
  check(!(await shown(page, '#sound')) && !(await shown(page, '#again')), 'no sound controls and no play again before it');
  await page.keyboard.press('Space');
  check(await snow(page, () => window.snow.started && document.getElementById('overlay').hidden), 'a key starts the page');

  await page.waitForFunction(() => window.snow.textScreen().includes('AuToDeteCt'), { timeout: 20000 }).catch(() => {});
  check((await snow(page, () => window.snow.textScreen())).includes('1 -AuToDeteCt'), 'the machine shows the setup menu');
  await sleep(500);
  // The menu's light grey text (the VGA's colour 7) on the canvas.
  const menuText = await canvasShare(page, (r, g, b) => Math.abs(r - 170) < 30 && Math.abs(g - 170) < 30 && Math.abs(b - 170) < 30);
  check(menuText > 0.002, `the setup screen's text is on the canvas (${(menuText * 100).toFixed(2)} % light grey)`);
  check((await snow(page, () => window.snow.consoleText())).includes('InPut bY hAnD'), 'the console text is under the canvas');

  // A hidden tab gets no animation frames: the machine waits, and nothing piles up.
  const beforeHiding = await snow(page, () => window.snow.virtualSeconds());
  const other = await browser.newPage();
  await other.bringToFront();
  await sleep(3000);
  const hidden = await snow(page, () => document.visibilityState === 'hidden');
  const whileHidden = (await snow(page, () => window.snow.virtualSeconds())) - beforeHiding;
  await page.bringToFront();
  await other.close();
  await sleep(1000);
  const afterShowing = (await snow(page, () => window.snow.virtualSeconds())) - beforeHiding - whileHidden;
  check(hidden && whileHidden < 0.5 && afterShowing > 0.5,
        `a hidden tab pauses the machine (${whileHidden.toFixed(2)} s of its time in 3 s hidden, ` +
        `${afterShowing.toFixed(2)} s in 1 s shown again)`);

  await page.keyboard.press('Digit1');
  const keyOne = Date.now();
  await page.waitForFunction(() => window.snow.videoMode === 0x13, { timeout: 20000 }).catch(() => {});
  check(await snow(page, () => window.snow.videoMode === 0x13), 'key 1 starts the show: the screen goes to mode 13h');
  await sleep(Math.max(0, 10000 - (Date.now() - keyOne)));
  // Scene A: snowflakes on a deep blue (0, 0, 81), pale grey and cream flakes.
  const navy = await canvasShare(page, (r, g, b) => r < 16 && g < 16 && Math.abs(b - 81) < 16);
  const pale = await canvasShare(page, (r, g, b) => r > 120 && Math.abs(r - g) < 12 && b > 120);
  check(navy > 0.15 && pale > 0.005,
        `scene A's colours are on the canvas 10 s after key 1 (${(navy * 100).toFixed(1)} % blue, ${(pale * 100).toFixed(1)} % flakes)`);
  const sound = await snow(page, () => window.snow.audio);
  check(sound.loud > 22050, `the audio worklet played sound that is not silence (${sound.loud} of ${sound.played} frames)`);
  check(await shown(page, '#sound') && !(await shown(page, '#again')),
        'the mute button and the volume slider are there while the show runs, play again is not');

  // Mute silences what the worklet plays, not the machine; unmuted, it comes back whole.
  await page.click('#mute');
  const muted = await settledSound(page);
  const mutedLater = await settledSound(page);
  check(muted.inputPeak > 1000 && mutedLater.outputPeak === 0 && mutedLater.loud === muted.loud &&
        (await page.$eval('#level', l => l.textContent)) === 'muted',
        `mute silences the worklet's output (${muted.inputPeak} in, ${mutedLater.outputPeak} out)`);
  await page.click('#mute');
  const unmuted = await settledSound(page);
  check(unmuted.loud > mutedLater.loud && unmuted.outputPeak === unmuted.inputPeak && unmuted.inputPeak > 0,
        `unmuted, it plays at full level again (${unmuted.outputPeak} of ${unmuted.inputPeak})`);
  // The slider, by its keys: four steps of 3 dB down.
  await page.focus('#volume');
  for (let i = 0; i < 4; ++i) await page.keyboard.press('ArrowLeft');
  const quieter = await settledSound(page);
  const ratio = quieter.outputPeak / quieter.inputPeak;
  check(Math.abs(ratio - Math.pow(10, -12 / 20)) < 0.01 && (await page.$eval('#level', l => l.textContent)) === '-12 dB',
        `the volume slider at -12 dB scales the worklet's output to ${ratio.toFixed(3)} of the sound`);
  await page.$eval('#volume', slider => slider.blur());

  // ESC during scene A skips the rest once the scene is over; the credit line follows.
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => window.snow.exitCode !== null, { timeout: 60000 }).catch(() => {});
  check(await snow(page, () => window.snow.exitCode === 0), 'ESC in scene A ends the program with code 0');
  check((await snow(page, () => window.snow.consoleText())).includes('SNOW - a New Year'), 'the credit line is under the canvas');
  check(faults.length === 0, 'no console error, page error or failed request' + (faults.length ? ': ' + faults.join('; ') : ''));
  await page.close();

  // --- ESC at the menu ---
  const menuFaults = [];
  const menuPage = await openPage(browser, server.url, menuFaults);
  await menuPage.click('#overlay');
  await menuPage.waitForFunction(() => window.snow.textScreen().includes('AuToDeteCt'), { timeout: 20000 }).catch(() => {});
  await menuPage.keyboard.press('Escape');
  await menuPage.waitForFunction(() => window.snow.exitCode !== null, { timeout: 20000 }).catch(() => {});
  check(await snow(menuPage, () => window.snow.exitCode === 0), 'ESC at the menu ends the program with code 0');
  check((await menuPage.$eval('#status', s => s.textContent)) === 'the show has ended', 'and the page says the show has ended');
  check(await shown(menuPage, '#again'), 'the page offers to play again');

  // Play again: a fresh machine from its start, with its sound.
  await menuPage.click('#again');
  await menuPage.waitForFunction(() => window.snow.runs === 2 && window.snow.textScreen().includes('AuToDeteCt'),
                                 { timeout: 20000 }).catch(() => {});
  const again = await snow(menuPage, () => ({ runs: window.snow.runs, exitCode: window.snow.exitCode,
                                               console: window.snow.consoleText(), status: document.getElementById('status').textContent }));
  check(again.runs === 2 && again.exitCode === null && again.console.split('InPut bY hAnD').length === 2 && again.status === '' &&
        !(await shown(menuPage, '#again')),
        'play again starts the program afresh: the setup menu once more, the old text and status gone');
  await menuPage.keyboard.press('Digit1');
  await menuPage.waitForFunction(() => window.snow.videoMode === 0x13, { timeout: 20000 }).catch(() => {});
  await sleep(3000);
  const againSound = await snow(menuPage, () => window.snow.audio);
  check(await snow(menuPage, () => window.snow.videoMode === 0x13) && againSound.loud > 22050,
        `and key 1 starts the show again, with its sound (${againSound.loud} frames not silence)`);
  check(menuFaults.length === 0, 'no error there either' + (menuFaults.length ? ': ' + menuFaults.join('; ') : ''));
  await menuPage.close();

  // --- URL parameters: a Pro card, whose rate the machine resamples, typing 1 itself ---
  const proFaults = [];
  const proPage = await openPage(browser, server.url + '?card=sbpro&no-ems&keys=1', proFaults);
  await proPage.click('#overlay');
  await proPage.waitForFunction(() => window.snow.videoMode === 0x13, { timeout: 30000 }).catch(() => {});
  await sleep(3000);
  const proSound = await snow(proPage, () => window.snow.audio);
  check(proSound.loud > 22050, `?card=sbpro&no-ems&keys=1 plays the show with sound (${proSound.loud} frames not silence)`);
  check(proFaults.length === 0, 'and no error' + (proFaults.length ? ': ' + proFaults.join('; ') : ''));
  await proPage.close();

  // --- a site without the music module: the program says so and ends ---
  const bare = mkdtempSync(join(tmpdir(), 'snow-site-'));
  cpSync(site, bare, { recursive: true });
  rmSync(join(bare, 'music'), { recursive: true, force: true });
  const bareServer = await serve(bare);
  const bareFaults = [];
  const barePage = await openPage(browser, bareServer.url, bareFaults);
  await barePage.click('#overlay');
  await barePage.waitForFunction(() => window.snow.textScreen().includes('AuToDeteCt'), { timeout: 20000 }).catch(() => {});
  await barePage.keyboard.press('Digit1');
  await barePage.waitForFunction(() => window.snow.exitCode !== null, { timeout: 20000 }).catch(() => {});
  check((await snow(barePage, () => window.snow.consoleText())).includes('File does not exist. PROGRAM HALTED.') &&
        (await snow(barePage, () => window.snow.exitCode)) === 1,
        'without the module the program says the file does not exist and ends with code 1');
  const missing = bareFaults.filter(fault => !fault.includes('music/kelm_m12.s3m'));
  check(missing.length === 0, 'and nothing fails but the module\'s request' + (missing.length ? ': ' + missing.join('; ') : ''));
  await barePage.close();
  bareServer.close();
  rmSync(bare, { recursive: true, force: true });

  // --- a bad URL parameter is refused on the page, before it offers to start ---
  const badPage = await browser.newPage();
  await badPage.goto(server.url + '?card=sb99', { waitUntil: 'load' });
  await badPage.waitForFunction(() => window.snow.refused !== null, { timeout: 30000 }).catch(() => {});
  const refusal = await badPage.$eval('#status', s => s.textContent);
  check(refusal.includes("bad value 'sb99' for --card"), `a bad option is refused with a message (${refusal})`);
  await badPage.keyboard.press('Space');
  check(!(await snow(badPage, () => window.snow.started)), 'and the page does not start');
  await badPage.close();
} finally {
  await close();
  server.close();
}
console.log(failures ? `browser test: ${failures} check(s) failed` : 'browser test: every check passed');
process.exit(failures ? 1 : 0);
