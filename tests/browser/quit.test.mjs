// Quitting in the page played in real time: the pause screen's Quit and the
// saves menu's Quit end with a "Play again" page, whose button starts the
// game again; with confirm-quit on the pause screen's Quit asks "Quit?
// (y/n)" first, as the window does, and the menu's Quit autosaves and quits
// (the page autosaves, as the window does by default).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import {
  canvasRgb, clickScreen, demoGame, launchBrowser, openPage, playToFirstRoom, readPngRgb, runNative, screenPoint,
  site, startServer, tempDir,
} from './harness.mjs';

const kPauseQuit = [155, 159];  // core/title_menus.h's kQuitButton
const kMenuQuit = [204, 18];  // the saves menu's fourth button

const ended = (page) => page.evaluate(() => document.documentElement.dataset.pointclick === 'ended');

// The picture once it has stood still for a moment.
async function settled(page) {
  let last = await canvasRgb(page);
  for (let i = 0; i < 30; i++) {
    await page.waitForTimeout(150);
    const now = await canvasRgb(page);
    if (now.equals(last)) return now;
    last = now;
  }
  return last;
}

// F5, then a click on Quit; the pause screen with the pointer on Quit.
async function pauseAndQuit(page) {
  await page.keyboard.press('F5');
  const p = await screenPoint(page, ...kPauseQuit);
  await page.mouse.move(p.x, p.y);
  await page.waitForTimeout(800);
  const paused = await settled(page);
  await clickScreen(page, ...kPauseQuit);
  return paused;
}

// The description of the page's autosave, '' without one.
const autosaveDescription = (page) => page.evaluate(() => {
  try {
    const bytes = Module.FS.readFile('/persist/data/pointclick/saves/game/autosave.pcsave');
    return new TextDecoder('latin1').decode(bytes.subarray(0, 200));
  } catch {
    return '';
  }
});

const cases = [
  { name: 'the pause screen\'s Quit, at once', address: '', quit: pauseAndQuit, autosaved: false },
  {
    name: 'the pause screen\'s Quit with confirm-quit: n plays on, y quits',
    address: '?confirm-quit',
    async quit(page) {
      const paused = await pauseAndQuit(page);
      await page.waitForTimeout(1000);
      assert.ok(!(await ended(page)), 'the Quit asks first');
      assert.ok(!(await settled(page)).equals(paused), 'the question shows over the pause screen');
      await page.keyboard.press('n');
      await page.waitForTimeout(800);
      assert.ok(!(await ended(page)), 'n: the game goes on');
      assert.ok((await settled(page)).equals(paused), 'n: the pause screen as it was');
      await clickScreen(page, ...kPauseQuit);
      await page.waitForTimeout(800);
      await page.keyboard.press('y');
    },
    autosaved: false,
  },
  {
    name: 'the saves menu\'s Quit with confirm-quit: autosaved at once',
    address: '?confirm-quit',
    async quit(page) {
      await page.keyboard.press('Control+F5');
      await page.waitForTimeout(1000);
      await clickScreen(page, ...kMenuQuit);
    },
    autosaved: true,
  },
];

for (const c of cases) {
  test(`${c.name}; then "Play again" starts the game again`, async () => {
    const dir = tempDir();
    fs.writeFileSync(path.join(dir, 'room.txt'), 'wait 1900\nclick 150 62\nwait-idle\nscreenshot room.png\n');
    runNative(demoGame, 'room.txt', dir);
    const room = readPngRgb(fs.readFileSync(path.join(dir, 'room.png'))).rgb;

    const server = await startServer(site);
    const browser = await launchBrowser();
    const { page, problems } = await openPage(browser);
    try {
      await page.goto(`${server.url}index.html${c.address}`);
      assert.ok(await playToFirstRoom(page, room), 'the first room');
      await page.waitForTimeout(1500);  // more than a second of play: progress a quit would lose
      await c.quit(page);
      await page.waitForFunction(() => document.documentElement.dataset.pointclick === 'ended', null, { timeout: 10000 });
      assert.equal(await page.evaluate(() => window.pointclickStatus), 0, 'the quit path\'s status');
      const again = page.getByRole('button', { name: 'Play again' });
      assert.ok(await again.isVisible(), 'the page offers to play again');
      assert.equal(await page.evaluate(() => document.activeElement?.textContent), 'Play again', 'with the focus');
      assert.equal((await autosaveDescription(page)).includes('Autosave at quit'), c.autosaved,
        'an autosave at quit only from the menu with confirm-quit');

      await again.click();
      await page.waitForFunction(() => document.getElementById('loading').hidden &&
        document.documentElement.dataset.pointclick === undefined && document.getElementById('message').hidden,
      null, { timeout: 30000 });
      assert.equal(new URL(page.url()).searchParams.toString(), new URLSearchParams(c.address).toString(),
        'the same address');
      await page.waitForTimeout(1000);
      assert.ok(!(await canvasRgb(page)).equals(Buffer.alloc(320 * 200 * 3)), 'the engine draws again');
      assert.deepEqual(problems, [], 'no error in the console');
    } finally {
      await browser.close();
      await server.close();
    }
  });
}
