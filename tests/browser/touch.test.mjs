// The page on a phone (touch emulated, a landscape phone's 844 x 390): a tap
// moves the pointer there and clicks left, a touch held or a tap of two
// fingers clicks right, a drag moves the pointer without clicking, and the
// touch bar's Saves opens the saves menu; the picture fills a landscape
// phone's height, and upright the page asks to turn the device. The sentence
// line shows each, as in the native run.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import {
  demoGame, launchBrowser, playToFirstRoom, readPngRgb, runNative, screenPoint, site, startServer, tempDir,
  waitForSentence,
} from './harness.mjs';

let browser;
let shots;
before(async () => {
  browser = await launchBrowser();
  // The native run's pictures: the first room ("Walk to"), the crate hovered
  // and then clicked ("Walk to crate", then lit), "Pick up" over the floor and
  // "Walk to" again after a right click there.
  const dir = tempDir();
  fs.writeFileSync(path.join(dir, 't.txt'), ['wait 1900', 'click 150 62', 'wait-idle', 'screenshot room.png',
    'move 250 108', 'wait-frames 5', 'screenshot hover.png', 'click 250 108', 'wait-frames 8', 'screenshot tapped.png',
    'wait-idle', 'key p', 'move 300 125', 'wait-frames 5', 'screenshot pickup.png', 'click 300 125 right',
    'wait-frames 8', 'screenshot held.png', ''].join('\n'));
  runNative(demoGame, 't.txt', dir);
  shots = Object.fromEntries(['room', 'hover', 'tapped', 'pickup', 'held'].map((name) =>
    [name, readPngRgb(fs.readFileSync(path.join(dir, `${name}.png`))).rgb]));
});
after(async () => { await browser?.close(); });

// A finger's touches through the browser's own input (as a touch screen gives them).
async function finger(page) {
  const cdp = await page.context().newCDPSession(page);
  const at = async (x, y) => {
    const p = await screenPoint(page, x, y);
    return [{ x: p.x, y: p.y }];
  };
  return {
    two: async (x, y) => cdp.send('Input.dispatchTouchEvent',
      { type: 'touchStart', touchPoints: [...await at(x, y), ...await at(x - 20, y)] }),
    down: async (x, y) => cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: await at(x, y) }),
    move: async (x, y) => cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: await at(x, y) }),
    up: () => cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] }),
  };
}

