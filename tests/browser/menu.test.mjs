// Saves in the page played in real time: the menu's keys reach it as they do
// in the window (Tab switches between saving and loading, and the page's own
// controls do not take it), and a loaded game's pointer stands where the save
// had it until the player moves the mouse. With saves, the title shows the
// newest one's card over the menu, and Enter loads it.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import {
  canvasRgb, demoGame, launchBrowser, openPage, readPngRgb, runNative, site, startServer, tempDir,
} from './harness.mjs';

// The canvas's 320 x 200 picture, as text to compare.
async function picture(page) {
  return page.evaluate(() => {
    const data = document.getElementById('screen').getContext('2d').getImageData(0, 0, 320, 200).data;
    let text = '';
    for (let i = 0; i < data.length; i += 4) text += String.fromCharCode(data[i], data[i + 1], data[i + 2]);
    return text;
  });
}

async function settled(page, ms = 5000) {
  // The menu stands still over the frozen game: the picture stops changing.
  const end = Date.now() + ms;
  let last = await picture(page);
  while (Date.now() < end) {
    await page.waitForTimeout(150);
    const now = await picture(page);
    if (now === last) return now;
    last = now;
  }
  return last;
}

async function pixel(page, x, y) {
  return page.evaluate(([px, py]) => Array.from(document.getElementById('screen').getContext('2d')
    .getImageData(px, py, 1, 1).data.slice(0, 3)), [x, y]);
}

test('Tab in the saves menu switches between saving and loading', async () => {
  // A save in the first room to start from (the menu opens in play, not on the title).
  const server = await startServer(site, { extra: { 'first.txt': 'wait 1900\nclick 150 62\nwait 300\nsave 1\n' } });
  const browser = await launchBrowser();
  const { page, problems } = await openPage(browser);
  try {
    await page.goto(`${server.url}index.html?script=first.txt`);
    await page.waitForFunction(() => document.documentElement.dataset.pointclick === 'ended', null, { timeout: 60000 });
    await page.goto(`${server.url}index.html?load=1`);
    await page.waitForFunction(() => document.getElementById('loading').hidden, null, { timeout: 20000 });
    await page.waitForTimeout(500);
    await page.mouse.move(10, 10);
    await page.keyboard.press('Control+F5');
    const listColour = [10, 12, 20].join();
    const end = Date.now() + 20000;
    while ((await pixel(page, 140, 52)).join() !== listColour && Date.now() < end) await page.waitForTimeout(100);
    assert.equal((await pixel(page, 140, 52)).join(), listColour, 'Ctrl+F5 shows the menu');

    const saving = await settled(page);
    await page.keyboard.press('Tab');
    const loading = await settled(page);
    assert.notEqual(loading, saving, 'one Tab: the menu loads instead of saving');
    assert.equal(await page.evaluate(() => document.activeElement?.id), 'screen', 'the page keeps the focus on the picture');
    await page.keyboard.press('Tab');
    assert.equal(await settled(page), saving, 'a second Tab: the menu saves again, as it was');
    assert.deepEqual(problems, []);
  } finally {
    await browser.close();
    await server.close();
  }
});

test('after a load the pointer stays where the save had it until the player moves it', async () => {
  // A save at rest in the first room with the pointer at (250, 110), and the
  // picture of that moment: the cursor drawn there.
  const script = 'wait 1900\nclick 150 62\nwait-idle\nmove 250 110\nwait-frames 5\nsave 2\nscreenshot saved.png\n';
  const server = await startServer(site, { extra: { 'rest.txt': script } });
  const browser = await launchBrowser();
  const { page, problems } = await openPage(browser);
  try {
    await page.goto(`${server.url}index.html?script=rest.txt`);
    await page.waitForFunction(() => document.documentElement.dataset.pointclick === 'ended', null, { timeout: 60000 });
    const saved = readPngRgb(server.results.get('saved.png'));

    await page.goto(`${server.url}index.html?load=2`);
    await page.waitForFunction(() => document.getElementById('loading').hidden, null, { timeout: 20000 });
    await page.waitForTimeout(1000);
    // The cursor's box around the saved pointer, as the saved picture shows it.
    const box = { x: 244, y: 104, w: 16, h: 16 };
    const shown = await page.evaluate(({ x, y, w, h }) => Array.from(document.getElementById('screen')
      .getContext('2d').getImageData(x, y, w, h).data), box);
    let differing = 0;
    for (let row = 0; row < box.h; row++) {
      for (let col = 0; col < box.w; col++) {
        const a = ((box.y + row) * saved.width + box.x + col) * 3, b = (row * box.w + col) * 4;
        if (saved.rgb[a] !== shown[b] || saved.rgb[a + 1] !== shown[b + 1] || saved.rgb[a + 2] !== shown[b + 2]) differing++;
      }
    }
    assert.equal(differing, 0, 'the cursor is drawn where the save had the pointer');
    assert.deepEqual(problems, []);
  } finally {
    await browser.close();
    await server.close();
  }
});

