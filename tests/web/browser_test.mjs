// The show's page in headless Chromium, as a person would use it: it loads
// with no error, starts on a key, shows the setup screen, starts the show on
// key 1, shows scene A with its sound, and ends cleanly on ESC; a second
// visit ends at the menu on ESC. Usage: node browser_test.mjs [SITE_DIR]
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
