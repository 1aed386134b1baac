// The page played in real time: the title appears as the native run draws
// it, a click on Start starts the game, a click in the room walks the Ego,
// F5 shows the pause screen, and the console stays free of errors.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import {
  canvasRgb, demoGame, launchBrowser, openPage, pictureMismatch, readPngRgb, runNative, site, startServer,
  tempDir,
} from './harness.mjs';

// A point of the 320 x 200 screen in page coordinates.
async function screenPoint(page, x, y) {
  const r = await page.evaluate(() => {
    const b = document.getElementById('screen').getBoundingClientRect();
    return { left: b.left, top: b.top, width: b.width, height: b.height };
  });
  return { x: r.left + ((x + 0.5) * r.width) / 320, y: r.top + ((y + 0.5) * r.height) / 200 };
}

async function click(page, x, y, button = 'left') {
  const p = await screenPoint(page, x, y);
  await page.mouse.move(p.x, p.y);
  await page.mouse.down({ button });
  await page.waitForTimeout(60);
  await page.mouse.up({ button });
}

// Waits until the canvas shows `want` (RGB bytes); '' then, or after `ms`
// what differed last.
async function waitForPicture(page, want, ms) {
  const end = Date.now() + ms;
  let last = 'no picture';
  while (Date.now() < end) {
    last = pictureMismatch(await canvasRgb(page), want);
    if (last === '') break;
    await page.waitForTimeout(100);
  }
  return last;
}

test('real-time play: title, Start, walking and the pause screen', async () => {
  const dir = tempDir();
  runNative(demoGame, null, dir, ['--frames', '300', '--screenshot', path.join(dir, 'title.png')]);
  const title = readPngRgb(fs.readFileSync(path.join(dir, 'title.png'))).rgb;

  const server = await startServer(site);
  const browser = await launchBrowser();
  const { page, problems } = await openPage(browser);
  try {
    await page.goto(`${server.url}index.html`);
    // The title sequence alone takes 15.5 s; a loaded machine may draw it later, so wait long.
    assert.equal(await waitForPicture(page, title, 60000), '', 'the title menu appears as the native run draws it');
    const scale = await page.evaluate(() => document.getElementById('screen').getBoundingClientRect().width / 320);
    assert.equal(scale, Math.floor(scale), 'the canvas is scaled by a whole factor');

    await click(page, 150, 62);  // Start
    await page.waitForTimeout(1500);
    await page.keyboard.press('Escape');  // skip the intro
    await page.waitForTimeout(3000);
    const room = await canvasRgb(page);
    assert.ok(!room.equals(title), 'the game has started');

    await click(page, 250, 108);  // walk to the crate
    await page.waitForTimeout(700);
    const walking = await canvasRgb(page);
    assert.ok(!walking.equals(room), 'the picture changes as the Ego walks');

    await page.waitForTimeout(3000);
    await page.keyboard.press('F5');
    await page.waitForTimeout(800);
    const paused = await canvasRgb(page);
    await page.waitForTimeout(800);
    assert.ok((await canvasRgb(page)).equals(paused), 'the pause screen holds still');
    assert.ok(!paused.equals(walking), 'the pause screen is shown');
    const contextMenuPrevented = await page.evaluate(() => {
      const e = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
      return !document.getElementById('screen').dispatchEvent(e);
    });
    assert.ok(contextMenuPrevented, 'no context menu over the canvas');
    assert.deepEqual(problems, [], 'no error in the console');
  } finally {
    await browser.close();
    await server.close();
  }
});
