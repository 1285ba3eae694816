// SPDX-License-Identifier: MIT
// The game's web page in headless Chromium, in Chromium as a phone and in
// Firefox ESR in a window:
//  - the intro and the title menu: the canvas at given frames equals the
//    headless runner's frames with the same seed, pixel for pixel;
//  - a click on Play Game starts a game, Enter drops the bomb and the score
//    moves; the pause menu from the keyboard and a game pad's D-pad; a game
//    pad's button pauses and resumes; after the game is over, the best score
//    survives a reload;
//  - the picture letterboxed with sharp pixels and no system pointer; losing
//    the focus suspends the game; Space and cursor down do not scroll the page;
//  - a page hidden behind another tab holds the game and its sound and takes
//    no turn meanwhile;
//  - a display of 144 Hz does not run the game faster than 60 frames a second;
//  - as a phone in either orientation, touch only: the title draws, the
//    picture fills the screen as far as 4:3 allows, the first tap on Play
//    Game starts a game and the sound, a tap drops the bomb, and the
//    fingers neither scroll, zoom nor select;
//  - in Firefox: the frames, a game started with a click, Enter, the best
//    score over a reload;
//  - loading, in Chromium: each of the program's three files blocked ends
//    the loader with the page's line naming it within seconds, and so does
//    a WebAssembly that does not compile; the WebAssembly sent as
//    application/octet-stream still plays; a second visit with the network
//    gone starts the game from the browser's cache;
//  - nothing is written to a browser's console as an error.
// Usage: node page_test.mjs PAGE_DIR RUNNER GAME_DIR CHROMIUM WORK_DIR FIREFOX DISPLAY
import { execFileSync } from 'node:child_process';
import { readFileSync, existsSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize } from 'node:path';
import { inflateSync } from 'node:zlib';
import { Firefox } from './bidi.mjs';
import { Browser } from './devtools.mjs';

const [pageDir, runner, gameDir, chromium, work, firefox, display] = process.argv.slice(2);
const seed = 4242;
// Frames of the intro (the logo fading in, held, fading out) and of the
// title menu after it.
const frames = [1, 2, 90, 250, 300, 420];

let passed = 0;
let failed = 0;
function check(name, ok, detail = '') {
  if (ok) {
    passed++;
  } else {
    failed++;
    console.log(`FAIL: ${name}${detail ? ` (${detail})` : ''}`);
  }
}
const pause = (ms) => new Promise((r) => setTimeout(r, ms));

// --- The runner's frames ----------------------------------------------------
// An 8-bit RGB PNG as the runner writes it, to 640x480 RGB bytes.
function readPng(path) {
  const file = readFileSync(path);
  let at = 8;
  let width = 0, height = 0;
  const idat = [];
  while (at < file.length) {
    const length = file.readUInt32BE(at);
    const type = file.toString('latin1', at + 4, at + 8);
    const data = file.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      if (data[8] !== 8 || data[9] !== 2 || data[12] !== 0) throw new Error(`${path}: not 8-bit RGB`);
    } else if (type === 'IDAT') {
      idat.push(data);
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * 3;
  const out = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= 3 ? out[y * stride + x - 3] : 0;
      const b = y > 0 ? out[(y - 1) * stride + x] : 0;
      const c = x >= 3 && y > 0 ? out[(y - 1) * stride + x - 3] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[y * stride + x] = v & 255;
    }
  }
  return { width, height, rgb: out };
}

const shots = frames.map((f) => `--shot=${f}:${join(work, `frame-${f}.png`)}`);
execFileSync(runner, ['--dir', gameDir, '--seed', String(seed), '--frames', String(Math.max(...frames)),
  ...shots.flatMap((s) => s.replace('--shot=', '--shot\0').split('\0'))], { stdio: 'inherit' });

