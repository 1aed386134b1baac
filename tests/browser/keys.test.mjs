// The game's keys in the page played in real time: Tab, Space and the verb
// keys go to the game, never to the page's controls beside the picture (the
// "4:3" box and the buttons take no keyboard focus while the game has it).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import {
  clickScreen, demoGame, launchBrowser, openPage, playToFirstRoom, readPngRgb, runNative, screenPoint, site, startServer,
  tempDir, waitForSentence,
} from './harness.mjs';

test('Tab and Space leave the page\'s controls alone: the verb key after them is the game\'s', async () => {
  // The native run's sentence line: "Walk to" in the first room, "Pick up
  // crate" with `p` over the crate, and the same lit once it is clicked.
  const dir = tempDir();
  fs.writeFileSync(path.join(dir, 'p.txt'), ['wait 1900', 'click 150 62', 'wait-idle', 'screenshot room.png', 'key p',
    'move 250 108', 'wait-frames 5', 'screenshot hover.png', 'click 250 108', 'wait-frames 8', 'screenshot clicked.png',
    ''].join('\n'));
  runNative(demoGame, 'p.txt', dir);
  const [room, hover, clicked] = ['room', 'hover', 'clicked'].map((name) =>
    readPngRgb(fs.readFileSync(path.join(dir, `${name}.png`))).rgb);

  const server = await startServer(site);
  const browser = await launchBrowser();
  const { page, problems } = await openPage(browser);
  try {
    await page.goto(`${server.url}index.html`);
    assert.ok(await playToFirstRoom(page, room), 'the first room, "Walk to"');

    const aspectBefore = await page.evaluate(() => document.getElementById('aspect').checked);
    await page.keyboard.press('Tab');
    await page.keyboard.press('Space');
    await page.keyboard.press('p');
    const p = await screenPoint(page, 250, 108);
    await page.mouse.move(p.x, p.y);
    assert.ok(await waitForSentence(page, hover, 5000), '"Pick up crate" after Tab, Space and p');
    await clickScreen(page, 250, 108);
    assert.ok(await waitForSentence(page, clicked, 5000), 'the click carries out "Pick up crate"');
    assert.equal(await page.evaluate(() => document.getElementById('aspect').checked), aspectBefore,
      'the 4:3 box is as it was');
    assert.equal(await page.evaluate(() => document.activeElement?.id), 'screen', 'the picture keeps the keyboard');

    // A click on the 4:3 box ticks it and leaves the keyboard with the game.
    await page.click('#aspect');
    assert.equal(await page.evaluate(() => document.getElementById('aspect').checked), !aspectBefore);
    assert.equal(await page.evaluate(() => document.activeElement?.id), 'screen', 'the box takes no focus');
    await page.keyboard.press('Space');
    assert.equal(await page.evaluate(() => document.getElementById('aspect').checked), !aspectBefore,
      'Space after the click is the game\'s');
    assert.deepEqual(problems, [], 'no error in the console');
  } finally {
    await browser.close();
    await server.close();
  }
});
