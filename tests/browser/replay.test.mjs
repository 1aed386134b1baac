// The demo walkthrough replayed in the page on the virtual clock gives the
// same state dumps and pictures as the native headless run of the same
// script, and bad input shows its message in the page.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { after, before, test } from 'node:test';
import {
  demoGame, launchBrowser, openPage, pictureMismatch, readPngRgb, runNative, site, sourceDir, startServer,
  tempDir, waitForEnd,
} from './harness.mjs';

// The walkthrough with a screenshot beside every state dump, and one of the
// title menu.
function walkthroughWithScreenshots() {
  const text = fs.readFileSync(path.join(sourceDir, 'tests', 'data', 'demo', 'walkthrough.txt'), 'utf8');
  const lines = ['wait 300', 'screenshot title.png'];
  for (const line of text.split('\n')) {
    lines.push(line);
    const m = /^state (\w+)\.json/.exec(line.trim());
    if (m) lines.push(`screenshot ${m[1]}.png`);
  }
  return lines.join('\n');
}

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

test('the walkthrough in the page gives the native run\'s state dumps and pictures', async () => {
  const script = walkthroughWithScreenshots();
  const dir = tempDir();
  fs.writeFileSync(path.join(dir, 'walk.txt'), script);
  runNative(demoGame, 'walk.txt', dir);
  const expected = fs.readdirSync(dir).filter((f) => f !== 'walk.txt').sort();
  assert.ok(expected.includes('final.json') && expected.includes('title.png'), `native results: ${expected}`);

  const server = await startServer(site, { extra: { 'walk.txt': script } });
  const { page, problems } = await openPage(browser);
  try {
    await page.goto(`${server.url}index.html?script=walk.txt`);
    const end = await waitForEnd(page, 240000);
    assert.equal(end.state, 'ended', end.message);
    assert.equal(end.status, 0);
    assert.deepEqual([...server.results.keys()].sort(), expected, 'the same results are handed over');
    for (const name of expected) {
      const native = fs.readFileSync(path.join(dir, name));
      const browserResult = server.results.get(name);
      if (name.endsWith('.png')) {
        const a = readPngRgb(native), b = readPngRgb(browserResult);
        assert.equal(`${b.width}x${b.height}`, `${a.width}x${a.height}`, name);
        assert.equal(pictureMismatch(b.rgb, a.rgb, a.width), '', `${name}: the pictures differ`);
      } else {
        assert.equal(browserResult.toString(), native.toString(), `${name}: the state dumps differ`);
      }
    }
    assert.deepEqual(problems, []);
  } finally {
    await page.close();
    await server.close();
  }
});

test('bad input shows its message in the page', async (t) => {
  const cases = [
    { name: 'a missing page file names it', missing: ['game.pack'], want: /cannot load game\.pack \(404/ },
    { name: 'a missing game file names it', pack: () => packWithout('default.inv'), want: /error: default\.inv: File not found/ },
    { name: 'a malformed script names its line', script: 'wait 10\njump 3\n', want: /walk\.txt:2: unknown command "jump"/ },
    {
      name: 'a pack of another version says so',
      pack: () => makePack(demoGame, '9.9.9'),
      want: new RegExp(`^error: game\\.pack: written by pointclick 9\\.9\\.9, this page's engine is ${
        siteVersion().replaceAll('.', '\\.')}: export the game again$`, 'm'),
    },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      const extra = {};
      if (c.script) extra['walk.txt'] = c.script;
      if (c.pack) extra['game.pack'] = c.pack();
      const server = await startServer(site, { extra, missing: c.missing || [] });
      const { page } = await openPage(browser);
      try {
        await page.goto(`${server.url}index.html${c.script ? '?script=walk.txt' : ''}`);
        const end = await waitForEnd(page, 60000);
        assert.equal(end.state, 'failed');
        assert.match(end.message, c.want);
        assert.ok(await page.isVisible('#message'), 'the message is shown');
      } finally {
        await page.close();
        await server.close();
      }
    });
  }
});

// The page replays every command of an input script the program does:
// wait-idle waits for the same frame as natively.
test('wait-idle in the page waits as natively', async () => {
  const script = 'wait 1900\nclick 150 62\nstate before.json\nwait-idle\nstate idle.json\n' +
    'click 250 120\nwait-idle\nstate walked.json\n';
  const dir = tempDir();
  fs.writeFileSync(path.join(dir, 'idle.txt'), script);
  runNative(demoGame, 'idle.txt', dir);
  const server = await startServer(site, { extra: { 'idle.txt': script } });
  const { page, problems } = await openPage(browser);
  try {
    await page.goto(`${server.url}index.html?script=idle.txt`);
    const end = await waitForEnd(page, 120000);
    assert.equal(end.state, 'ended', end.message);
    assert.equal(end.status, 0);
    for (const name of ['before.json', 'idle.json', 'walked.json']) {
      assert.equal(server.results.get(name)?.toString(), fs.readFileSync(path.join(dir, name), 'utf8'),
        `${name}: the state dumps differ`);
    }
    const frame = (name) => JSON.parse(fs.readFileSync(path.join(dir, name), 'utf8')).frame;
    assert.ok(frame('idle.json') > frame('before.json'), 'wait-idle waited');
    assert.deepEqual(problems, []);
  } finally {
    await page.close();
    await server.close();
  }
});

