// A download of the page's files that stalls or whose connection is cut:
// the page names the file and how far it got, and its Retry button fetches
// the file again, after which the game loads and plays as natively.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import {
  demoGame, launchBrowser, openPage, pictureMismatch, readPngRgb, runNative, site, startServer, tempDir,
  waitForEnd,
} from './harness.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

// A file's size as the page shows it: megabytes or kilobytes to one decimal.
const shownSize = (file, per) => (Math.round((fs.statSync(path.join(site, file)).size * 10) / per) / 10).toFixed(1);
const megabytes = (file) => shownSize(file, 1e6);
const kilobytes = (file) => shownSize(file, 1e3);
const bothMegabytes = (Math.round((['game.pack', 'pointclick.wasm']
  .reduce((n, file) => n + fs.statSync(path.join(site, file)).size, 0) * 10) / 1e6) / 10).toFixed(1);

test('a stalled or cut download names the file and how far it got, and Retry plays', async (t) => {
  const script = 'wait 300\nscreenshot title.png\n';
  const dir = tempDir();
  fs.writeFileSync(path.join(dir, 'title.txt'), script);
  runNative(demoGame, 'title.txt', dir);
  const title = readPngRgb(fs.readFileSync(path.join(dir, 'title.png'))).rgb;

  const cases = [
    {
      name: 'the game stalls', file: 'game.pack', fault: { after: 20000, then: 'stall' }, stall: 2,
      want: `error: game.pack: the download stopped at 20.0 of ${kilobytes('game.pack')} KB (nothing came for 2 s)`,
    },
    {
      name: 'the game is cut', file: 'game.pack', fault: { after: 20000, then: 'cut' },
      want: `error: game.pack: the connection was cut at 20.0 of ${kilobytes('game.pack')} KB`,
    },
    {
      name: 'the game of unknown size is cut', file: 'game.pack', fault: { after: 20000, then: 'cut', sized: false },
      want: 'error: game.pack: the connection was cut at 20.0 KB',
    },
    {
      name: 'the game of unknown size stalls before its first byte', file: 'game.pack',
      fault: { after: 0, then: 'stall', sized: false }, stall: 2,
      want: 'error: game.pack: the download stopped at 0 bytes (nothing came for 2 s)',
    },
    {
      name: 'the engine is cut', file: 'pointclick.wasm', fault: { after: 500000, then: 'cut' },
      want: `error: pointclick.wasm: the connection was cut at 0.5 of ${megabytes('pointclick.wasm')} MB`,
    },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      const interrupted = { [c.file]: c.fault };
      const server = await startServer(site, { extra: { 'title.txt': script }, interrupted });
      const { page, problems } = await openPage(browser);
      try {
        // A cut is told at once: well within the stall time of 20 s.
        await page.goto(`${server.url}index.html?script=title.txt${c.stall ? `&stall=${c.stall}` : ''}`);
        const failed = await waitForEnd(page, 10000);
        assert.equal(failed.state, 'failed');
        const told = await page.evaluate(() => document.getElementById('message').firstChild.textContent);
        assert.equal(told, c.want);
        assert.ok(await page.isHidden('#loading'), 'the loading bar gives way to the message');
        if (c.fault.sized !== false) {
          const bar = await page.evaluate(() => document.getElementById('progress').value);
          assert.ok(bar > 0 && bar < 1, `the bar stood at ${bar}: part of the way`);
          const label = await page.evaluate(() => document.getElementById('loaded').textContent);
          assert.match(label, new RegExp(` of ${bothMegabytes.replace('.', '\\.')} MB$`),
            'beside the bar, the bytes of both files as they come');
        }

        delete interrupted[c.file];
        await page.getByRole('button', { name: 'Retry' }).click();
        const end = await waitForEnd(page, 60000);
        assert.equal(end.state, 'ended', end.message);
        assert.equal(end.status, 0);
        assert.ok(server.results.has('title.png'), 'the replay hands its screenshot over');
        assert.equal(pictureMismatch(readPngRgb(server.results.get('title.png')).rgb, title), '',
          'after Retry the game plays as natively');
        assert.deepEqual(problems.filter((p) => !p.startsWith('Failed to load resource')), [],
          'no error in the console but the broken download');
      } finally {
        await page.close();
        await server.close();
      }
    });
  }
});
