// Saves in the browser: kept in its IndexedDB through the same save code as
// natively, they survive a reload of the page. A replay saves into slot 3
// and ends; after a reload a replay starts from slot 3 and plays the rest of
// the walkthrough to the native run's state dumps and pictures. Then the
// page is played in real time from that save: Ctrl+F5 opens the menu over
// the picture, Ctrl+S saves and Ctrl+L loads after another reload. Saves
// move between the page and the program as files, through the page's Saves
// panel: downloaded from a slot, uploaded into one.
import assert from 'node:assert/strict';
import crypto from 'node:crypto';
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
    assert.ok(await waitFor(page, async () => (await pixel(page, 140, 52)).join() === panelColour.join(), 5000),
      'Ctrl+F5 shows the menu');
    await page.keyboard.press('Escape');
    assert.ok(await waitFor(page, async () => (await pixel(page, 140, 52)).join() !== panelColour.join(), 5000),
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

// The saves folder of the page's game, as the program names it.
const pageSaves = '/persist/data/pointclick/saves/game';

// Opens the Saves panel once the engine runs.
async function openSavesPanel(page) {
  await page.waitForFunction(() => !document.getElementById('saves-button').disabled, null, { timeout: 20000 });
  await page.click('#saves-button');
  await page.waitForSelector('#saves', { state: 'visible' });
}

// The slots the panel lists, as their numbers.
async function listedSlots(page) {
  return page.evaluate(() => [...document.querySelectorAll('#save-slots li')].map((li) => Number(li.dataset.slot)));
}

// What the panel tells: its question when it asks one, else its line.
async function panelSays(page) {
  return page.evaluate(() => {
    const question = document.getElementById('saves-question');
    return question.hidden ? document.getElementById('saves-status').textContent
      : question.firstElementChild.textContent;
  });
}

// Waits until the panel tells something, after `act`; returns what.
async function afterTold(page, act) {
  await page.evaluate(() => {
    document.getElementById('saves-status').textContent = '';
  });
  await act();
  await page.waitForFunction(() => document.getElementById('saves-status').textContent !== '' ||
    !document.getElementById('saves-question').hidden, null, { timeout: 10000 });
  return panelSays(page);
}

// Uploads `bytes` as the file `name` into `slot`; what the panel tells then.
async function upload(page, slot, name, bytes) {
  await page.selectOption('#upload-slot', String(slot));
  return afterTold(page, () => page.setInputFiles('#upload-file',
    { name, mimeType: 'application/octet-stream', buffer: Buffer.from(bytes) }));
}

// The files of the page's saves folder, each with the SHA-256 of its bytes.
async function pageSaveFiles(page) {
  return page.evaluate(async (folder) => {
    const FS = Module.FS;
    const files = {};
    if (!FS.analyzePath(folder).exists) return files;
    for (const name of FS.readdir(folder).filter((n) => n !== '.' && n !== '..').sort()) {
      const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', FS.readFile(`${folder}/${name}`)));
      files[name] = [...digest].map((b) => b.toString(16).padStart(2, '0')).join('');
    }
    return files;
  }, pageSaves);
}

const sha256 = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');

test('a save downloaded from the page loads in the program and plays on alike', async () => {
  const { head, rest } = splitWalkthrough(3360);
  const dir = tempDir();
  fs.writeFileSync(path.join(dir, 'all.txt'), `${head}\n${rest}`);
  runNative(demoGame, 'all.txt', dir, ['--save-dir', path.join(dir, 'saves')]);

  const server = await startServer(site, { extra: { 'head.txt': head } });
  const browser = await launchBrowser();
  const { page, problems } = await openPage(browser);
  const from = tempDir();
  let name = '';
  try {
    await page.goto(`${server.url}index.html?script=head.txt`);
    const end = await waitForEnd(page, 120000);
    assert.equal(end.state, 'ended', end.message);
    await openSavesPanel(page);
    assert.deepEqual(await listedSlots(page), [3], 'the panel lists the slot that holds a save');
    const [download] = await Promise.all([page.waitForEvent('download'),
      page.click('#save-slots li[data-slot="3"] button')]);
    name = download.suggestedFilename();
    assert.equal(name, 'game-slot-03.pcsave', 'the file is named after the game and the slot');
    await download.saveAs(path.join(from, name));
    assert.deepEqual(problems, [], 'no error in the console');
  } finally {
    await browser.close();
    await server.close();
  }
  fs.writeFileSync(path.join(from, 'rest.txt'), rest);
  runNative(demoGame, 'rest.txt', from, ['--load', name]);
  for (const file of ['end.json', 'end.png']) {
    assert.ok(fs.readFileSync(path.join(from, file)).equals(fs.readFileSync(path.join(dir, file))),
      `${file}: the program playing on from the downloaded save differs from the whole run`);
  }
});

test('a save made by the program, uploaded into a slot of the page, plays on alike', async () => {
  const { head, rest } = splitWalkthrough(3360);
  const dir = tempDir();
  fs.writeFileSync(path.join(dir, 'all.txt'), `${head}\n${rest}`);
  runNative(demoGame, 'all.txt', dir, ['--save-dir', path.join(dir, 'saves')]);
  const save = fs.readFileSync(path.join(dir, 'saves', 'slot-03.pcsave'));

  const server = await startServer(site, { extra: { 'rest.txt': rest } });
  const browser = await launchBrowser();
  const { page, problems } = await openPage(browser);
  try {
    await page.goto(`${server.url}index.html`);
    await openSavesPanel(page);
    assert.deepEqual(await listedSlots(page), [], 'no saves in a new browser');
    const stored = await persisted(page);
    assert.equal(await upload(page, 4, 'slot-03.pcsave', save), 'slot-03.pcsave is in Slot 4.');
    assert.equal(await persisted(page), stored + 1, 'the upload went to IndexedDB');
    assert.deepEqual(await pageSaveFiles(page), { 'slot-04.pcsave': sha256(save) }, 'the file is in slot 4 whole');
    assert.deepEqual(await listedSlots(page), [4], 'the panel lists the uploaded save');

    // Closed, the panel leaves the keys to the game.
    await page.keyboard.press('Escape');
    await page.waitForSelector('#saves', { state: 'hidden' });
    assert.equal(await page.evaluate(() => document.activeElement.id), 'screen', 'the game has the keyboard again');
    assert.deepEqual(problems, [], 'no error in the console');

    await page.goto(`${server.url}index.html?script=rest.txt&load=4`);
    const end = await waitForEnd(page, 120000);
    assert.equal(end.state, 'ended', end.message);
    for (const name of ['end.json', 'end.png']) {
      const native = fs.readFileSync(path.join(dir, name));
      const got = server.results.get(name);
      assert.ok(got, `${name} handed over`);
      if (name.endsWith('.png')) {
        assert.ok(readPngRgb(got).rgb.equals(readPngRgb(native).rgb), `${name}: the pictures differ`);
      } else {
        assert.equal(got.toString(), native.toString(), `${name}: the state dumps differ`);
      }
    }
  } finally {
    await browser.close();
    await server.close();
  }
});

// A file that begins as a save: the mark, a format version and the body's
// length, filled with zeros up to `size` bytes.
function saveShaped(version, bodyLength, size) {
  const bytes = Buffer.alloc(size);
  bytes.write('PCLKSAVE', 0, 'latin1');
  bytes.writeUInt32LE(version, 8);
  bytes.writeBigUInt64LE(BigInt(bodyLength), 12);
  return bytes;
}

test('an upload that is no save is refused with one line and writes nothing; replacing a save asks first', async () => {
  const { head } = splitWalkthrough(3360);
  const dir = tempDir();
  fs.writeFileSync(path.join(dir, 'head.txt'), `${head}\nwait 10\nsave 5`);
  runNative(demoGame, 'head.txt', dir, ['--save-dir', path.join(dir, 'saves')]);
  const save = fs.readFileSync(path.join(dir, 'saves', 'slot-03.pcsave'));
  const later = fs.readFileSync(path.join(dir, 'saves', 'slot-05.pcsave'));
  const refused = [
    { name: 'notes.pcsave', bytes: Buffer.from('my notes on the game\n'), why: 'is not a pointclick save file' },
    { name: 'empty.pcsave', bytes: Buffer.alloc(0), why: 'is empty' },
    { name: 'mark.pcsave', bytes: Buffer.from('PCLKS'), why: 'is truncated (5 bytes)' },
    { name: 'version0.pcsave', bytes: saveShaped(0, 10, 38), why: 'is damaged (its format version is 0)' },
    { name: 'long.pcsave', bytes: saveShaped(1, 10, 39), why: 'is damaged (bytes follow its end)' },
    { name: 'cut.pcsave', bytes: save.subarray(0, save.length - 1),
      why: `is truncated (${save.length - 1} of ${save.length} bytes)` },
  ];

  const server = await startServer(site);
  const browser = await launchBrowser();
  const { page, problems } = await openPage(browser);
  try {
    await page.goto(`${server.url}index.html`);
    await openSavesPanel(page);
    assert.equal(await upload(page, 4, 'slot-03.pcsave', save), 'slot-03.pcsave is in Slot 4.');
    const stored = await persisted(page);
    const files = { 'slot-04.pcsave': sha256(save) };
    for (const c of refused) {
      assert.equal(await upload(page, 4, c.name, c.bytes), `error: ${c.name}: ${c.why}`, `${c.name}: its line`);
      assert.deepEqual(await pageSaveFiles(page), files, `${c.name}: the saves are as they were`);
      assert.equal(await persisted(page), stored, `${c.name}: nothing went to IndexedDB`);
    }

    const asked = 'Slot 4 holds a save. Replace it with slot-05.pcsave?';
    assert.equal(await upload(page, 4, 'slot-05.pcsave', later), asked, 'a save in the slot: the page asks');
    assert.equal(await afterTold(page, () => page.click('#upload-keep')), 'Slot 4 is left as it was.');
    assert.deepEqual(await pageSaveFiles(page), files, 'kept: the save is as it was');
    assert.equal(await persisted(page), stored, 'kept: nothing went to IndexedDB');

    assert.equal(await upload(page, 4, 'slot-05.pcsave', later), asked, 'asked again');
    assert.equal(await afterTold(page, () => page.click('#upload-replace')), 'slot-05.pcsave is in Slot 4.');
    assert.deepEqual(await pageSaveFiles(page), { 'slot-04.pcsave': sha256(later) }, 'replaced: the new save is there');
    assert.equal(await persisted(page), stored + 1, 'replaced: the save went to IndexedDB');
    assert.deepEqual(problems, [], 'no error in the console');
  } finally {
    await browser.close();
    await server.close();
  }
});