// The pixels of `got` that differ from `want` (both 320 x 200 RGB), inside
// and outside a rectangle.
function differing(got, want, box) {
  let inside = 0, outside = 0;
  for (let y = 0; y < 200; y++) {
    for (let x = 0; x < 320; x++) {
      const i = (y * 320 + x) * 3;
      if (got[i] === want[i] && got[i + 1] === want[i + 1] && got[i + 2] === want[i + 2]) continue;
      if (x >= box.x && x < box.x + box.w && y >= box.y && y < box.y + box.h) inside++;
      else outside++;
    }
  }
  return { inside, outside };
}

test('with a save, the title shows its card and Enter loads it', async () => {
  const dir = tempDir();
  // The title menu with the pointer where the page's click leaves it.
  fs.writeFileSync(path.join(dir, 'title.txt'), 'wait 1900\nmove 160 50\nwait 10\nscreenshot title.png\n');
  runNative(demoGame, 'title.txt', dir);
  const title = readPngRgb(fs.readFileSync(path.join(dir, 'title.png'))).rgb;
  const card = { x: 222, y: 70, w: 92, h: 94 };  // kContinueCard

  const script = 'wait 1900\nclick 150 62\nwait 300\nsave 1\nscreenshot saved.png\n';
  const server = await startServer(site, { extra: { 'first.txt': script } });
  const browser = await launchBrowser();
  const { page, problems } = await openPage(browser);
  try {
    await page.goto(`${server.url}index.html?script=first.txt`);
    await page.waitForFunction(() => document.documentElement.dataset.pointclick === 'ended', null, { timeout: 60000 });
    const saved = readPngRgb(server.results.get('saved.png')).rgb;

    await page.goto(`${server.url}index.html`);
    await page.waitForFunction(() => document.getElementById('loading').hidden, null, { timeout: 20000 });
    // A click on the logo goes to the menu (the page's intro skip).
    const r = await page.evaluate(() => JSON.parse(JSON.stringify(document.getElementById('screen').getBoundingClientRect())));
    await page.mouse.click(r.x + (160.5 * r.width) / 320, r.y + (50.5 * r.height) / 200);
    let shown = { inside: -1, outside: -1 };
    for (const end = Date.now() + 60000; Date.now() < end;) {
      shown = differing(await canvasRgb(page), title, card);
      if (shown.outside === 0 && shown.inside > 0) break;
      await page.waitForTimeout(200);
    }
    assert.equal(shown.outside, 0, 'the title menu as the program draws it');
    assert.ok(shown.inside > 500, `the save's card over it (${shown.inside} pixels)`);

    await page.keyboard.press('Enter');
    // The verb panel, which stands still while the room plays on.
    const room = { x: 0, y: 154, w: 140, h: 46 };
    let left = -1;
    for (const end = Date.now() + 20000; Date.now() < end;) {
      const now = await canvasRgb(page);
      left = differing(now, saved, room).inside;
      if (left === 0) break;
      await page.waitForTimeout(200);
    }
    assert.equal(left, 0, 'Enter loads the save: its room and panel show');
    assert.deepEqual(problems, []);
  } finally {
    await browser.close();
    await server.close();
  }
});