// --- The page, served as python3 -m http.server would -----------------------
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png' };
// The same page from other servers, each under a folder of its own:
// /wasm-as-octet-stream/ sends the WebAssembly without its type,
// /kept/ lets a browser keep the files for an hour (max-age), and
// /broken-wasm/ sends half the WebAssembly. Requests are counted by folder.
const variants = new Set(['wasm-as-octet-stream', 'kept', 'broken-wasm']);
const requests = new Map();
const server = createServer((req, res) => {
  let path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname));
  const folder = path.split('/')[1];
  const variant = variants.has(folder) ? folder : '';
  if (variant) path = path.slice(variant.length + 1) || '/';
  requests.set(variant, (requests.get(variant) ?? 0) + 1);
  const file = join(pageDir, path === '/' ? 'index.html' : path);
  if (!file.startsWith(pageDir) || !existsSync(file)) {
    res.writeHead(404);
    res.end();
    return;
  }
  const wasm = extname(file) === '.wasm';
  if (variant === 'kept') {
    res.writeHead(200, { 'Content-Type': types[extname(file)], 'Cache-Control': 'max-age=3600' });
    res.end(readFileSync(file));
    return;
  }
  // Its Last-Modified lets a browser keep the files and ask again with
  // If-Modified-Since, so that a reload finds them in the browser's cache.
  const modified = new Date(Math.floor(statSync(file).mtimeMs / 1000) * 1000);
  const since = Date.parse(req.headers['if-modified-since'] ?? '');
  if (!Number.isNaN(since) && modified.getTime() <= since) {
    res.writeHead(304);
    res.end();
    return;
  }
  const type = wasm && variant === 'wasm-as-octet-stream' ? 'application/octet-stream'
    : types[extname(file)] ?? 'application/octet-stream';
  res.writeHead(200, { 'Content-Type': type, 'Last-Modified': modified.toUTCString() });
  const bytes = readFileSync(file);
  res.end(wasm && variant === 'broken-wasm' ? bytes.subarray(0, bytes.length >> 1) : bytes);
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const origin = `http://127.0.0.1:${server.address().port}`;

// --- What every browser must do ---------------------------------------------

// The canvas's pixels as RGB.
const canvasRgb = async (page) => Buffer.from(await page.eval(`(() => {
    const c = document.getElementById('game');
    const d = c.getContext('2d').getImageData(0, 0, 640, 480).data;
    const rgb = new Uint8Array(640 * 480 * 3);
    for (let i = 0, j = 0; i < d.length; i += 4) { rgb[j++] = d[i]; rgb[j++] = d[i + 1]; rgb[j++] = d[i + 2]; }
    let s = ''; for (let i = 0; i < rgb.length; i += 8192) s += String.fromCharCode.apply(null, rgb.subarray(i, i + 8192));
    return btoa(s); })()`), 'base64');
// Where the game's point (x, y) lies on the page.
const pagePoint = async (page, x, y) => page.eval(`(() => {
    const r = document.getElementById('game').getBoundingClientRect();
    return [r.left + (${x} + 0.5) * r.width / 640, r.top + (${y} + 0.5) * r.height / 480]; })()`);
// The canvas's place and look in the page.
const canvasLook = async (page) => page.eval(`(() => {
    const c = document.getElementById('game'), r = c.getBoundingClientRect(), s = getComputedStyle(c);
    return { w: r.width, h: r.height, left: r.left, top: r.top, pw: innerWidth, ph: innerHeight,
             rendering: s.imageRendering, cursor: s.cursor }; })()`);
// As large as the page allows at 4:3, centred.
const letterboxed = (look) =>
  Math.abs(look.w * 3 - look.h * 4) <= 4 &&
  (Math.abs(look.w - look.pw) <= 1 || Math.abs(look.h - look.ph) <= 1) &&
  look.w <= look.pw + 1 && look.h <= look.ph + 1 &&
  Math.abs(2 * look.left + look.w - look.pw) <= 2 && Math.abs(2 * look.top + look.h - look.ph) <= 2;

// Opens the page at the seed, holding the given frames, and compares each
// with the runner's.
async function checkFrames(page, label, held, from = origin) {
  await page.goto(`${from}/index.html?seed=${seed}&hold=${held.join(',')}`);
  for (const f of held) {
    await page.until(`orlenvault.held === ${f}`, 60, `${label}: frame ${f} to be held`);
    const got = await canvasRgb(page);
    const want = readPng(join(work, `frame-${f}.png`)).rgb;
    let differ = 0, first = -1;
    for (let i = 0; i < want.length; i++) {
      if (got[i] !== want[i]) { differ++; if (first < 0) first = i; }
    }
    const where = first < 0 ? '' : `first at x ${Math.floor(first / 3) % 640}, y ${Math.floor(first / 1920)}`;
    check(`${label}: frame ${f} equals the runner's`, differ === 0, `${differ} bytes differ, ${where}`);
    await page.eval('orlenvault.release()');
  }
}

