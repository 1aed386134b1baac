// The player's options in the page. Each one given by the address (?KEY=VALUE)
// or by the published game (export-web --option, the page's options.json)
// changes what it should, the address winning over the published default: a
// replay's state dumps are the program's with the same flags. Played in real
// time, the intro skip takes a click on the logo to the menu (and, turned
// off, leaves the logo standing), Space held lays the hotspot hint over the
// picture and F1 the walk areas, and a change made on the Options page lasts
// across a reload of the page.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import {
  canvasRgb, demoGame, launchBrowser, nativeProgram, openPage, pictureMismatch, readPngRgb, runNative, site,
  startServer, tempDir, waitForEnd,
} from './harness.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

// A click on the logo, then the title menu's Start, the intro skipped, Look at
// the crate: the Ego's line, and a click on the crate while it shows.
const lineScript = ['wait 30', 'click 160 50', 'wait 30', 'state intro.json', 'wait 1900', 'click 150 62',
  'wait 200', 'key esc', 'wait 600', 'key l', 'click 250 110', 'wait 250', 'state line.json', 'click 250 110',
  'wait 10', 'state after.json', ''].join('\n');
const dumps = ['intro.json', 'line.json', 'after.json'];

// The program's state dumps of the script, run headless with `flags`.
function nativeDumps(flags) {
  const dir = tempDir();
  fs.writeFileSync(path.join(dir, 'line.txt'), lineScript);
  runNative(demoGame, 'line.txt', dir, flags);
  return Object.fromEntries(dumps.map((name) => [name, fs.readFileSync(path.join(dir, name), 'utf8')]));
}

test('the options of a replay come from the address over the published defaults', async (t) => {
  const published = path.join(tempDir(), 'published');
  execFileSync(nativeProgram, ['export-web', '--web-build', site, '--option', 'text-speed=2',
    '--option', 'skip-lines=on', demoGame, published], { stdio: 'pipe' });
  const plain = JSON.parse(nativeDumps([])['line.json']).engine.speechDuration;
  const cases = [
    { name: '?text-speed=2: a line shows twice as long', query: 'text-speed=2', flags: ['--text-speed', '2'],
      speed: 2 },
    { name: '?skip-lines: a click ends the line', query: 'skip-lines', flags: ['--skip-lines'], skips: true },
    { name: '?skip-intro=1: a click on the logo goes to the menu at once', query: 'skip-intro=1',
      flags: ['--skip-intro'], menuAtOnce: true },
    { name: 'export-web --option: the published defaults', root: published, query: '',
      flags: ['--text-speed', '2', '--skip-lines'], speed: 2, skips: true },
    { name: 'the address beats a published default, the others stay', root: published, query: 'text-speed=1',
      flags: ['--skip-lines'], skips: true },
    { name: 'a bad option is one warning naming it, the others apply', query: 'text-speed=9&skip-lines',
      flags: ['--skip-lines'], skips: true, warning: 'warning: --option text-speed=9: "text-speed" expects' },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      const native = nativeDumps(c.flags);
      const line = JSON.parse(native['line.json']).engine;
      assert.equal(line.speechDuration, plain * (c.speed || 1), 'the program: the line\'s time');
      assert.equal(JSON.parse(native['after.json']).engine.speechShowing, c.skips ? 0 : -1,
        'the program: the click ends the line or not');
      assert.equal(JSON.parse(native['intro.json']).frame > 0, Boolean(c.menuAtOnce),
        'the program: the menu has presented frames, or the logo stands');

      const server = await startServer(c.root || site, { extra: { 'line.txt': lineScript } });
      const { page, problems } = await openPage(browser);
      const warnings = [];
      page.on('console', (m) => { if (m.type() === 'warning') warnings.push(m.text()); });
      try {
        await page.goto(`${server.url}index.html?script=line.txt${c.query ? `&${c.query}` : ''}`);
        const end = await waitForEnd(page, 120000);
        assert.equal(end.state, 'ended', end.message);
        for (const name of dumps) {
          assert.equal(server.results.get(name)?.toString(), native[name], `${name}: the page's and the program's`);
        }
        const told = warnings.filter((w) => w.startsWith('warning:'));
        assert.deepEqual(told.map((w) => w.slice(0, c.warning?.length)), c.warning ? [c.warning] : [],
          'the warnings');
        assert.deepEqual(problems, []);
      } finally {
        await page.close();
        await server.close();
      }
    });
  }
});

