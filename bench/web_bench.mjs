// Figures of the web build, measured in headless chromium on a local server:
// the time from load to the title picture, the sizes of what a player
// downloads, the browser's CPU share while idling on the title menu and in a
// room, and the engine's time a frame in the page against the native
// headless run of the same walkthrough. Run: node bench/web_bench.mjs (after
// make web and a native build in build/ci); with --json the figures come as
// one JSON object (what scripts/figures.sh reads).
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import {
  demoGame, launchBrowser, nativeProgram, openPage, readPngRgb, runNative, site, sourceDir, startServer, tempDir,
} from '../tests/browser/harness.mjs';

const gz = (file) => zlib.gzipSync(fs.readFileSync(path.join(site, file)), { level: 9 }).length;
const kb = (n) => `${(n / 1024).toFixed(0)} KB`;

// CPU seconds of all descendants of a process (the browser's processes
// below this one).
function treeCpuSeconds(root) {
  const ticks = Number(execFileSync('getconf', ['CLK_TCK']).toString());
  const stats = new Map();
  for (const pid of fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      const s = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const f = s.slice(s.lastIndexOf(')') + 2).split(' ');
      stats.set(Number(pid), { ppid: Number(f[1]), cpu: Number(f[11]) + Number(f[12]) });
    } catch { /* gone */ }
  }
  let total = 0;
  const inTree = (pid) => { for (let p = pid; p > 1; p = stats.get(p)?.ppid ?? 0) if (p === root) return true; return false; };
  for (const [pid, s] of stats) if (pid !== root && inTree(pid)) total += s.cpu;
  return total / ticks;
}

async function cpuShare(seconds) {
  const pid = process.pid;
  const before = treeCpuSeconds(pid);
  await new Promise((r) => setTimeout(r, seconds * 1000));
  return ((treeCpuSeconds(pid) - before) / seconds) * 100;
}

const dir = tempDir();
runNative(demoGame, null, dir, ['--frames', '300', '--screenshot', path.join(dir, 'title.png')]);
const title = [...readPngRgb(fs.readFileSync(path.join(dir, 'title.png'))).rgb];

const server = await startServer(site, { extra: { 'walk.txt': fs.readFileSync(path.join(sourceDir, 'tests', 'data', 'demo', 'walkthrough.txt')) } });
const browser = await launchBrowser();
const { page } = await openPage(browser);

// Load to title.
const t0 = Date.now();
await page.goto(`${server.url}index.html`);
await page.waitForFunction((want) => {
  const d = document.getElementById('screen').getContext('2d').getImageData(0, 0, 320, 200).data;
  for (let i = 0, j = 0; j < want.length; i += 4, j += 3) {
    if (d[i] !== want[j] || d[i + 1] !== want[j + 1] || d[i + 2] !== want[j + 2]) return false;
  }
  return true;
}, title, { polling: 'raf', timeout: 30000 });
const loadToTitleMs = Date.now() - t0;

await page.waitForTimeout(1000);
const titleCpu = await cpuShare(10);

// Into the first room: Start, skip the intro, let it settle.
const r = await page.evaluate(() => {
  const b = document.getElementById('screen').getBoundingClientRect();
  return { left: b.left, top: b.top, width: b.width, height: b.height };
});
await page.mouse.move(r.left + (150.5 * r.width) / 320, r.top + (62.5 * r.height) / 200);
await page.mouse.down();
await page.waitForTimeout(60);
await page.mouse.up();
await page.waitForTimeout(1500);
await page.keyboard.press('Escape');
await page.waitForTimeout(8000);
const roomCpu = await cpuShare(10);

// The walkthrough replayed: engine time a frame in the page and natively.
const lines = [];
const replay = await browser.newPage();
replay.on('console', (m) => lines.push(m.text()));
await replay.goto(`${server.url}index.html?script=walk.txt`);
await replay.waitForFunction(() => document.documentElement.dataset.pointclick === 'ended', null, { timeout: 240000 });
const m = /replayed (\d+) frames in ([\d.]+) ms/.exec(lines.join('\n'));
const browserUs = (Number(m[2]) * 1000) / Number(m[1]);
fs.copyFileSync(path.join(sourceDir, 'tests', 'data', 'demo', 'walkthrough.txt'), path.join(dir, 'walk.txt'));
const n0 = process.hrtime.bigint();
runNative(demoGame, 'walk.txt', dir);
const nativeUs = Number(process.hrtime.bigint() - n0) / 1000 / Number(m[1]);

await browser.close();
await server.close();

const engine = ['pointclick.js', 'pointclick.wasm', 'index.html', 'page.js', 'page.css'];
if (process.argv.includes('--json')) {
  console.log(JSON.stringify({
    loadToTitleMs, titleCpuPercent: titleCpu, roomCpuPercent: roomCpu, frames: Number(m[1]),
    pagePassUs: browserUs, nativePassUs: nativeUs,
  }));
  process.exit(0);
}
console.log(`load to title picture (local server): ${loadToTitleMs} ms`);
console.log(`engine + page, gzip -9: ${kb(engine.reduce((n, f) => n + gz(f), 0))} ` +
  `(wasm ${kb(gz('pointclick.wasm'))}, js ${kb(gz('pointclick.js'))})`);
console.log(`packed demo: ${kb(fs.statSync(path.join(site, 'game.pack')).size)}, gzip -9 ${kb(gz('game.pack'))}`);
console.log(`CPU share of one core, idling on the title menu: ${titleCpu.toFixed(1)} %`);
console.log(`CPU share of one core, idling in the first room: ${roomCpu.toFixed(1)} %`);
console.log(`one main-loop pass (walkthrough, ${m[1]} frames): page ${browserUs.toFixed(1)} us, ` +
  `native headless ${nativeUs.toFixed(1)} us (${(browserUs / nativeUs).toFixed(2)} x; native ${nativeProgram})`);
