// What the browser tests share: a static server for the web build on
// 127.0.0.1 that also takes a replay's results, headless chromium driven by
// Playwright, the native program for the comparison runs, a PNG reader and
// the report of a picture comparison.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const sourceDir = path.resolve(here, '..', '..');
export const webBuild = process.env.POINTCLICK_WEB_BUILD || path.join(sourceDir, 'build', 'web');
export const site = path.join(webBuild, 'site');
export const demoGame = path.join(webBuild, 'demo-game');
export const nativeProgram = process.env.POINTCLICK_BINARY || path.join(sourceDir, 'build', 'ci', 'pointclick');

// How long a cut download's connection stays open after its last byte: a
// browser drops what it has not yet handed to the page when the connection
// breaks, and the page should have read all that came.
const cutDelayMs = 500;

const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm' };

// Serves `root`, with `extra` files (name -> bytes) beside it and `missing`
// names answered 404; PUT results/NAME lands in `results`. A file named in
// `interrupted` (name -> { after, then, sized }) breaks off after `after`
// bytes: `then: 'stall'` sends nothing more and holds the connection open,
// `then: 'cut'` closes it; `sized: false` leaves out its Content-Length. The
// caller may change `interrupted` while the server runs: a name taken out is
// served whole from then on.
export async function startServer(root, { extra = {}, missing = [], interrupted = {} } = {}) {
  const results = new Map();
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '');
    if (req.method === 'PUT' && name.startsWith('results/')) {
      const parts = [];
      req.on('data', (d) => parts.push(d));
      req.on('end', () => {
        results.set(name.slice('results/'.length), Buffer.concat(parts));
        res.end();
      });
      return;
    }
    let body = null;
    if (missing.includes(name)) body = null;
    else if (name in extra) body = Buffer.from(extra[name]);
    else if (!name.includes('..') && fs.existsSync(path.join(root, name)) && fs.statSync(path.join(root, name)).isFile()) {
      body = fs.readFileSync(path.join(root, name));
    }
    if (body === null) {
      res.writeHead(404, 'Not Found');
      res.end();
      return;
    }
    const headers = { 'Content-Type': types[path.extname(name)] || 'application/octet-stream', 'Content-Length': body.length };
    const fault = interrupted[name];
    if (!fault) {
      res.writeHead(200, headers);
      res.end(body);
      return;
    }
    if (fault.sized === false) delete headers['Content-Length'];
    res.writeHead(200, headers);
    res.write(body.subarray(0, fault.after), () => {
      if (fault.then === 'cut') setTimeout(() => res.destroy(), cutDelayMs);
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const close = () => new Promise((r) => {
    server.close(r);
    server.closeAllConnections();  // a stalled download holds its connection open
  });
  return { url: `http://127.0.0.1:${server.address().port}/`, results, close };
}

// Chromium from Debian, started so that it reaches nothing but the local server.
export async function launchBrowser() {
  return chromium.launch({
    executablePath: process.env.POINTCLICK_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
}

// A page whose console errors and uncaught exceptions are collected.
export async function openPage(browser) {
  const page = await browser.newPage({ viewport: { width: 1000, height: 700 } });
  const problems = [];
  page.on('console', (m) => { if (m.type() === 'error') problems.push(m.text()); });
  page.on('pageerror', (e) => problems.push(String(e)));
  return { page, problems };
}

// The run's end: "ended" or "failed" on the page's root element.
export async function waitForEnd(page, timeout) {
  await page.waitForFunction(() => ['ended', 'failed'].includes(document.documentElement.dataset.pointclick), null,
    { timeout, polling: 200 });
  return page.evaluate(() => ({ state: document.documentElement.dataset.pointclick, status: window.pointclickStatus,
    message: document.getElementById('message').textContent }));
}

export function tempDir() {
  return fs.mkdtempSync(path.join(os.tmpdir(), 'pointclick-browser-'));
}

// Plays `scriptFile` headless with the native program in `dir`.
export function runNative(game, scriptFile, dir, extraArgs = []) {
  execFileSync(nativeProgram, [game, '--headless', ...(scriptFile ? ['--input', scriptFile] : []), ...extraArgs],
    { cwd: dir, stdio: 'pipe' });
}

// The pixels of an 8-bit RGB or RGBA PNG as RGB bytes.
export function readPngRgb(bytes) {
  let pos = 8;
  let width = 0, height = 0, channels = 0;
  const data = [];
  while (pos < bytes.length) {
    const length = bytes.readUInt32BE(pos);
    const type = bytes.toString('latin1', pos + 4, pos + 8);
    const chunk = bytes.subarray(pos + 8, pos + 8 + length);
    if (type === 'IHDR') {
      width = chunk.readUInt32BE(0);
      height = chunk.readUInt32BE(4);
      if (chunk[8] !== 8 || chunk[12] !== 0) throw new Error('only 8-bit PNGs without interlacing');
      channels = { 2: 3, 6: 4 }[chunk[9]];
      if (!channels) throw new Error(`PNG colour type ${chunk[9]}`);
    } else if (type === 'IDAT') {
      data.push(chunk);
    }
    pos += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const out = Buffer.alloc(width * height * 3);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? line[i - channels] : 0;
      const b = previous[i];
      const c = i >= channels ? previous[i - channels] : 0;
      const p = a + b - c;
      const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predictor = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      line[i] = (line[i] + predictor) & 255;
    }
    for (let x = 0; x < width; x++) {
      for (let k = 0; k < 3; k++) out[(y * width + x) * 3 + k] = line[x * channels + k];
    }
    previous = line;
  }
  return { width, height, rgb: out };
}

// What differs between two RGB pictures `width` pixels wide, in the words
// of the native tests' report: "N pixels differ, the first at (x, y): R G B
// != R G B" (got, then wanted); '' when they agree.
export function pictureMismatch(got, want, width = 320) {
  if (got.length !== want.length) return `${got.length / 3} pixels where ${want.length / 3} are wanted`;
  let differing = 0;
  let first = '';
  for (let i = 0; i < want.length; i += 3) {
    if (got[i] === want[i] && got[i + 1] === want[i + 1] && got[i + 2] === want[i + 2]) continue;
    if (differing++ === 0) {
      const p = i / 3;
      first = `(${p % width}, ${Math.floor(p / width)}): ${got[i]} ${got[i + 1]} ${got[i + 2]} != ` +
        `${want[i]} ${want[i + 1]} ${want[i + 2]}`;
    }
  }
  if (differing === 0) return '';
  return differing === 1 ? `1 pixel differs, at ${first}` : `${differing} pixels differ, the first at ${first}`;
}

// The canvas's 320 x 200 pixels as RGB bytes (the engine's picture, which
// the canvas may show grown for sharp-bilinear scaling).
export async function canvasRgb(page) {
  const rgba = await page.evaluate(() => {
    const c = document.getElementById('screen');
    return Array.from((c.pointclickFrame || c).getContext('2d').getImageData(0, 0, 320, 200).data);
  });
  const out = Buffer.alloc(320 * 200 * 3);
  for (let i = 0, j = 0; i < rgba.length; i += 4, j += 3) {
    out[j] = rgba[i];
    out[j + 1] = rgba[i + 1];
    out[j + 2] = rgba[i + 2];
  }
  return out;
}

// A point of the 320 x 200 screen in page coordinates.
export async function screenPoint(page, x, y) {
  const r = await page.evaluate(() => {
    const b = document.getElementById('screen').getBoundingClientRect();
    return { left: b.left, top: b.top, width: b.width, height: b.height };
  });
  return { x: r.left + ((x + 0.5) * r.width) / 320, y: r.top + ((y + 0.5) * r.height) / 200 };
}

// A click of the mouse at a point of the screen, held for 60 ms.
export async function clickScreen(page, x, y, button = 'left') {
  const p = await screenPoint(page, x, y);
  await page.mouse.move(p.x, p.y);
  await page.mouse.down({ button });
  await page.waitForTimeout(60);
  await page.mouse.up({ button });
}

// The rows of the sentence line, and a wait until the canvas shows there
// what `want` (a whole 320 x 200 RGB picture) shows: true, or false after `ms`.
const kSentenceRows = [140, 156];
export const sentenceLine = (rgb) => rgb.subarray(kSentenceRows[0] * 320 * 3, kSentenceRows[1] * 320 * 3);
export async function waitForSentence(page, want, ms) {
  const end = Date.now() + ms;
  for (;;) {
    if (sentenceLine(await canvasRgb(page)).equals(sentenceLine(want))) return true;
    if (Date.now() > end) return false;
    await page.waitForTimeout(100);
  }
}

// The demo played in real time from the page's loading to its first room:
// the logo skipped by a click, Start, the intro skipped by Esc; true once the
// sentence line shows what `room` (the native run's picture there) shows.
export async function playToFirstRoom(page, room) {
  await page.waitForFunction(() => document.getElementById('loading').hidden, null, { timeout: 30000 });
  await page.waitForTimeout(500);
  await clickScreen(page, 160, 50);
  await page.waitForTimeout(1500);
  await clickScreen(page, 150, 62);
  await page.waitForTimeout(1500);
  await page.keyboard.press('Escape');
  return waitForSentence(page, room, 30000);
}