// From the title menu: Play Game with the given press, and the bomb with
// another (the craft flies in first; an early press waits for the flight).
async function startAndDrop(page, label, choose, drop) {
  await page.until('orlenvault.state(0) === 4', 10, `${label}: the title menu`);
  await choose();
  await page.until('orlenvault.state(0) === 2', 10, `${label}: a game to start`);
  check(`${label}: Play Game starts a game`, true);
  const scoreBefore = await page.eval('orlenvault.state(1)');
  await drop();
  await page.until(`orlenvault.state(1) !== ${scoreBefore}`, 30, `${label}: the score to change`);
  check(`${label}: the bomb drops and the score changes`, true);
}

// The game ends by itself (the next craft leaves with its bomb); the new
// best score is stored, and the page opened again, as a player's reload
// does, finds it.
async function bestSurvivesReload(page, label) {
  await page.until('orlenvault.state(0) === 4', 120, `${label}: the game to be over`);
  const best = await page.eval('orlenvault.state(2)');
  check(`${label}: the game over leaves a best score`, best > 0, `best ${best}`);
  await page.until('orlenvault.storeWrites > 0', 10, `${label}: the best score to be stored`);
  await page.goto(`${origin}/index.html?seed=${seed}`);
  await page.until('orlenvault.frame > 2', 30, `${label}: the game after the reload`);
  const reloaded = await page.eval('orlenvault.state(2)');
  check(`${label}: the best score survives a reload`, reloaded === best, `${reloaded} after, ${best} before`);
  return best;
}

function consoleClean(label, pages) {
  for (const p of pages) {
    for (const e of p.errors) check(`${label}: no error in the browser console`, false, e);
  }
}

// The processor time each of Chromium's processes has used, in seconds, by
// process id (renderers as "renderer <id>").
async function chromiumCpu(browser) {
  const { processInfo } = await browser.send('SystemInfo.getProcessInfo');
  return new Map(processInfo.map((p) => [`${p.type} ${p.id}`, p.cpuTime]));
}
// What each process used between two readings.
function cpuSpent(before, after) {
  const spent = new Map();
  for (const [name, t] of after) spent.set(name, t - (before.get(name) ?? 0));
  return spent;
}
const total = (spent) => [...spent.values()].reduce((a, b) => a + b, 0);

const figures = [];