const cases = [
  {
    name: 'a tap walks to what it touches',
    async act(page) {
      const p = await screenPoint(page, 250, 108);
      await page.touchscreen.tap(p.x, p.y);
      assert.ok(await waitForSentence(page, shots.tapped, 5000), '"Walk to crate", carried out');
    },
  },
  ...[
    { name: 'a touch held clicks right: "Walk to" back', fingers: 1 },
    { name: 'a tap of two fingers clicks right: "Walk to" back', fingers: 2 },
  ].map((c) => ({
    name: c.name,
    async act(page) {
      await page.keyboard.press('p');
      const f = await finger(page);
      await f.down(280, 125);  // a drag to the floor: the pointer there, nothing clicked
      await f.move(300, 125);
      await f.up();
      assert.ok(await waitForSentence(page, shots.pickup, 5000), '"Pick up" over the floor');
      if (c.fingers === 2) {
        await f.two(300, 125);
        await page.waitForTimeout(100);
      } else {
        await f.down(300, 125);
        await page.waitForTimeout(700);
      }
      await f.up();
      assert.ok(await waitForSentence(page, shots.held, 5000), 'a right click: "Walk to"');
    },
  })),
  {
    name: 'a drag names what is under the finger and lifting clicks nothing',
    async act(page) {
      const f = await finger(page);
      await f.down(150, 125);
      for (let x = 160; x <= 250; x += 10) {
        await f.move(x, 125 - Math.round(((x - 150) * 17) / 100));
        await page.waitForTimeout(30);
      }
      await f.move(250, 108);
      assert.ok(await waitForSentence(page, shots.hover, 5000), 'the pointer follows: "Walk to crate"');
      await page.waitForTimeout(600);  // longer than a hold: a drag is no right click
      await f.up();
      await page.waitForTimeout(800);
      assert.ok(await waitForSentence(page, shots.hover, 0), 'lifted after the drag: nothing clicked');
    },
  },
  {
    name: 'the touch bar\'s Saves opens the saves menu',
    async act(page) {
      const p = await screenPoint(page, 300, 125);
      await page.touchscreen.tap(p.x, p.y);  // the first touch shows the bar
      await page.getByRole('button', { name: 'Saves', exact: true }).tap();
      const listColour = [10, 12, 20].join();
      const pixel = () => page.evaluate(() => Array.from(document.getElementById('screen').pointclickFrame
        .getContext('2d').getImageData(140, 52, 1, 1).data.slice(0, 3)).join());
      const end = Date.now() + 10000;
      while ((await pixel()) !== listColour && Date.now() < end) await page.waitForTimeout(100);
      assert.equal(await pixel(), listColour, 'the saves menu is open');
    },
  },
  {
    name: 'in landscape the picture fills the height, its pixels grown sharp then smoothed',
    async act(page) {
      const p = await screenPoint(page, 300, 125);
      await page.touchscreen.tap(p.x, p.y);
      await page.waitForTimeout(500);
      const shown = await page.evaluate(() => {
        const c = document.getElementById('screen');
        return { height: c.getBoundingClientRect().height, width: c.width, rendering: getComputedStyle(c).imageRendering };
      });
      assert.ok(shown.height >= 1.9 * 200, `the picture ${shown.height} pixels high: at least 1.9x`);
      assert.equal(shown.width, 640, 'grown by the next whole factor');
      assert.equal(shown.rendering, 'auto', 'then smoothed to its size');
      const grownApart = await page.evaluate(() => {
        const c = document.getElementById('screen');
        const big = c.getContext('2d').getImageData(0, 0, 640, 400).data;
        const small = c.pointclickFrame.getContext('2d').getImageData(0, 0, 320, 200).data;
        let differing = 0;
        for (let y = 0; y < 400; y++) {
          for (let x = 0; x < 640; x++) {
            const i = (y * 640 + x) * 4, j = ((y >> 1) * 320 + (x >> 1)) * 4;
            if (big[i] !== small[j] || big[i + 1] !== small[j + 1] || big[i + 2] !== small[j + 2]) differing++;
          }
        }
        return differing;
      });
      assert.equal(grownApart, 0, 'each pixel of the picture is a 2 x 2 square of the grown one');
      assert.ok(await page.isHidden('#turn'), 'no request to turn the device');
    },
  },
  {
    name: 'upright the page asks to turn the device, and plays on',
    viewport: { width: 390, height: 844 },
    async act(page) {
      const p = await screenPoint(page, 250, 108);
      await page.touchscreen.tap(p.x, p.y);
      assert.ok(await waitForSentence(page, shots.tapped, 5000), 'a tap walks: "Walk to crate"');
      assert.ok(await page.isVisible('#turn'), 'the page asks to turn the device');
    },
  },
];

for (const c of cases) {
  test(c.name, async () => {
    const server = await startServer(site);
    const context = await browser.newContext({ viewport: c.viewport || { width: 844, height: 390 }, hasTouch: true });
    const page = await context.newPage();
    const problems = [];
    page.on('pageerror', (e) => problems.push(String(e)));
    page.on('console', (m) => { if (m.type() === 'error') problems.push(m.text()); });
    try {
      await page.goto(`${server.url}index.html`);
      assert.ok(await playToFirstRoom(page, shots.room), 'the mouse still plays: the first room');
      await c.act(page);
      assert.deepEqual(problems, [], 'no error in the console');
    } finally {
      await context.close();
      await server.close();
    }
  });
}