// --- Played in real time ---

async function screenPoint(page, x, y) {
  const r = await page.evaluate(() => {
    const b = document.getElementById('screen').getBoundingClientRect();
    return { left: b.left, top: b.top, width: b.width, height: b.height };
  });
  return { x: r.left + ((x + 0.5) * r.width) / 320, y: r.top + ((y + 0.5) * r.height) / 200 };
}

async function click(page, x, y) {
  const p = await screenPoint(page, x, y);
  await page.mouse.move(p.x, p.y);
  await page.mouse.down();
  await page.waitForTimeout(60);
  await page.mouse.up();
}

// Polls `what` until it is true or `ms` have passed; its last answer.
async function waitFor(page, what, ms) {
  const end = Date.now() + ms;
  for (;;) {
    const now = await what();
    if (now || Date.now() >= end) return now;
    await page.waitForTimeout(100);
  }
}

// How many pixels of the canvas have the colour [r, g, b] (counted in the page).
async function pixelsOf(page, colour) {
  return page.evaluate(([r, g, b]) => {
    const data = document.getElementById('screen').getContext('2d').getImageData(0, 0, 320, 200).data;
    let n = 0;
    for (let i = 0; i < data.length; i += 4) if (data[i] === r && data[i + 1] === g && data[i + 2] === b) n++;
    return n;
  }, colour);
}

// The program's pictures: the logo at full colour, and the title menu with
// the pointer where a click on the logo left it.
function titlePictures() {
  const dir = tempDir();
  fs.writeFileSync(path.join(dir, 'logo.txt'), 'wait 250\nscreenshot logo.png\n');
  runNative(demoGame, 'logo.txt', dir);
  fs.writeFileSync(path.join(dir, 'title.txt'), 'wait 1900\nmove 160 50\nwait 10\nscreenshot title.png\n');
  runNative(demoGame, 'title.txt', dir);
  const read = (name) => readPngRgb(fs.readFileSync(path.join(dir, name))).rgb;
  return { logo: read('logo.png'), title: read('title.png') };
}

async function loaded(page) {
  await page.waitForFunction(() => document.getElementById('loading').hidden, null, { timeout: 20000 });
}

test('the intro skip in play: a click on the logo goes to the menu, unless ?skip-intro=0', async (t) => {
  const { logo, title } = titlePictures();
  const cases = [
    { name: 'the page\'s default', query: '', menu: true },
    { name: '?skip-intro=0', query: '?skip-intro=0', menu: false },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      const server = await startServer(site);
      const { page, problems } = await openPage(browser);
      try {
        await page.goto(`${server.url}index.html${c.query}`);
        await loaded(page);
        const atLogo = async () => pictureMismatch(await canvasRgb(page), logo) === '';
        assert.ok(await waitFor(page, atLogo, 20000), 'the logo shows at full colour');
        await click(page, 160, 50);
        const atMenu = async () => pictureMismatch(await canvasRgb(page), title) === '';
        if (c.menu) {
          assert.ok(await waitFor(page, atMenu, 5000), 'the title menu shows at once');
        } else {
          await page.waitForTimeout(1000);
          assert.ok(await atLogo(), 'the logo stands as long as it would without the click');
        }
        assert.deepEqual(problems, []);
      } finally {
        await page.close();
        await server.close();
      }
    });
  }
});