// --- Chromium on the desktop -------------------------------------------------
async function chromiumDesktop(browser) {
  const page = await browser.newPage();
  await page.start();

  // 1. The intro and the title, frame for frame.
  const started = Date.now();
  await checkFrames(page, 'Chromium', frames);
  // A measure, never a check: the machine may be loaded.
  figures.push(`time to the first frame, browser cache empty: ${Math.round(await page.eval('orlenvault.firstFrameMs'))} ms after the page opened`);
  check('the page is titled with the game\'s caption', (await page.eval('document.title')) === 'Orlenvault');
  check('no sound before the player acts', (await page.eval('orlenvault.soundRunning')) === false);
  // The picture as large as the page allows at 4:3, centred, its pixels
  // square and sharp, and no system pointer over it.
  const look = await canvasLook(page);
  check('the picture is letterboxed in the page', letterboxed(look), JSON.stringify(look));
  check('the picture\'s pixels stay sharp', look.rendering === 'pixelated', look.rendering);
  check('the system pointer is hidden over the picture', look.cursor === 'none', look.cursor);

  // Losing the focus suspends the game as on the desktop: no frame is shown
  // until the page has it again.
  await page.until('orlenvault.state(0) === 4', 10, 'the title menu');
  await page.eval("window.dispatchEvent(new Event('blur'))");
  await pause(300);
  const stopped = await page.eval('orlenvault.frame');
  await pause(700);
  check('losing the focus suspends the game',
        (await page.eval('orlenvault.frame')) === stopped && (await page.eval('orlenvault.suspended')),
        `frame ${stopped}, then ${await page.eval('orlenvault.frame')}`);
  await page.eval("window.dispatchEvent(new Event('focus'))");
  await page.until(`orlenvault.frame > ${stopped + 10}`, 10, 'the game to go on with the focus back');

  // 2. A click on Play Game starts a game; Enter drops the bomb.
  const [px, py] = await pagePoint(page, 320, 240);
  await startAndDrop(page, 'Chromium', async () => {
    await page.move(px, py);
    await page.until(`orlenvault.frame > ${frames.at(-1) + 3}`, 10, 'the pointer to settle');
    await page.click(px, py);
    await page.until('orlenvault.state(0) === 2', 10, 'a game to start after the click');
    await page.until('orlenvault.soundRunning && orlenvault.soundFrames > 0', 10,
                     'sound to start with the click');
    await page.until('orlenvault.soundHeard', 10, 'the game\'s sound in the output');
    check('sound starts with the first click', true);
  }, () => page.key('Enter', 'Enter', 13));

  // A standard game pad through the Gamepad API: its east button is the
  // desktop controller's button 1, which pauses and resumes; in the pause
  // menu the keyboard and the pad's D-pad choose rows and step volumes.
  await page.eval(`(() => {
      const buttons = Array.from({ length: 17 }, () => ({ pressed: false, value: 0 }));
      window.testPad = { index: 0, id: 'test pad', connected: true, mapping: 'standard', buttons,
                         axes: [0, 0, 0, 0], timestamp: 0 };
      Object.defineProperty(navigator, 'getGamepads', { value: () => [testPad], configurable: true });
    })()`);
  const padPress = async (n) => {
    await page.eval(`testPad.buttons[${n}].pressed = true`);
    await page.until(`orlenvault.frame > ${(await page.eval('orlenvault.frame')) + 3}`, 10, 'frames with the pad down');
    const at = await page.eval(`testPad.buttons[${n}].pressed = false, orlenvault.frame`);
    await page.until(`orlenvault.frame > ${at + 3}`, 10, 'frames after the release');
  };
  const key = async (code, keyCode) => {
    await page.key(code, code, keyCode);
    const at = await page.eval('orlenvault.frame');
    await page.until(`orlenvault.frame > ${at + 2}`, 10, `frames after ${code}`);
  };
  await padPress(1);
  check('the game pad\'s east button pauses the game', (await page.eval('orlenvault.state(0)')) === 3);
  // Resume Game is hovered: down and Enter turn Retro FX on, down and left
  // take the sound a step down, the D-pad's down and left the music.
  await key('ArrowDown', 40);
  await key('Enter', 13);
  await key('ArrowDown', 40);
  await key('ArrowLeft', 37);
  await padPress(13);  // the standard pad's D-pad down
  await padPress(14);  // and left
  const options = await page.eval('[orlenvault.state(3), orlenvault.state(4), orlenvault.state(5)]');
  check('the pause menu\'s rows from the keyboard and the D-pad', options.join() === '1,9,9',
        `Retro FX, sound and music steps ${options.join()}`);
  await padPress(1);
  check('the game pad\'s east button resumes the game', (await page.eval('orlenvault.state(0)')) === 2);

  // 3. The best score over a reload.
  const best = await bestSurvivesReload(page, 'Chromium');
  // The reload found the page's files in the browser's cache.
  figures.push(`time to the first frame, browser cache warm: ${Math.round(await page.eval('orlenvault.firstFrameMs'))} ms after the page opened`);
  const file = await page.eval('Array.from(orlenvault.playerFile("hiscore.dat") || [])');
  check('the best-score file holds it as on the desktop (4 bytes, low first)',
        file.length === 4 && (file[0] | file[1] << 8 | file[2] << 16 | file[3] << 24) === best,
        `file ${JSON.stringify(file)}`);

  // 4. Hidden behind another tab, the game and its sound stand still and
  // the game takes no turn; back in front, both go on.
  await page.until('orlenvault.state(0) === 4', 10, 'the title menu after the reload');
  const [nx, ny] = await pagePoint(page, 320, 100);  // a click on no row: sound, nothing else
  await page.click(nx, ny);
  await page.until('orlenvault.soundState === "running" && orlenvault.soundFrames > 0', 10,
                   'sound after a click');
  // The other tab is opened first and put behind the game's: both readings
  // count it.
  const other = await browser.newPage();
  await other.start();
  await other.goto('about:blank');
  await page.send('Page.bringToFront');
  await page.until('!document.hidden', 10, 'the game\'s page in front again');
  await page.until(`orlenvault.frame > ${await page.eval('orlenvault.frame') + 10}`, 10,
                   'the game to go on in front');
  const seconds = 3;
  const shownFrame0 = await page.eval('orlenvault.frame');
  const shown0 = await chromiumCpu(browser);
  await pause(seconds * 1000);
  const shown = cpuSpent(shown0, await chromiumCpu(browser));
  const shownFrames = (await page.eval('orlenvault.frame')) - shownFrame0;
  check('the game runs in front while the other tab waits behind', shownFrames > 30 * seconds,
        `${shownFrames} frames in ${seconds} s, hidden: ${await page.eval('document.hidden')}`);
  // The game's renderer: the one busiest while the game is in front.
  const renderer = [...shown].filter(([name]) => name.startsWith('renderer'))
    .sort((a, b) => b[1] - a[1])[0][0];
  await other.send('Page.bringToFront');
  await page.until('document.hidden && orlenvault.suspended', 10, 'the page to be hidden');
  await pause(500);  // the game goes to its wait, the sound to a stop
  const [frame0, wakes0, sound0] = await page.eval('[orlenvault.frame, orlenvault.wakes, orlenvault.soundFrames]');
  const hidden0 = await chromiumCpu(browser);
  await pause(seconds * 1000);
  const hidden = cpuSpent(hidden0, await chromiumCpu(browser));
  const [frame1, wakes1, sound1, soundState] =
    await page.eval('[orlenvault.frame, orlenvault.wakes, orlenvault.soundFrames, orlenvault.soundState]');
  check('a hidden page shows no frame', frame1 === frame0, `frames ${frame0} then ${frame1}`);
  check('a hidden page\'s game takes no turn', wakes1 === wakes0, `${wakes1 - wakes0} wake-ups`);
  check('a hidden page\'s sound is held', soundState === 'suspended' && sound1 === sound0,
        `${soundState}, ${sound1 - sound0} frames mixed`);
  // Chromium's own upkeep of the tab goes on, and so do this test's
  // questions to it; the game's share is gone (no frame, no wake-up above).
  // Processor time, not the clock, yet a busy machine makes that upkeep
  // dearer (0.050 s seen beside a parallel build): a tenth of the time in
  // front is the bound, a game still drawing would take all of it.
  const game = [shown.get(renderer), hidden.get(renderer) ?? 0];
  check('a hidden page uses next to no processor time', game[1] < Math.max(0.1, game[0] / 10),
        `the game's renderer used ${game[1].toFixed(3)} s hidden, ${game[0].toFixed(3)} s shown, over ${seconds} s`);
  figures.push(`processor time over ${seconds} s on the title: the game's renderer ${game[0].toFixed(3)} s in` +
               ` front (${shownFrames} frames), ${game[1].toFixed(3)} s hidden behind another tab; every Chromium process` +
               ` ${total(shown).toFixed(3)} s and ${total(hidden).toFixed(3)} s`);
  await page.send('Page.bringToFront');
  await page.until(`!document.hidden && orlenvault.frame > ${frame1 + 10}`, 10, 'the game back in front');
  await page.until(`orlenvault.soundState === "running" && orlenvault.soundFrames > ${sound1}`, 10,
                   'the sound back in front');
  check('back in front, the game and its sound go on', true);

  // 5. 144 Hz: animation frames every 6.9 ms still give 60 game frames a second.
  const fast = await browser.newPage();
  await fast.start();
  await fast.send('Page.addScriptToEvaluateOnNewDocument', { source: `(() => {
      const period = 1000 / 144;
      let next = performance.now(), waiting = [];
      window.requestAnimationFrame = (f) => {
        waiting.push(f);
        if (waiting.length === 1) {
          next = Math.max(next + period, performance.now());
          setTimeout(() => { const now = performance.now(), run = waiting; waiting = [];
                             run.forEach((g) => g(now)); }, next - performance.now());
        }
        return waiting.length;
      };
    })();` });
  await fast.goto(`${origin}/index.html?seed=${seed}`);
  await fast.until('orlenvault.frame > 30', 30, 'the intro at 144 Hz');
  const [f0, t0] = await fast.eval('[orlenvault.frame, performance.now()]');
  await pause(2000);
  const [f1, t1] = await fast.eval('[orlenvault.frame, performance.now()]');
  const rate = ((f1 - f0) * 1000) / (t1 - t0);
  const refresh = await fast.eval('orlenvault.refreshMs');
  // Only too fast fails: a busy machine may show fewer frames.
  check('a 144 Hz display runs the game at 60 frames a second, not faster', rate < 63,
        `${rate.toFixed(1)} frames a second`);
  // That the browser really gave 144 Hz is the machine's part, not the
  // page's: a loaded machine may not, and then that case is not there.
  if (refresh >= 8) {
    console.log(`SKIP: no 144 Hz here (animation frames ${refresh.toFixed(2)} ms apart, not ` +
                '6.9): the machine is too busy to give them; only "not faster" was checked');
  }
  figures.push(`game frames a second with 144 Hz animation frames: ${rate.toFixed(1)}`);

  // Space and the cursor keys are the game's: the page must not scroll.
  await fast.eval(`window.keptFromPage = [];
      window.addEventListener('keydown', (e) => keptFromPage.push(e.code + ' ' + e.defaultPrevented));`);
  await fast.key('Space', ' ', 32);
  await fast.key('ArrowDown', 'ArrowDown', 40);
  const kept = await fast.eval('keptFromPage.join()');
  check('Space and cursor down do not reach the page', kept === 'Space true,ArrowDown true', kept);

  consoleClean('Chromium', [page, fast, other]);
  figures.push(`Chromium's checks: ${((Date.now() - started) / 1000).toFixed(1)} s`);
}

