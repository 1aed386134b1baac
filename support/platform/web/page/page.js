// The page around the engine: loads the engine and the packed game with a
// progress bar, scales the canvas by whole factors, gathers the pointer and
// the keys for the web backend, and shows a clear message when something
// fails (a download that stalls or breaks off is named, with a Retry
// button). With ?script=NAME it replays that input script on the virtual
// clock and hands its screenshots and state dumps to the server (PUT
// results/NAME); ?load=SLOT starts from a save. The player's options come
// from the published game (options.json, which export-web writes) and from
// the address (?KEY=VALUE, the address winning), and the Options page keeps
// the player's changes in the config file. Saves and the config file live in
// the browser's IndexedDB (the /persist mount), so that they survive a reload
// of the page; the Saves panel below the picture downloads saves as files and
// uploads files into the slots, so that they move to and from the program.
'use strict';
(() => {
  const params = new URLSearchParams(location.search);
  const script = params.get('script');
  const load = params.get('load');
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  // The engine's 320 x 200 picture, which the canvas shows at `sharpFactor`
  // times its size (1 but in sharp-bilinear scaling, below). The tests read
  // it as canvas.pointclickFrame.
  const frame = document.createElement('canvas');
  frame.width = 320;
  frame.height = 200;
  const frameContext = frame.getContext('2d', { alpha: false });
  canvas.pointclickFrame = frame;
  const image = frameContext.createImageData(320, 200);
  let sharpFactor = 1;
  function showFrame() {
    frameContext.putImageData(image, 0, 0);
    if (sharpFactor === 1) {
      context.putImageData(image, 0, 0);
      return;
    }
    context.imageSmoothingEnabled = false;
    context.drawImage(frame, 0, 0, canvas.width, canvas.height);
  }
  const loading = document.getElementById('loading');
  const progress = document.getElementById('progress');
  const loaded = document.getElementById('loaded');
  const message = document.getElementById('message');
  const aspect = document.getElementById('aspect');
  const errors = [];
  // The IndexedDB mount, where the program keeps what lasts between visits.
  const kPersistDir = '/persist';

  // The text, and a button (Retry, unless `label` names another) that calls
  // `action` where one is given; the page's root tells the tests `state`.
  function showMessage(text, action = null, { label = 'Retry', state = 'failed' } = {}) {
    loading.hidden = true;
    message.textContent = text;
    if (action) {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = label;
      button.addEventListener('click', action);
      message.append(button);
    }
    message.hidden = false;
    document.documentElement.dataset.pointclick = state;
    if (action) message.lastChild.focus();
  }

  // The page again from the title: the address without the save it started from.
  function playAgain() {
    const address = new URL(location.href);
    address.searchParams.delete('load');
    location.assign(address);
  }

  // --- Scaling: the largest whole factor that fits (smaller than 1: fit) ---
  // On a touch screen the picture fills the space instead: where no whole
  // factor fits, sharp-bilinear (the pixels grown by the next whole factor,
  // then smoothed down to the size), so that a phone's height is not wasted.
  function layout() {
    const stage = canvas.parentElement;
    const logicalHeight = aspect.checked ? 240 : 200;
    let f = Math.min(stage.clientWidth / 320, stage.clientHeight / logicalHeight);
    const filling = document.documentElement.classList.contains('touch') && f > 1;
    if (f >= 1 && !filling) f = Math.floor(f);
    const sharp = filling && f !== Math.floor(f) ? Math.ceil(f) : 1;
    if (sharp !== sharpFactor) {
      sharpFactor = sharp;
      canvas.width = 320 * sharp;
      canvas.height = 200 * sharp;
      showFrame();  // the last picture again, at the new size
    }
    canvas.classList.toggle('sharp-bilinear', sharp > 1);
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
  // The controls beside the picture take no focus: a click on them leaves
  // the keyboard with the game (index.html keeps them out of Tab's order).
  document.getElementById('controls').addEventListener('mousedown', (event) => event.preventDefault());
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
  const viewKeys = { F1: 17, F2: 18, F3: 19, F4: 20, F7: 21 };  // the author's views (kF1..kF4) and watch panel (kF7)
  // Space's release, which the program reads with the keys (browser.h's
  // kKeyReleased): it ends the hotspot hint.
  const kHintKeyReleased = (1 << 16) | 32;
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
    if (event.pointerType === 'touch') {
      touchMoved(event);
      return;
    }
    track(event);
    pointer.moves++;
    if (portCaptured) pushPort(portKind.pointer);
  });
  const buttonBit = (event) => (event.button === 0 ? 1 : event.button === 2 ? 2 : 0);
  canvas.addEventListener('pointerdown', (event) => {
    const bit = buttonBit(event);
    canvas.focus();
    event.preventDefault();
    if (event.pointerType === 'touch') {
      touchDown(event);
      return;
    }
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
    if (event.pointerType === 'touch') {
      touchUp(event, true);
      return;
    }
    const bit = buttonBit(event);
    if (!bit) return;
    // The game sees every release, the port's too: a button pressed in play
    // that opened a question (the pause screen's Quit) is up once it closes.
    if (portCaptured) pushPort(portKind.up, 0, 0, bit);
    // A click shorter than one reading still shows as pressed once.
    if (pointer.pressed & bit) pointer.releasePending |= bit;
    else pointer.buttons &= ~bit;
  });
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());

  // --- Touch ---
  // A finger on the picture: a tap moves the pointer there and clicks left; a
  // touch held kHoldMs, or a tap of two fingers, clicks right; a drag moves
  // the pointer with the finger (the sentence line names what is under it)
  // and clicks nothing. The first touch shows the touch bar; a mouse keeps
  // working as before.
  const kHoldMs = 400;
  const kDragPixels = 10;  // how far (CSS pixels) a finger may wander and still tap
  const fingers = new Set();  // the pointer ids of the fingers down on the picture
  let gesture = null;  // the first finger's: { id, x, y, dragging, clicked, timer }
  // A whole click of the button `bit` where the pointer stands: pressed at
  // the game's next reading, released at the one after.
  function touchClick(bit) {
    if (portCaptured) {
      pushPort(portKind.down, 0, 0, bit);
      pushPort(portKind.up, 0, 0, bit);
      return;
    }
    pointer.buttons |= bit;
    pointer.pressed |= bit;
    pointer.releasePending |= bit;
  }
  function pointTo(event) {
    track(event);
    pointer.moves++;
    if (portCaptured) pushPort(portKind.pointer);
  }
  function touchDown(event) {
    fingers.add(event.pointerId);
    if (fingers.size === 2 && gesture && !gesture.clicked && !gesture.dragging) {
      clearTimeout(gesture.timer);
      gesture.clicked = true;
      touchClick(2);
      return;
    }
    if (fingers.size !== 1) return;
    canvas.setPointerCapture(event.pointerId);
    pointTo(event);
    // The touch bar comes with the first touch, and the picture grows: the
    // pointer keeps the pixel the finger touched.
    if (!document.documentElement.classList.contains('touch')) {
      const before = canvas.getBoundingClientRect();
      document.documentElement.classList.add('touch');
      layout();
      const now = canvas.getBoundingClientRect();
      pointer.x = (pointer.x * now.width) / before.width;
      pointer.y = (pointer.y * now.height) / before.height;
    }
    const g = { id: event.pointerId, x: event.clientX, y: event.clientY, dragging: false, clicked: false, timer: 0 };
    g.timer = setTimeout(() => {
      if (g.dragging || g.clicked) return;
      g.clicked = true;
      touchClick(2);
    }, kHoldMs);
    gesture = g;
  }
  function touchMoved(event) {
    if (!gesture || event.pointerId !== gesture.id) return;
    if (!gesture.dragging && !gesture.clicked &&
        Math.hypot(event.clientX - gesture.x, event.clientY - gesture.y) > kDragPixels) {
      gesture.dragging = true;
      clearTimeout(gesture.timer);
    }
    if (gesture.dragging) pointTo(event);
  }
  // The last finger lifted ends the gesture: a tap clicks left (`lifted`:
  // false when the browser took the touch away, which clicks nothing).
  function touchUp(event, lifted) {
    if (!fingers.delete(event.pointerId) || fingers.size > 0 || !gesture) return;
    clearTimeout(gesture.timer);
    if (lifted && !gesture.dragging && !gesture.clicked) touchClick(1);
    gesture = null;
  }
  addEventListener('pointercancel', (event) => {
    if (event.pointerType === 'touch') touchUp(event, false);
  });

  // The touch bar: the keys a phone has not, as buttons beside the picture.
  // Saves is Ctrl+F5 (the saves menu), Pause F5, Skip Esc; Hint is Space,
  // held while the button is.
  const touchBar = document.getElementById('touch-bar');
  touchBar.addEventListener('pointerdown', (event) => event.preventDefault());  // the keyboard stays the game's
  const press = {
    saves: () => pushPort(portKind.key, ctrlKeys.F5),
    pause: () => { if (!portCaptured) keys.push(63 << 8); },
    skip: () => (portCaptured ? pushPort(portKind.key, portKeys.Escape) : keys.push(27)),
    fullscreen: () => document.getElementById('fullscreen').click(),
  };
  for (const [name, action] of Object.entries(press)) {
    touchBar.querySelector(`[data-press="${name}"]`).addEventListener('click', action);
  }
  const hint = touchBar.querySelector('[data-press="hint"]');
  hint.addEventListener('pointerdown', () => { if (!portCaptured) keys.push(32); });
  for (const end of ['pointerup', 'pointercancel', 'pointerleave']) {
    hint.addEventListener(end, () => keys.push(kHintKeyReleased));
  }
  addEventListener('keydown', (event) => {
    // Keys aimed at the saves panel's controls, or at a message's Retry, are
    // theirs; every other key is the game's, Tab and Space included, and the
    // focus goes back to the picture.
    if (event.target instanceof Element && event.target.closest('#saves, #message')) return;
    if (document.activeElement !== canvas) canvas.focus();
    if (event.key === 'Tab') event.preventDefault();
    if (event.ctrlKey && !event.altKey && !event.metaKey && event.key in ctrlKeys) {
      event.preventDefault();
      if (!event.repeat) pushPort(portKind.key, ctrlKeys[event.key]);
      return;
    }
    if (event.ctrlKey || event.altKey || event.metaKey) return;
    // The author's views, never the browser's help, search or address bar.
    if (event.key in viewKeys) {
      event.preventDefault();
      if (!portCaptured && !event.repeat) pushPort(portKind.key, viewKeys[event.key]);
      return;
    }
    if (portCaptured) {
      if (event.key === 'F5') event.preventDefault();  // the menu is open: no reload
      if (event.key in portKeys) pushPort(portKind.key, portKeys[event.key]);
      else if (event.key.length === 1 && event.key >= ' ' && event.key <= '~') pushPort(portKind.text, 0, event.key.charCodeAt(0));
      else return;
      event.preventDefault();
      return;
    }
    // Enter is the port's (it loads the save on the title's card), never the game's.
    if (event.key === 'Enter') {
      event.preventDefault();
      if (!event.repeat) pushPort(portKind.key, portKeys.Enter);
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
  // Space held shows the hotspot hint (with the option on) until it is let go,
  // or until the page loses the keyboard and with it the release.
  addEventListener('keyup', (event) => {
    if (event.key === ' ') keys.push(kHintKeyReleased);
  });
  addEventListener('blur', () => keys.push(kHintKeyReleased));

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

  // Writes the IndexedDB mount to IndexedDB; resolves when it is there (with
  // the failure, if any). One write at a time: the engine's saves and the
  // page's uploads take turns.
  let storing = Promise.resolve();
  function storeFiles() {
    const done = storing.then(() => new Promise((resolve) => {
      Module.FS.syncfs(false, (err) => {
        const root = document.documentElement;
        root.dataset.pointclickPersisted = String(Number(root.dataset.pointclickPersisted || 0) + 1);
        resolve(err || null);
      });
    }));
    storing = done;
    return done;
  }

  // --- Saves: Download and Upload ---
  // The player's saves go out of the browser as files (to keep, or to load in
  // the program or another browser) and come in from files into a slot. They
  // lie where the program keeps them: XDG_DATA_HOME is the mount's data/
  // (web_main.cpp), the saves folder pointclick/saves/<game id> below it, the
  // game's id the name of the game's folder (/game) and the slots' files
  // named as natively (save_slots.cpp). The saves menu reads the slots when it
  // opens, so an uploaded save shows there at once.
  const kGameId = 'game';
  const savesFolder = `${kPersistDir}/data/pointclick/saves/${kGameId}`;
  const kAutosaveSlot = 0;
  const kSaveSlots = 10;  // slots 1..10
  const slotFileName = (slot) => (slot === kAutosaveSlot ? 'autosave.pcsave'
    : `slot-${String(slot).padStart(2, '0')}.pcsave`);
  const slotLabel = (slot) => (slot === kAutosaveSlot ? 'Autosave' : `Slot ${slot}`);
  const slotPath = (slot) => `${savesFolder}/${slotFileName(slot)}`;

  // How a save file begins (app/saves/save_file.h): the mark, the format
  // version (4 bytes), the body's length B (8 bytes), then B bytes of body
  // and an 8-byte checksum; numbers little-endian.
  const kSaveMark = 'PCLKSAVE';
  const kSaveHeadBytes = 20;
  const kSaveChecksumBytes = 8;

  // Why a file of `size` bytes that begins with `head` (its first
  // kSaveHeadBytes) does not begin as a save does, in the program's words;
  // '' when it does. The rest (the checksum, the game, a newer format) the
  // program judges when the save is loaded, and says so.
  function notASave(head, size) {
    if (size === 0) return 'is empty';
    const mark = String.fromCharCode(...head.subarray(0, kSaveMark.length));
    if (!kSaveMark.startsWith(mark)) return 'is not a pointclick save file';
    if (size < kSaveHeadBytes) return `is truncated (${size} bytes)`;
    const view = new DataView(head.buffer, head.byteOffset, head.byteLength);
    if (view.getUint32(kSaveMark.length, true) === 0) return 'is damaged (its format version is 0)';
    const whole = BigInt(kSaveHeadBytes + kSaveChecksumBytes) + view.getBigUint64(kSaveMark.length + 4, true);
    if (BigInt(size) < whole) return `is truncated (${size} of ${whole} bytes)`;
    if (BigInt(size) > whole) return 'is damaged (bytes follow its end)';
    return '';
  }

  // "2024-05-01 14:03", local time, as the program shows a save's date.
  function saveDate(seconds) {
    const d = new Date(seconds * 1000);
    const two = (n) => String(n).padStart(2, '0');
    return `${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())} ` +
      `${two(d.getHours())}:${two(d.getMinutes())}`;
  }

  // The game's Level names (game.info), by the engine's Level name.
  let levelNames = {};

  // "description, Level 2, 2024-05-01 14:03" (the Level's own name where the
  // game gives one) from the body's first items
  // (the engine's version, the description, the Level's name, the game's id,
  // each a 4-byte length and its bytes, then the date); '' when they do not read.
  function aboutSave(bytes) {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    let at = kSaveHeadBytes;
    const text = () => {
      const n = view.getUint32(at, true);
      at += 4;
      if (at + n > bytes.length) throw new RangeError('past the end');
      at += n;
      return new TextDecoder().decode(bytes.subarray(at - n, at));
    };
    try {
      text();
      const description = text();
      const level = text();
      text();
      const levelShown = Object.hasOwn(levelNames, level) ? levelNames[level] : `Level ${level}`;
      return `${description}, ${levelShown}, ${saveDate(Number(view.getBigInt64(at, true)))}`;
    } catch {
      return '';
    }
  }

  const savesButton = document.getElementById('saves-button');
  const savesPanel = document.getElementById('saves');
  const slotList = document.getElementById('save-slots');
  const noSaves = document.getElementById('saves-none');
  const uploadSlot = document.getElementById('upload-slot');
  const uploadFile = document.getElementById('upload-file');
  const question = document.getElementById('saves-question');
  const savesStatus = document.getElementById('saves-status');
  for (let slot = 1; slot <= kSaveSlots; slot++) uploadSlot.add(new Option(slotLabel(slot), String(slot)));

  function holdsSave(slot) {
    try {
      return Module.FS.isFile(Module.FS.stat(slotPath(slot)).mode);
    } catch {
      return false;
    }
  }

  // A line under the panel: what happened, or why not.
  function tell(text, error = false) {
    savesStatus.textContent = text;
    savesStatus.classList.toggle('error', error);
  }

  // The file to keep, named after the game and the slot.
  function downloadSlot(slot) {
    let bytes;
    try {
      bytes = Module.FS.readFile(slotPath(slot));
    } catch (e) {
      tell(`error: ${slotPath(slot)}: cannot be read (${e.message || e})`, true);
      return;
    }
    const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    const link = document.createElement('a');
    link.href = url;
    link.download = `${kGameId}-${slotFileName(slot)}`;
    document.body.append(link);
    link.click();
    link.remove();
    // The browser has taken the file by then.
    setTimeout(() => URL.revokeObjectURL(url), 60000);
    tell(`${slotLabel(slot)}: downloaded as ${link.download}`);
  }

  // The slots that hold a save, each with its Download button; the first
  // empty slot is the one offered for an upload.
  function listSlots() {
    slotList.replaceChildren();
    let firstEmpty = 0;
    for (let slot = kAutosaveSlot; slot <= kSaveSlots; slot++) {
      if (!holdsSave(slot)) {
        if (!firstEmpty && slot !== kAutosaveSlot) firstEmpty = slot;
        continue;
      }
      const row = document.createElement('li');
      row.dataset.slot = String(slot);
      const name = document.createElement('span');
      name.className = 'slot';
      name.textContent = slotLabel(slot);
      const about = document.createElement('span');
      about.textContent = aboutSave(Module.FS.readFile(slotPath(slot)));
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = 'Download';
      button.setAttribute('aria-label', `Download ${slotLabel(slot)}`);
      button.addEventListener('click', () => downloadSlot(slot));
      row.append(name, about, button);
      slotList.append(row);
    }
    noSaves.hidden = slotList.childElementCount > 0;
    return firstEmpty;
  }

  // Into the slot as the program writes a save: a temporary file beside it,
  // renamed over it (both at once, so that the temporary file never reaches
  // IndexedDB), then the mount stored to IndexedDB.
  async function writeSlot(slot, name, bytes) {
    const FS = Module.FS;
    const path = slotPath(slot);
    const temporary = `${path}.tmp-page`;
    try {
      FS.mkdirTree(savesFolder);
      FS.writeFile(temporary, bytes);
      FS.rename(temporary, path);
    } catch (e) {
      try {
        FS.unlink(temporary);
      } catch {
        // It was not written.
      }
      tell(`error: ${name}: cannot write ${path} (${e.message || e})`, true);
      return;
    }
    const err = await storeFiles();
    if (!savesPanel.hidden) listSlots();
    if (err) {
      tell(`error: ${name}: in ${slotLabel(slot)} until the page closes: the browser did not store it (${err})`, true);
    } else {
      tell(`${name} is in ${slotLabel(slot)}.`);
    }
  }

  // The upload that waits for the player's word on replacing a save.
  let waiting = null;
  function answer(replace) {
    const upload = waiting;
    waiting = null;
    question.hidden = true;
    if (!upload) return;
    if (replace) writeSlot(upload.slot, upload.name, upload.bytes);
    else tell(`${slotLabel(upload.slot)} is left as it was.`);
    uploadFile.focus();
  }
  document.getElementById('upload-replace').addEventListener('click', () => answer(true));
  document.getElementById('upload-keep').addEventListener('click', () => answer(false));

  uploadFile.addEventListener('change', async () => {
    const file = uploadFile.files[0];
    const slot = Number(uploadSlot.value);
    uploadFile.value = '';  // the same file may be chosen again
    if (!file) return;
    waiting = null;
    question.hidden = true;
    let bytes;
    try {
      const why = notASave(new Uint8Array(await file.slice(0, kSaveHeadBytes).arrayBuffer()), file.size);
      if (why) {
        tell(`error: ${file.name}: ${why}`, true);
        return;
      }
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch (e) {
      tell(`error: ${file.name}: cannot be read (${e.message || e})`, true);
      return;
    }
    if (!holdsSave(slot)) {
      await writeSlot(slot, file.name, bytes);
      return;
    }
    waiting = { slot, name: file.name, bytes };
    tell('');
    question.firstElementChild.textContent = `${slotLabel(slot)} holds a save. Replace it with ${file.name}?`;
    question.hidden = false;
    document.getElementById('upload-keep').focus();
  });

  function openSaves(open) {
    savesPanel.hidden = !open;
    savesButton.setAttribute('aria-expanded', String(open));
    layout();
    if (!open) {
      answer(false);
      tell('');
      canvas.focus();  // the game's keys are the game's again
      return;
    }
    const firstEmpty = listSlots();
    uploadSlot.value = String(firstEmpty || 1);
    (slotList.querySelector('button') || uploadSlot).focus();
  }
  savesButton.addEventListener('click', () => openSaves(savesPanel.hidden));
  document.getElementById('saves-close').addEventListener('click', () => openSaves(false));
  savesPanel.addEventListener('keydown', (event) => {
    if (event.key !== 'Escape') return;
    event.preventDefault();
    openSaves(false);
  });

  // --- What the web backend calls ---
  const bridge = {
    // The game's title, icon and Level names, once the program has unpacked
    // the game (web_main.cpp reads them, as natively).
    nameThePage(title, iconPath, levels) {
      if (title) document.title = title;
      if (iconPath) {
        const png = Module.FS.readFile(iconPath);
        document.querySelector('link[rel="icon"]').href =
          URL.createObjectURL(new Blob([png], { type: 'image/png' }));
      }
      try {
        levelNames = JSON.parse(levels);
      } catch {
        levelNames = {};
      }
    },
    nextAnimationFrame: () => new Promise((resolve) => requestAnimationFrame(resolve)),
    putImage(pointer) {
      image.data.set(Module.HEAPU8.subarray(pointer, pointer + 320 * 200 * 4));
      showFrame();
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
    async persistFiles() {
      const err = await storeFiles();
      if (err) console.warn(`saves not stored in the browser: ${err}`);
    },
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
      } else if (script) {
        document.documentElement.dataset.pointclick = 'ended';
      } else {
        // The game's end, or a Quit: the page offers to start it again.
        showMessage('The game has ended.', playAgain, { label: 'Play again', state: 'ended' });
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
    // The bar moves once every file has answered, and so told its size if it
    // tells one; beside it, the bytes come so far of the files' sizes on the
    // wire (game.pack holds its files deflated: what comes is what counts).
    const moved = () => {
      const total = files.reduce((n, f) => n + f.size, 0);
      if (!total || !files.every((f) => f.answered)) return;
      const received = files.reduce((n, f) => n + f.received, 0);
      progress.value = received / total;
      loaded.textContent = amount(received, total);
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

  // --- The player's options ---
  // The keys of the program's options (port/options/player_options.cpp's
  // table; a test holds this list to it). An address parameter by one of
  // these names sets the option; a switch named alone (?skip-lines) is on.
  const kOptionKeys = ['skip-lines', 'text-speed', 'skip-intro', 'hotspot-hint', 'confirm-quit', 'scale',
    'fullscreen', 'aspect-ratio', 'filter', 'music-volume', 'effects-volume', 'mute', 'audio'];
  function addressOptions() {
    const out = [];
    for (const [key, value] of params) {
      if (kOptionKeys.includes(key)) out.push('--option', `${key}=${value === '' ? '1' : value}`);
    }
    return out;
  }

  // The published game's defaults: options.json beside the page ({"KEY":
  // "VALUE", ...}, written by export-web); none without one. A file that
  // does not read is one warning, and the page plays without it.
  async function publishedOptions() {
    let response;
    try {
      response = await fetch('options.json');
    } catch {
      return [];
    }
    if (!response.ok) return [];
    try {
      const options = await response.json();
      if (options === null || typeof options !== 'object' || Array.isArray(options)) throw new Error('not an object');
      return Object.entries(options).flatMap(([key, value]) => ['--default', `${key}=${value}`]);
    } catch (e) {
      console.warn(`options.json: ${e.message || e}; the page's defaults apply`);
      return [];
    }
  }

  async function start() {
    const files = ['pointclick.wasm', 'game.pack'];
    if (script) files.push(script);
    const [[wasm, pack, scriptText], defaults] = await Promise.all([fetchAll(files), publishedOptions()]);
    window.Module = {
      arguments: [...(script ? ['--input', script] : []), ...(load ? ['--load', load] : []), ...defaults,
        ...addressOptions()],
      wasmBinary: wasm,
      pointclick: bridge,
      preRun: [() => {
        // The saves, from IndexedDB, before the program starts.
        const FS = Module.FS;
        FS.mkdir(kPersistDir);
        FS.mount(FS.filesystems.IDBFS, {}, kPersistDir);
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
        savesButton.disabled = false;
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