// With the build's source map in the game, a data error names the source
// line in the page as the program names it, character for character.
test('a data error names the same place in the page as in the program', async (t) => {
  const cases = [
    { name: 'a Level file cut short', file: 'Levels/0.lvl', lines: 99, want: /^error: levels\/0\/level\.toml:/ },
    { name: 'a script file cut short', file: 'Scripts/0.scr', lines: 20, want: /^error: levels\/0\/scripts\.txt:/ },
  ];
  const script = 'wait 1900\nclick 150 62\nwait 600\n';
  for (const c of cases) {
    await t.test(c.name, async () => {
      const dir = tempDir();
      const game = path.join(dir, 'game');
      fs.cpSync(demoGame, game, { recursive: true });
      assert.ok(fs.existsSync(path.join(game, 'sources.map')), 'the demo game holds its source map');
      const file = path.join(game, c.file);
      const kept = fs.readFileSync(file, 'latin1').split('\n').slice(0, c.lines).join('\n');
      fs.writeFileSync(file, kept, 'latin1');
      fs.writeFileSync(path.join(dir, 'cut.txt'), script);
      let native = '';
      try {
        runNative(game, 'cut.txt', dir);
      } catch (err) {
        native = err.stderr.toString().trim();
      }
      assert.match(native, c.want, 'the program names the source line');
      const server = await startServer(site, { extra: { 'cut.txt': script, 'game.pack': makePack(game) } });
      const { page } = await openPage(browser);
      try {
        await page.goto(`${server.url}index.html?script=cut.txt`);
        const end = await waitForEnd(page, 60000);
        assert.equal(end.state, 'failed');
        assert.ok(end.message.includes(native), `the page says "${end.message}", the program "${native}"`);
      } finally {
        await page.close();
        await server.close();
      }
    });
  }
});

// The demo game packed without one file (export-web would refuse it, as its
// check finds the file missing).
test('the page takes the game\'s title and icon; a game without them keeps the page\'s', async (t) => {
  const damaged = () => {
    const dir = tempDir();
    fs.cpSync(demoGame, path.join(dir, 'game'), { recursive: true });
    fs.writeFileSync(path.join(dir, 'game', 'game.info'), '{"title": ["not", "a", "text"]}');
    return makePack(path.join(dir, 'game'));
  };
  const cases = [
    { name: 'the demo game', pack: null, title: 'The Dark Lamp', icon: /^blob:/ },
    { name: 'a game without game.info', pack: () => packWithout('game.info'), title: 'pointclick', icon: /^data:,$/ },
    { name: 'a damaged game.info', pack: damaged, title: 'pointclick', icon: /^data:,$/ },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      const extra = { 'walk.txt': 'wait 10\n' };
      if (c.pack) extra['game.pack'] = c.pack();
      const server = await startServer(site, { extra });
      const { page, problems } = await openPage(browser);
      try {
        await page.goto(`${server.url}index.html?script=walk.txt`);
        const end = await waitForEnd(page, 60000);
        assert.equal(end.state, 'ended', end.message);
        assert.equal(await page.title(), c.title);
        const icon = await page.evaluate(() => document.querySelector('link[rel="icon"]').href);
        assert.match(icon, c.icon);
        assert.deepEqual(problems, []);
      } finally {
        await page.close();
        await server.close();
      }
    });
  }
});

function packWithout(file) {
  const dir = tempDir();
  fs.cpSync(demoGame, path.join(dir, 'game'), { recursive: true });
  fs.rmSync(path.join(dir, 'game', file));
  return makePack(path.join(dir, 'game'));
}

// The version of pointclick that wrote the web build's pack (after its 8-byte start).
function siteVersion() {
  const pack = fs.readFileSync(path.join(site, 'game.pack'));
  return pack.toString('latin1', 10, 10 + pack.readUInt16LE(8));
}

// The game folder packed as export-web packs it (game_pack.h), each file
// deflated, the pack marked with `version`.
function makePack(game, version = siteVersion()) {
  const files = [];
  const walk = (d) => {
    for (const e of fs.readdirSync(d, { withFileTypes: true })) {
      const p = path.join(d, e.name);
      if (e.isDirectory()) walk(p);
      else files.push(path.relative(game, p).split(path.sep).join('/'));
    }
  };
  walk(game);
  files.sort();
  const u16 = (v) => {
    const b = Buffer.alloc(2);
    b.writeUInt16LE(v);
    return b;
  };
  const parts = [Buffer.from('PCGAME2\n', 'latin1'), u16(version.length), Buffer.from(version, 'latin1'),
    u32(files.length)];
  for (const name of files) {
    const bytes = fs.readFileSync(path.join(game, name));
    const deflated = zlib.deflateSync(bytes);
    const stored = deflated.length < bytes.length ? deflated : bytes;
    parts.push(u16(name.length), Buffer.from(name, 'latin1'), u32(bytes.length), u32(stored.length), stored);
  }
  return Buffer.concat(parts);
}

function u32(v) {
  const b = Buffer.alloc(4);
  b.writeUInt32LE(v);
  return b;
}