// --- Chromium, loading the page ----------------------------------------------
// A file the page cannot fetch, or a program that cannot start, ends the
// loader with the page's own line within seconds; the WebAssembly sent
// without its type still plays; a second visit with the files kept and the
// network gone starts from the browser's cache.
async function chromiumLoading(browser) {
  const started = Date.now();
  // The loader's line and when it changed, on the page's clock.
  const watchLine = `new MutationObserver(() => {
      const line = document.getElementById('loading');
      const text = line ? line.textContent : '';
      if (text !== '' && text !== 'Loading…' && window.lineChangedAt === undefined) {
        window.lineChangedAt = performance.now();
      }
    }).observe(document, { childList: true, subtree: true, characterData: true });`;
  const reload = ' Reloading the page may help.';
  // Opens the page and waits (10 s at most) for the loader's line to change:
  // it must be `want`, shown, and the game must not have started.
  async function loaderEnds(page, label, url, want) {
    await page.send('Page.addScriptToEvaluateOnNewDocument', { source: watchLine });
    await page.goto(url);
    await page.until('window.lineChangedAt !== undefined', 10, `${label}: the loader's line to change`);
    const [line, shown, at] = await page.eval(`[document.getElementById('loading').textContent,
        getComputedStyle(document.getElementById('loading')).display !== 'none' &&
        !document.body.classList.contains('playing'), lineChangedAt]`);
    check(`${label}: the loader ends with the page's line`, line === want && shown,
          `"${line}"${shown ? '' : ', not shown'}`);
    return at;
  }
  const close = (page) => browser.send('Target.closeTarget', { targetId: page.targetId }).catch(() => {});

  // 1. Each of the program's files blocked, as on a server without it or
  // a connection that failed; the browser's cache is not asked.
  for (const file of ['orlenvault.js', 'orlenvault.wasm', 'orlenvault.data']) {
    const page = await browser.newPage();
    await page.start();
    const failedAt = [];
    const sent = new Map();
    browser.on((m) => {
      if (m.sessionId !== page.sessionId) return;
      if (m.method === 'Network.requestWillBeSent') sent.set(m.params.requestId, m.params);
      if (m.method === 'Network.loadingFailed' && sent.get(m.params.requestId)?.request.url.endsWith(file)) {
        const r = sent.get(m.params.requestId);
        failedAt.push((r.wallTime + m.params.timestamp - r.timestamp) * 1000);
      }
    });
    await page.send('Network.enable');
    await page.send('Network.setCacheDisabled', { cacheDisabled: true });
    await page.send('Network.setBlockedURLs', { urls: [`*/${file}`] });
    const label = `a blocked ${file}`;
    const at = await loaderEnds(page, label, `${origin}/index.html?seed=${seed}`,
                                `Could not load ${file} (the connection failed).${reload}`);
    await pause(300);
    check(`${label}: the line stays and the game does not start`,
          (await page.eval(`document.getElementById('loading').textContent.startsWith('Could not load') &&
                            !document.body.classList.contains('playing')`)) === true);
    const lineWall = (await page.eval('performance.timeOrigin')) + at;
    const after = failedAt.length
      ? `${Math.round(lineWall - Math.min(...failedAt))} ms after its request failed, ` : '';
    figures.push(`${label}: the page's line ${after}${Math.round(at)} ms after the page opened`);
    await close(page);
  }

  // 2. A program that does not compile (half of it) ends the loader too.
  {
    const page = await browser.newPage();
    await page.start();
    const at = await loaderEnds(page, 'half a WebAssembly', `${origin}/broken-wasm/index.html?seed=${seed}`,
      `The game could not start (the browser could not compile orlenvault.wasm).${reload}`);
    figures.push(`half a WebAssembly: the page's line ${Math.round(at)} ms after the page opened`);
    await close(page);
  }

  // 3. The WebAssembly sent as application/octet-stream: the game starts,
  // frame for frame, with nothing in the console.
  {
    const page = await browser.newPage();
    await page.start();
    const label = 'the WebAssembly as application/octet-stream';
    await checkFrames(page, label, [2], `${origin}/wasm-as-octet-stream`);
    const type = await page.eval(`fetch('orlenvault.wasm').then((r) => r.headers.get('Content-Type'))`);
    check(`${label}: the server sent that type`, type === 'application/octet-stream', type);
    consoleClean(label, [page]);
    await close(page);
  }

  // 4. A first visit keeps the files (max-age); a second one with the
  // network gone starts the game from the browser's cache.
  {
    const page = await browser.newPage();
    await page.start();
    const label = 'a second visit offline';
    await page.send('Network.enable');
    await page.goto(`${origin}/kept/index.html?seed=${seed}`);
    await page.until('orlenvault.frame > 2', 30, `${label}: the first visit's game`);
    await page.goto('about:blank');
    await page.until('location.href === "about:blank"', 10, `${label}: leaving the page`);
    await pause(200);  // the first visit's last requests (its icon) are in
    await page.send('Network.emulateNetworkConditions', { offline: true, latency: 0,
                                                          downloadThroughput: -1, uploadThroughput: -1 });
    const asked = requests.get('kept');
    await page.goto(`${origin}/kept/index.html?seed=${seed}`);
    await page.until('orlenvault.frame > 2', 30, `${label}: the game from the cache`);
    check(`${label}: the game starts from the browser's cache`, requests.get('kept') === asked,
          `${requests.get('kept') - asked} requests reached the server`);
    const firstFrame = Math.round(await page.eval('orlenvault.firstFrameMs'));
    figures.push(`${label}: the first frame ${firstFrame} ms after the page opened`);
    consoleClean(label, [page]);
    await close(page);
  }
  figures.push(`the loading checks: ${((Date.now() - started) / 1000).toFixed(1)} s`);
}

