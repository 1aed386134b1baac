// The page around the engine: loads the engine and the packed game with a
// progress bar, scales the canvas by whole factors, gathers the pointer and
// the keys for the web backend, and shows a clear message when something
// fails (a download that stalls or breaks off is named, with a Retry
// button). With ?script=NAME it replays that input script on the virtual
// clock and hands its screenshots and state dumps to the server (PUT
// results/NAME); ?load=SLOT starts from a save. Saves live in the browser's
// IndexedDB (the /persist mount), so that they survive a reload of the page.
'use strict';
(() => {
  const params = new URLSearchParams(location.search);
  const script = params.get('script');
  const load = params.get('load');
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const image = context.createImageData(320, 200);
  const loading = document.getElementById('loading');
  const progress = document.getElementById('progress');
  const message = document.getElementById('message');
  const aspect = document.getElementById('aspect');
  const errors = [];

  // The text, and a Retry button that calls `retry` where one is given.
  function showMessage(text, retry = null) {
    loading.hidden = true;
    message.textContent = text;
    if (retry) {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = 'Retry';
      button.addEventListener('click', retry);
      message.append(button);
    }
    message.hidden = false;
    document.documentElement.dataset.pointclick = 'failed';
    if (retry) message.lastChild.focus();
  }

  // --- Scaling: the largest whole factor that fits (smaller than 1: fit) ---
  function layout() {
    const stage = canvas.parentElement;
    const logicalHeight = aspect.checked ? 240 : 200;
    let f = Math.min(stage.clientWidth / 320, stage.clientHeight / logicalHeight);
    if (f >= 1) f = Math.floor(f);
    canvas.style.width = `${Math.max(1, Math.round(320 * f))}px`;
    canvas.style.height = `${Math.max(1, Math.round(logicalHeight * f))}px`;
  }
  aspect.checked = localStorage.getItem('pointclick.aspect') === '4:3' || params.get('aspect') === '4:3';
  aspect.addEventListener('change', () => {
    localStorage.setItem('pointclick.aspect', aspect.checked ? '4:3' : '');
    layout();
    canvas.focus();
  });
  addEventListener('resize', layout);
  document.getElementById('fullscreen').addEventListener('click', () => {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.documentElement.requestFullscreen().catch(() => {});
    canvas.focus();
  });
  layout();

  // --- Input ---
  const pointer = { x: 0, y: 0, buttons: 0, pressed: 0, releasePending: 0, moves: 0 };
  const keys = [];
  // The port's events (PortEvent in support/platform.h: kind, key, text, x,
  // y, button); while it captures the input, every key and pointer event
  // goes there and none to the game.
  const portEvents = [];
  let portCaptured = false;
  const portKind = { key: 0, text: 1, pointer: 2, down: 3, up: 4 };
  const portKeys = {
    Escape: 4, Enter: 5, Backspace: 6, Delete: 7, ArrowUp: 8, ArrowDown: 9, ArrowLeft: 10, ArrowRight: 11,
    Home: 12, End: 13, Tab: 14,
  };
  const ctrlKeys = { F5: 1, s: 2, S: 2, l: 3, L: 3 };  // the menu, quick save, quick load
  function screenPixel() {
    const r = canvas.getBoundingClientRect();
    return [Math.min(319, Math.max(0, Math.floor((pointer.x * 320) / r.width))),
      Math.min(199, Math.max(0, Math.floor((pointer.y * 200) / r.height)))];
  }
  function pushPort(kind, key = 0, text = 0, button = 0) {
    const [x, y] = screenPixel();
    portEvents.push([kind, key, text, x, y, button]);
  }
  function track(event) {
    const r = canvas.getBoundingClientRect();
    pointer.x = event.clientX - r.left;
    pointer.y = event.clientY - r.top;
  }
  addEventListener('pointermove', (event) => {
    track(event);
    pointer.moves++;
    if (portCaptured) pushPort(portKind.pointer);
  });
  const buttonBit = (event) => (event.button === 0 ? 1 : event.button === 2 ? 2 : 0);
  canvas.addEventListener('pointerdown', (event) => {
    const bit = buttonBit(event);
    canvas.focus();
    event.preventDefault();
    if (!bit) return;
    track(event);
    canvas.setPointerCapture(event.pointerId);
    if (portCaptured) {
      pushPort(portKind.down, 0, 0, bit);
      return;
    }
    pointer.buttons |= bit;
    pointer.pressed |= bit;
    pointer.releasePending &= ~bit;
  });
  addEventListener('pointerup', (event) => {
    const bit = buttonBit(event);
    if (!bit) return;
    if (portCaptured) {
      pushPort(portKind.up, 0, 0, bit);
      return;
    }
    // A click shorter than one reading still shows as pressed once.
    if (pointer.pressed & bit) pointer.releasePending |= bit;
    else pointer.buttons &= ~bit;
  });
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());
  addEventListener('keydown', (event) => {
    if (event.target instanceof HTMLInputElement || event.target instanceof HTMLButtonElement) return;
    if (event.ctrlKey && !event.altKey && !event.metaKey && event.key in ctrlKeys) {
      event.preventDefault();
      if (!event.repeat) pushPort(portKind.key, ctrlKeys[event.key]);
      return;
    }
    if (event.ctrlKey || event.altKey || event.metaKey) return;
    if (portCaptured) {
      if (event.key === 'F5') event.preventDefault();  // the menu is open: no reload
      if (event.key in portKeys) pushPort(portKind.key, portKeys[event.key]);
      else if (event.key.length === 1 && event.key >= ' ' && event.key <= '~') pushPort(portKind.text, 0, event.key.charCodeAt(0));
      else return;
      event.preventDefault();
      return;
    }
    let key = -1;
    if (event.key === 'Escape') key = 27;
    else if (event.key === 'F5') key = 63 << 8;
    else if (event.key.length === 1 && event.key >= ' ' && event.key <= '~') key = event.key.charCodeAt(0);
    if (key < 0) return;
    event.preventDefault();
    keys.push(key);
  });

  // --- Results of a replay ---
  async function handResults() {
    const FS = Module.FS;
    const puts = [];
    for (const name of FS.readdir('/run')) {
      if (name === '.' || name === '..' || name === script) continue;
      if (!FS.isFile(FS.stat(`/run/${name}`).mode)) continue;
      puts.push(fetch(`results/${encodeURIComponent(name)}`, { method: 'PUT', body: FS.readFile(`/run/${name}`) }));
    }
    await Promise.all(puts);
  }

  // --- What the web backend calls ---
  const bridge = {
    nextAnimationFrame: () => new Promise((resolve) => requestAnimationFrame(resolve)),
    putImage(pointer) {
      image.data.set(Module.HEAPU8.subarray(pointer, pointer + 320 * 200 * 4));
      context.putImageData(image, 0, 0);
    },
    readKey: () => (keys.length ? keys.shift() : -1),
    readPortEvent(index) {
      if (!portEvents.length) return 0;
      Module.HEAPF64.set(portEvents.shift(), index);
      return 1;
    },
    setPortCapture(captured) {
      portCaptured = captured;
    },
    // The saves folder to IndexedDB; resolves when it is there.
    persistFiles: () => new Promise((resolve) => {
      Module.FS.syncfs(false, (err) => {
        if (err) console.warn(`saves not stored in the browser: ${err}`);
        const root = document.documentElement;
        root.dataset.pointclickPersisted = String(Number(root.dataset.pointclickPersisted || 0) + 1);
        resolve();
      });
    }),
    readPointer(index) {
      const out = Module.HEAPF64;
      const r = canvas.getBoundingClientRect();
      out[index] = pointer.x;
      out[index + 1] = pointer.y;
      out[index + 2] = r.width;
      out[index + 3] = r.height;
      out[index + 4] = pointer.buttons;
      out[index + 5] = pointer.moves;
      // Releases that came with their press show from the next reading on.
      pointer.buttons &= ~pointer.releasePending;
      pointer.releasePending = 0;
      pointer.pressed = 0;
    },
    writeRgbPng(path, width, height, rgb) {
      const scratch = document.createElement('canvas');
      scratch.width = width;
      scratch.height = height;
      const c = scratch.getContext('2d');
      const picture = c.createImageData(width, height);
      for (let i = 0, j = 0; i < rgb.length; i += 3, j += 4) {
        picture.data[j] = rgb[i];
        picture.data[j + 1] = rgb[i + 1];
        picture.data[j + 2] = rgb[i + 2];
        picture.data[j + 3] = 255;
      }
      c.putImageData(picture, 0, 0);
      const data = atob(scratch.toDataURL('image/png').split(',')[1]);
      const bytes = new Uint8Array(data.length);
      for (let i = 0; i < data.length; i++) bytes[i] = data.charCodeAt(i);
      try {
        Module.FS.writeFile(path, bytes);
        return 1;
      } catch (e) {
        return 0;
      }
    },
    async finished(status) {
      if (script) await handResults();
      window.pointclickStatus = status;
      if (status !== 0) {
        showMessage(errors.length ? errors.join('\n') : `The engine stopped with status ${status}.`);
      } else {
        document.documentElement.dataset.pointclick = 'ended';
        if (!script) showMessage('The game has ended. Reload the page to play again.');
      }
    },
  };

  // --- Loading ---
  // A download that brings no byte for this long has stalled: the page says
  // so and offers to fetch it again. ?stall=SECONDS shortens it for the
  // browser tests, which need not wait that long; nothing else sets it.
  const kStallSeconds = 20;
  const stallSeconds = Number(params.get('stall')) > 0 ? Number(params.get('stall')) : kStallSeconds;

  // A download that broke off; fetching the file again may mend it.
  class Interrupted extends Error {}

  // "1.2 of 2.1 MB", or "1.2 MB" while the size is unknown. What came is
  // rounded down, so that a broken download never looks whole.
  function amount(received, size) {
    const largest = Math.max(received, size);
    const [unit, per, digits] = largest >= 1e6 ? ['MB', 1e6, 1] : largest >= 1e3 ? ['KB', 1e3, 1] : ['bytes', 1, 0];
    const shown = (n, round) => (round((n * 10 ** digits) / per) / 10 ** digits).toFixed(digits);
    const got = shown(received, Math.floor);
    return size ? `${got} of ${shown(size, Math.round)} ${unit}` : `${got} ${unit}`;
  }

  // One file's bytes, counted in file.received against file.size (0 when
  // unknown; `moved` is told of each piece). Rejects with the line the page
  // shows: an Interrupted one, saying how far it got, when the download
  // stalls or its connection breaks.
  async function download(file, moved) {
    file.received = 0;
    file.size = 0;
    file.answered = false;
    const controller = new AbortController();
    file.abort = () => controller.abort();
    let stalled = false;
    let timer = 0;
    const interrupted = () => {
      const got = amount(file.received, file.size);
      return new Interrupted(`error: ${file.url}: ` + (stalled
        ? `the download stopped at ${got} (nothing came for ${stallSeconds} s)`
        : `the connection was cut at ${got}`));
    };
    const watch = () => {
      clearTimeout(timer);
      timer = setTimeout(() => {
        stalled = true;
        controller.abort();
      }, stallSeconds * 1000);
    };
    try {
      watch();
      const response = await fetch(file.url, { signal: controller.signal });
      if (!response.ok) throw new Error(`error: cannot load ${file.url} (${response.status} ${response.statusText})`);
      // A compressed file's Content-Length counts the bytes on the wire, not the ones read.
      const encoded = (response.headers.get('Content-Encoding') || 'identity') !== 'identity';
      file.size = encoded ? 0 : Number(response.headers.get('Content-Length')) || 0;
      file.answered = true;
      const reader = response.body.getReader();
      const parts = [];
      for (;;) {
        watch();
        const { done, value } = await reader.read();
        if (done) break;
        parts.push(value);
        file.received += value.length;
        moved();
      }
      if (file.received < file.size) throw interrupted();
      const bytes = new Uint8Array(file.received);
      let at = 0;
      for (const p of parts) {
        bytes.set(p, at);
        at += p.length;
      }
      return bytes;
    } catch (e) {
      // fetch and its reader fail with a TypeError when the connection breaks.
      throw e instanceof TypeError || e.name === 'AbortError' ? interrupted() : e;
    } finally {
      clearTimeout(timer);
    }
  }

  // The files' bytes, fetched side by side with one loading bar. A broken
  // download is told at once, the others going on; Retry fetches the broken
  // ones again. Any other failure ends the loading.
  function fetchAll(urls) {
    const files = urls.map((url) => (
      { url, received: 0, size: 0, answered: false, bytes: null, failure: '', abort: () => {} }));
    // The bar moves once every file has answered, and so told its size if it tells one.
    const moved = () => {
      const total = files.reduce((n, f) => n + f.size, 0);
      if (!total || !files.every((f) => f.answered)) return;
      progress.value = files.reduce((n, f) => n + f.received, 0) / total;
    };
    return new Promise((resolve, reject) => {
      let over = false;
      const retry = () => {
        delete document.documentElement.dataset.pointclick;
        message.hidden = true;
        loading.hidden = false;
        files.filter((f) => f.failure).forEach(fetchOne);
      };
      const fetchOne = (file) => {
        file.failure = '';
        download(file, moved).then((bytes) => {
          file.bytes = bytes;
          if (files.every((f) => f.bytes)) resolve(files.map((f) => f.bytes));
        }, (e) => {
          if (over) return;
          if (!(e instanceof Interrupted)) {
            over = true;
            files.forEach((f) => f.abort());
            reject(e);
            return;
          }
          file.failure = e.message;
          showMessage(files.filter((f) => f.failure).map((f) => f.failure).join('\n'), retry);
        });
      };
      files.forEach(fetchOne);
    });
  }

  async function start() {
    const files = ['pointclick.wasm', 'game.pack'];
    if (script) files.push(script);
    const [wasm, pack, scriptText] = await fetchAll(files);
    window.Module = {
      arguments: [...(script ? ['--input', script] : []), ...(load ? ['--load', load] : [])],
      wasmBinary: wasm,
      pointclick: bridge,
      preRun: [() => {
        // The saves, from IndexedDB, before the program starts.
        const FS = Module.FS;
        FS.mkdir('/persist');
        FS.mount(FS.filesystems.IDBFS, {}, '/persist');
        Module.addRunDependency('persist');
        FS.syncfs(true, (err) => {
          if (err) console.warn(`no saves from the browser: ${err}`);
          Module.removeRunDependency('persist');
        });
        Module.FS.writeFile('/game.pack', pack);
        if (script) {
          Module.FS.mkdirTree('/run');
          Module.FS.writeFile(`/run/${script}`, scriptText);
        }
      }],
      onRuntimeInitialized() {
        loading.hidden = true;
        canvas.focus();
      },
      print: (line) => console.log(line),
      printErr(line) {
        errors.push(line);
        console.warn(line);
      },
      onAbort: (what) => showMessage(`The engine stopped: ${what}`),
    };
    const engine = document.createElement('script');
    engine.src = 'pointclick.js';
    engine.onerror = () => showMessage('error: cannot load pointclick.js');
    document.body.appendChild(engine);
  }

  if (script && !/^[\w.-]+$/.test(script)) showMessage(`error: ${script}: not a plain file name`);
  else start().catch((e) => showMessage(String(e.message || e)));
})();