test('Space held shows the hotspot hint, F1 the walk areas; F1..F4 are never the browser\'s', async () => {
  // A save in the first room at rest, to play from, and its picture.
  const script = 'wait 1900\nclick 150 62\nwait 200\nkey esc\nwait 600\nsave 1\nscreenshot room.png\n';
  const server = await startServer(site, { extra: { 'room.txt': script } });
  const { page, problems } = await openPage(browser);
  try {
    await page.goto(`${server.url}index.html?script=room.txt`);
    assert.equal((await waitForEnd(page, 60000)).state, 'ended');
    const room = readPngRgb(server.results.get('room.png')).rgb;
    await page.goto(`${server.url}index.html?load=1&hotspot-hint=1`);
    await loaded(page);
    // The verb panel, which stands still while the room plays on.
    const panel = (rgb) => rgb.subarray(154 * 320 * 3, 200 * 320 * 3);
    assert.ok(await waitFor(page, async () => panel(await canvasRgb(page)).equals(panel(room)), 20000),
      'the save\'s room');
    // The hint names the room's objects in the accent colour (port/overlay/overlay_widgets.h).
    const names = [250, 204, 90];
    const before = await pixelsOf(page, names);
    await page.keyboard.down('Space');
    const shown = await waitFor(page, async () => (await pixelsOf(page, names)) > before + 100, 5000);
    assert.ok(shown, 'Space held: the hint\'s names over the picture');
    await page.waitForTimeout(300);
    assert.ok((await pixelsOf(page, names)) > before + 100, 'the hint stays while Space is held');
    await page.keyboard.up('Space');
    assert.ok(await waitFor(page, async () => (await pixelsOf(page, names)) <= before, 5000),
      'Space let go: the hint is gone');

    // The Polys' outlines (port/author_views.h's kPolyColour).
    const polys = [80, 230, 120];
    assert.equal(await pixelsOf(page, polys), 0, 'no view before F1');
    await page.keyboard.press('F1');
    assert.ok(await waitFor(page, async () => (await pixelsOf(page, polys)) > 100, 5000), 'F1: the walk areas');
    await page.keyboard.press('F1');
    assert.ok(await waitFor(page, async () => (await pixelsOf(page, polys)) === 0, 5000), 'F1 again: gone');

    // Each of F1..F4 pressed twice: the page keeps every press from the
    // browser (help, search, the address bar), and the views end as they were.
    const prevented = await page.evaluate(() => ['F1', 'F1', 'F2', 'F2', 'F3', 'F3', 'F4', 'F4'].map((key) =>
      !document.getElementById('screen').dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true }))));
    assert.deepEqual(prevented, Array(8).fill(true), 'F1..F4 are the page\'s');
    assert.deepEqual(problems, []);
  } finally {
    await page.close();
    await server.close();
  }
});

test('an option changed on the Options page lasts across a reload', async () => {
  const { title } = titlePictures();
  const server = await startServer(site);
  const { page, problems } = await openPage(browser);
  // The Options page's panel (options_page.cpp's kPagePanel), once it stands still.
  const panel = { x: 40, y: 30, w: 240, h: 140 };
  const panelPixels = async () => page.evaluate(({ x, y, w, h }) =>
    Array.from(document.getElementById('screen').getContext('2d').getImageData(x, y, w, h).data).join(), panel);
  const settled = async () => {
    let last = await panelPixels();
    for (;;) {
      await page.waitForTimeout(250);
      const now = await panelPixels();
      if (now === last) return now;
      last = now;
    }
  };
  const openOptions = async () => {
    await loaded(page);
    await click(page, 160, 50);  // past the logo
    assert.ok(await waitFor(page, async () => pictureMismatch(await canvasRgb(page), title) === '', 20000),
      'the title menu');
    await page.keyboard.press('Control+F5');
    const menuShown = async () => (await page.evaluate(() => Array.from(document.getElementById('screen')
      .getContext('2d').getImageData(140, 52, 1, 1).data.slice(0, 3)).join())) === '10,12,20';
    assert.ok(await waitFor(page, menuShown, 10000), 'Ctrl+F5: the saves menu');
    await click(page, 260, 15);  // its Options button
    assert.ok(await waitFor(page, async () => !(await menuShown()), 10000), 'the Options page');
    await page.keyboard.press('ArrowDown');  // the Text speed row
    return settled();
  };
  const persisted = () => page.evaluate(() => Number(document.documentElement.dataset.pointclickPersisted || 0));
  try {
    await page.goto(`${server.url}index.html`);
    const before = await openOptions();
    const stored = await persisted();
    await page.keyboard.press('ArrowRight');  // 1x -> 1.25x
    assert.ok(await waitFor(page, async () => (await persisted()) > stored, 10000), 'the change is stored');
    const changed = await settled();
    assert.notEqual(changed, before, 'the page shows the change');

    await page.reload();
    await loaded(page);
    const config = await page.evaluate(() => new TextDecoder().decode(
      Module.FS.readFile('/persist/config/pointclick/pointclick.toml')));
    assert.match(config, /^text-speed = 1\.25$/m, 'the config file, from the browser\'s storage');
    assert.equal(await openOptions(), changed, 'after the reload the Options page shows the option as changed');
    assert.deepEqual(problems, []);
  } finally {
    await page.close();
    await server.close();
  }
});