// --- Chromium as a phone, touch only ------------------------------------------
async function chromiumPhone(browser, width, height, orientation) {
  const label = `a ${width}x${height} phone`;
  const page = await browser.newPage();
  await page.start();
  const metrics = (w, h, type) => page.send('Emulation.setDeviceMetricsOverride', {
    width: w, height: h, deviceScaleFactor: 3, mobile: true,
    screenOrientation: { type, angle: type.startsWith('landscape') ? 90 : 0 } });
  await metrics(width, height, orientation);
  await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });

  await checkFrames(page, label, [2, 420]);
  const look = await canvasLook(page);
  check(`${label}: the picture fills the screen at 4:3, letterboxed`,
        letterboxed(look) && look.pw === width && look.ph === height, JSON.stringify(look));
  check(`${label}: no sound before the first tap`, (await page.eval('orlenvault.soundRunning')) === false);

  // The first tap, on Play Game, starts a game and the sound; the next one
  // drops the bomb.
  const [px, py] = await pagePoint(page, 320, 240);
  await startAndDrop(page, label, async () => {
    await page.tap(px, py);
    await page.until('orlenvault.state(0) === 2', 10, `${label}: a game to start after the tap`);
    await page.until('orlenvault.soundRunning && orlenvault.soundFrames > 0', 10,
                     `${label}: sound to start with the first tap`);
    check(`${label}: sound starts with the first tap`, true);
  }, () => page.tap(px, py));

  // Fingers over the picture and the bars: a swipe each way, a pinch and a
  // long press neither scroll, zoom nor select.
  const [cx, cy] = [width / 2, height / 2];
  const bar = look.left > 20 ? [look.left / 2, cy] : [cx, look.top / 2];
  await page.touches([[[cx, cy - 60]], [[cx, cy]], [[cx, cy + 60]], [[cx + 40, cy + 90]]]);
  await page.touches([[bar], [[bar[0], bar[1] + 40]], [[bar[0] + 30, bar[1] - 40]]]);
  await page.touches([[[cx - 20, cy], [cx + 20, cy]], [[cx - 60, cy], [cx + 60, cy]],
                      [[cx - 120, cy - 20], [cx + 120, cy + 20]]]);
  await page.touches([[[cx, cy]], [[cx, cy]]], 900);
  await page.touches([[[cx, height - 30]], [[cx, height - 30]]], 900);
  const still = await page.eval(`({ x: scrollX, y: scrollY, top: document.scrollingElement.scrollTop,
      scale: visualViewport.scale, vx: visualViewport.offsetLeft, vy: visualViewport.offsetTop,
      selected: String(getSelection()), select: getComputedStyle(document.body).userSelect,
      touch: getComputedStyle(document.body).touchAction })`);
  check(`${label}: the fingers do not scroll the page`, still.x === 0 && still.y === 0 && still.top === 0 &&
        still.vx === 0 && still.vy === 0, JSON.stringify(still));
  check(`${label}: the fingers do not zoom the page`, still.scale === 1, JSON.stringify(still));
  check(`${label}: the fingers select nothing`, still.selected === '' && still.select === 'none' &&
        still.touch === 'none', JSON.stringify(still));

  // Turned the other way round, the picture follows.
  const turned = orientation.startsWith('landscape') ? 'portraitPrimary' : 'landscapePrimary';
  await metrics(height, width, turned);
  await page.until(`innerWidth === ${height}`, 10, `${label}: the turn`);
  await pause(200);
  const after = await canvasLook(page);
  check(`${label}, turned: the picture fills the screen at 4:3, letterboxed`, letterboxed(after),
        JSON.stringify(after));
  consoleClean(label, [page]);
  await browser.send('Target.closeTarget', { targetId: page.targetId }).catch(() => {});
}

