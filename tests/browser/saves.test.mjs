// Saves in the browser: kept in its IndexedDB through the same save code as
// natively, they survive a reload of the page. A replay saves into slot 3
// and ends; after a reload a replay starts from slot 3 and plays the rest of
// the walkthrough to the native run's state dumps and pictures. Then the
// page is played in real time from that save: Ctrl+F5 opens the menu over
// the picture, Ctrl+S saves and Ctrl+L loads after another reload.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import {
  demoGame, launchBrowser, openPage, readPngRgb, runNative, site, sourceDir, startServer, tempDir,
  waitForEnd,
} from './harness.mjs';

// The walkthrough cut at `frame` frames (a wait is split there).
function splitWalkthrough(frame) {
  const text = fs.readFileSync(path.join(sourceDir, 'tests', 'data', 'demo', 'walkthrough.txt'), 'utf8');
  const head = [];
  const rest = [];
  let at = 0;
  for (const line of text.split('\n')) {
    const words = line.split('#')[0].trim().split(/\s+/);
    if (at >= frame) {
      rest.push(line);
    } else if (words[0] === 'wait' && at + Number(words[1]) > frame) {
      head.push(`wait ${frame - at}`);
      rest.push(`wait ${at + Number(words[1]) - frame}`);
      at = frame;
    } else {
      head.push(line);
      if (words[0] === 'wait') at += Number(words[1]);
      if (words[0] === 'click') at += 4;
    }
  }
  // The walkthrough ends on the pause screen's Quit: the last pictures before it.
  const pause = rest.lastIndexOf('key f5');
  assert.ok(pause >= 0, 'the walkthrough ends with the pause screen');
  rest.splice(pause, rest.length - pause, 'screenshot end.png', 'state end.json');
  return { head: [...head, 'save 3'].join('\n'), rest: rest.join('\n') };
}

// The RGB of a screen pixel of the canvas.
async function pixel(page, x, y) {
  return page.evaluate(([px, py]) => Array.from(document.getElementById('screen').getContext('2d')
    .getImageData(px, py, 1, 1).data.slice(0, 3)), [x, y]);
}

async function persisted(page) {
  return page.evaluate(() => Number(document.documentElement.dataset.pointclickPersisted || 0));
}

async function waitFor(page, what, ms) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    if (await what()) return true;
    await page.waitForTimeout(100);
  }
  return false;
}

test('saves in the browser survive a reload of the page', async () => {
  const { head, rest } = splitWalkthrough(3360);
  const dir = tempDir();
  fs.writeFileSync(path.join(dir, 'all.txt'), `${head}\n${rest}`);
  runNative(demoGame, 'all.txt', dir, ['--save-dir', path.join(dir, 'saves')]);

  const server = await startServer(site, { extra: { 'head.txt': head, 'rest.txt': rest } });
  const browser = await launchBrowser();
  const { page, problems } = await openPage(browser);
  try {
    await page.goto(`${server.url}index.html?script=head.txt`);
    let end = await waitForEnd(page, 120000);
    assert.equal(end.state, 'ended', end.message);
    assert.equal(await persisted(page), 1, 'the save went to IndexedDB');

    server.results.clear();
    await page.goto(`${server.url}index.html?script=rest.txt&load=3`);
    end = await waitForEnd(page, 120000);
    assert.equal(end.state, 'ended', end.message);
    const names = [...server.results.keys()].sort();
    assert.ok(names.includes('end.json') && names.includes('end.png'), `results: ${names}`);
    for (const name of names) {
      const native = fs.readFileSync(path.join(dir, name));
      if (name.endsWith('.png')) {
        assert.ok(readPngRgb(native).rgb.equals(readPngRgb(server.results.get(name)).rgb), `${name}: the pictures differ`);
      } else {
        assert.equal(server.results.get(name).toString(), native.toString(), `${name}: the state dumps differ`);
      }
    }

    // Real time, from the save: the menu, a quick save, a reload, a quick load.
    await page.goto(`${server.url}index.html?load=3`);
    await page.waitForFunction(() => document.getElementById('loading').hidden, null, { timeout: 20000 });
    await page.waitForTimeout(1500);
    const panelColour = [10, 12, 20];  // the menu's list
    await page.mouse.move(10, 10);
    await page.keyboard.press('Control+F5');
    assert.ok(await waitFor(page, async () => (await pixel(page, 140, 60)).join() === panelColour.join(), 5000),
      'Ctrl+F5 shows the menu');
    await page.keyboard.press('Escape');
    assert.ok(await waitFor(page, async () => (await pixel(page, 140, 60)).join() !== panelColour.join(), 5000),
      'Esc closes it');
    // "Saved" and "Loaded" on the sentence line: a stroke of their first letter.
    const accent = [250, 204, 90].join();
    const before = await persisted(page);
    await page.keyboard.press('Control+s');
    assert.ok(await waitFor(page, async () => (await pixel(page, 145, 146)).join() === accent, 1000), '"Saved"');
    assert.ok(await waitFor(page, async () => (await persisted(page)) > before, 5000), 'Ctrl+S stores the save');

    await page.reload();
    await page.waitForFunction(() => document.getElementById('loading').hidden, null, { timeout: 20000 });
    await page.waitForTimeout(500);
    await page.keyboard.press('Control+l');
    assert.ok(await waitFor(page, async () => (await pixel(page, 142, 147)).join() === accent, 1000), '"Loaded"');
    assert.equal(await page.evaluate(() => document.documentElement.dataset.pointclick), undefined,
      'still playing');
    assert.deepEqual(problems, [], 'no error in the console');
  } finally {
    await browser.close();
    await server.close();
  }
});

// A save is the player's: made in the page, it loads in the program (another
// machine's word size) and plays on to the same state as the whole run.
test('a save made in the page loads in the program and plays on alike', async () => {
  const { head, rest } = splitWalkthrough(3360);
  const dir = tempDir();
  fs.writeFileSync(path.join(dir, 'all.txt'), `${head}\n${rest}`);
  runNative(demoGame, 'all.txt', dir, ['--save-dir', path.join(dir, 'saves')]);

  const pageHead = head.replace(/save 3$/, 'save page.pcsave');
  const server = await startServer(site, { extra: { 'head.txt': pageHead } });
  const browser = await launchBrowser();
  const { page } = await openPage(browser);
  try {
    await page.goto(`${server.url}index.html?script=head.txt`);
    const end = await waitForEnd(page, 120000);
    assert.equal(end.state, 'ended', end.message);
    assert.ok(server.results.has('page.pcsave'), 'the page hands its save over');
  } finally {
    await browser.close();
    await server.close();
  }
  const from = tempDir();
  fs.writeFileSync(path.join(from, 'page.pcsave'), server.results.get('page.pcsave'));
  fs.writeFileSync(path.join(from, 'rest.txt'), rest);
  runNative(demoGame, 'rest.txt', from, ['--load', 'page.pcsave']);
  for (const name of ['end.json', 'end.png']) {
    assert.ok(fs.readFileSync(path.join(from, name)).equals(fs.readFileSync(path.join(dir, name))),
      `${name}: the program playing on from the page's save differs from the whole run`);
  }
});
