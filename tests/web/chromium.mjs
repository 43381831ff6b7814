// Headless Chromium for the page's test and figures: Debian's chromium on
// PATH, or the one CHROMIUM names; a fresh profile each time; no network of
// its own; the sandbox off only for root, which it refuses to run as otherwise.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch { /* the next name */ }
  }
  throw new Error('no chromium on PATH (apt-get install chromium, or set CHROMIUM)');
}

export async function launchChromium() {
  const profile = mkdtempSync(join(tmpdir(), 'snow-chromium-'));
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`,
    '--autoplay-policy=no-user-gesture-required', '--window-size=1024,900',
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args, defaultViewport: null });
  const close = async () => {
    await browser.close();
    rmSync(profile, { recursive: true, force: true });
  };
  return { browser, close };
}

// Opens the page and records what would be a fault: a console error, an
// uncaught exception, a request that failed.
export async function openPage(browser, url, faults) {
  const page = await browser.newPage();
  page.on('console', message => {
    if (message.type() === 'error') faults.push(`console: ${message.text()} (${message.location()?.url || 'the page'})`);
  });
  page.on('pageerror', error => faults.push('page error: ' + error.message));
  page.on('requestfailed', request => faults.push('request failed: ' + request.url()));
  page.on('response', response => { if (response.status() >= 400) faults.push(`HTTP ${response.status()}: ${response.url()}`); });
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => document.getElementById('status').textContent === '', { timeout: 30000 });
  return page;
}