// --- Firefox ESR in a window ---------------------------------------------------
async function firefoxWindow() {
  const started = Date.now();
  const browser = await Firefox.launch(firefox, display);
  try {
    const page = await browser.firstPage();
    await checkFrames(page, 'Firefox', frames);
    const look = await canvasLook(page);
    check('Firefox: the picture is letterboxed in the page', letterboxed(look), JSON.stringify(look));
    const [px, py] = await pagePoint(page, 320, 240);
    await startAndDrop(page, 'Firefox', async () => {
      await page.move(px, py);
      await page.until(`orlenvault.frame > ${frames.at(-1) + 3}`, 10, 'Firefox: the pointer to settle');
      await page.click(px, py);
    }, () => page.key('Enter'));
    await bestSurvivesReload(page, 'Firefox');
    consoleClean('Firefox', [page]);
  } finally {
    await browser.close();
  }
  figures.push(`Firefox's checks: ${((Date.now() - started) / 1000).toFixed(1)} s`);
}

// --- All of it ---------------------------------------------------------------
const parts = [
  ['Chromium', async () => {
    const browser = await Browser.launch(chromium);
    try {
      await chromiumDesktop(browser);
    } finally {
      await browser.close();
    }
  }],
  ['Chromium, loading the page', async () => {
    const browser = await Browser.launch(chromium);
    try {
      await chromiumLoading(browser);
    } finally {
      await browser.close();
    }
  }],
  // Each phone a new one: a best score kept by the first would show on
  // the second's title.
  ...[[844, 390, 'landscapePrimary'], [390, 844, 'portraitPrimary']].map(([w, h, turn]) =>
    [`Chromium as a ${w}x${h} phone`, async () => {
      const browser = await Browser.launch(chromium);
      try {
        await chromiumPhone(browser, w, h, turn);
      } finally {
        await browser.close();
      }
    }]),
  ['Firefox', firefoxWindow],
];
for (const [name, run] of parts) {
  try {
    await run();
  } catch (e) {
    check(name, false, e.message);
  }
}
server.close();
for (const f of figures) console.log(f);
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
