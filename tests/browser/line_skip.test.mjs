// The line skip in the page played in real time (?skip-lines): in the demo's
// first room, Look at the crate makes the Ego say a line; a click where the
// pointer already is ends it, and the line does not come back (the click is
// not the game's: it would say the line again).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { canvasRgb, demoGame, launchBrowser, openPage, pictureMismatch, readPngRgb, runNative, site, startServer,
  tempDir } from './harness.mjs';

const crate = { x: 250, y: 110 };

// The native run of the same actions, with the line and just after '.'
// ended it: where the line's letters are and their colour.
function lineLetters(dir) {
  const script = ['wait 1900', 'click 150 62', 'wait 200', 'key esc', 'wait 600', 'key l',
    `click ${crate.x} ${crate.y}`, 'wait 250', 'screenshot line.png', 'key .', 'wait 2', 'screenshot gone.png', ''];
  fs.writeFileSync(path.join(dir, 'line.txt'), script.join('\n'));
  runNative(demoGame, 'line.txt', dir, ['--skip-lines']);
  const line = readPngRgb(fs.readFileSync(path.join(dir, 'line.png'))).rgb;
  const gone = readPngRgb(fs.readFileSync(path.join(dir, 'gone.png'))).rgb;
  const colour = (rgb, p) => (rgb[3 * p] << 16) | (rgb[3 * p + 1] << 8) | rgb[3 * p + 2];
  const changed = [];
  const counts = new Map();
  // The line stands above the speaker, in the room's upper half.
  for (let p = 0; p < 320 * 100; p++) {
    if (colour(line, p) === colour(gone, p)) continue;
    changed.push(p);
    counts.set(colour(line, p), (counts.get(colour(line, p)) || 0) + 1);
  }
  const text = [...counts.entries()].sort((a, b) => b[1] - a[1])[0][0];
  return { text, pixels: changed.filter((p) => colour(line, p) === text) };
}

// The share of the line's letter pixels that the canvas shows (counted in
// the page: reading the whole canvas out takes longer than a frame).
async function lineShown(page, letters) {
  return page.evaluate(({ text, pixels }) => {
    const data = document.getElementById('screen').getContext('2d').getImageData(0, 0, 320, 200).data;
    const shown = pixels.filter((p) => ((data[4 * p] << 16) | (data[4 * p + 1] << 8) | data[4 * p + 2]) === text);
    return shown.length / pixels.length;
  }, letters);
}

async function screenPoint(page, x, y) {
  const r = await page.evaluate(() => {
    const b = document.getElementById('screen').getBoundingClientRect();
    return { left: b.left, top: b.top, width: b.width, height: b.height };
  });
  return { x: r.left + ((x + 0.5) * r.width) / 320, y: r.top + ((y + 0.5) * r.height) / 200 };
}

// Presses and releases the left button where the pointer is.
async function clickInPlace(page) {
  await page.mouse.down();
  await page.waitForTimeout(60);
  await page.mouse.up();
}

test('real-time play with ?skip-lines: a click in place ends the line for good', async () => {
  const dir = tempDir();
  const letters = lineLetters(dir);
  assert.ok(letters.pixels.length > 100, 'the native run shows the line');
  runNative(demoGame, null, dir, ['--frames', '300', '--screenshot', path.join(dir, 'title.png')]);
  const title = readPngRgb(fs.readFileSync(path.join(dir, 'title.png'))).rgb;

  const server = await startServer(site);
  const browser = await launchBrowser();
  const { page, problems } = await openPage(browser);
  try {
    await page.goto(`${server.url}index.html?skip-lines`);
    let last = 'no picture';
    for (const end = Date.now() + 60000; Date.now() < end && last !== '';) {
      last = pictureMismatch(await canvasRgb(page), title);
      if (last !== '') await page.waitForTimeout(100);
    }
    assert.equal(last, '', 'the title menu appears');
    const start = await screenPoint(page, 150, 62);
    await page.mouse.move(start.x, start.y);
    await clickInPlace(page);
    await page.waitForTimeout(1500);
    await page.keyboard.press('Escape');  // skip the intro
    await page.waitForTimeout(3000);

    await page.keyboard.press('l');
    const at = await screenPoint(page, crate.x, crate.y);
    await page.mouse.move(at.x, at.y);
    await clickInPlace(page);
    let shown = 0;
    for (const end = Date.now() + 10000; Date.now() < end && shown < 0.9;) {
      await page.waitForTimeout(50);
      shown = await lineShown(page, letters);
    }
    assert.ok(shown >= 0.9, `the Ego says the line (${shown} of its letters shown)`);

    await clickInPlace(page);
    const after = [];
    for (let i = 0; i < 6; i++) {
      await page.waitForTimeout(250);
      after.push(await lineShown(page, letters));
    }
    assert.ok(after.every((share) => share < 0.1),
      `the line is gone and stays gone (shares of its letters shown every 250 ms: ${after.join(', ')})`);
    assert.deepEqual(problems, [], 'no error in the console');
  } finally {
    await browser.close();
    await server.close();
  }
});
