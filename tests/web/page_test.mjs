// SPDX-License-Identifier: MIT
// The game's web page in headless Chromium:
//  - the intro and the title menu: the canvas at given frames equals the
//    headless runner's frames with the same seed, pixel for pixel;
//  - a click on Play Game starts a game, Enter drops the bomb and the score
//    moves, a game pad's button pauses and resumes; after the game is over,
//    the best score survives a reload;
//  - the picture letterboxed with sharp pixels and no system pointer; losing
//    the focus suspends the game; Space and cursor down do not scroll the page;
//  - a display of 144 Hz does not run the game faster than 60 frames a second;
//  - nothing is written to the browser's console as an error.
// Usage: node page_test.mjs PAGE_DIR RUNNER GAME_DIR CHROMIUM WORK_DIR
import { execFileSync } from 'node:child_process';
import { readFileSync, existsSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize } from 'node:path';
import { inflateSync } from 'node:zlib';
import { Browser } from './devtools.mjs';

const [pageDir, runner, gameDir, chromium, work] = process.argv.slice(2);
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
const server = createServer((req, res) => {
  const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname));
  const file = join(pageDir, path === '/' ? 'index.html' : path);
  if (!file.startsWith(pageDir) || !existsSync(file)) {
    res.writeHead(404);
    res.end();
    return;
  }
  res.writeHead(200, { 'Content-Type': types[extname(file)] ?? 'application/octet-stream' });
  res.end(readFileSync(file));
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const origin = `http://127.0.0.1:${server.address().port}`;

const browser = await Browser.launch(chromium);
let exitCode = 1;
try {
  const page = await browser.newPage();
  await page.start();

  // The canvas's pixels as RGB, and where the game's 640x480 lies on the page.
  const canvasRgb = async () => Buffer.from(await page.eval(`(() => {
      const c = document.getElementById('game');
      const d = c.getContext('2d').getImageData(0, 0, 640, 480).data;
      const rgb = new Uint8Array(640 * 480 * 3);
      for (let i = 0, j = 0; i < d.length; i += 4) { rgb[j++] = d[i]; rgb[j++] = d[i + 1]; rgb[j++] = d[i + 2]; }
      let s = ''; for (let i = 0; i < rgb.length; i += 8192) s += String.fromCharCode.apply(null, rgb.subarray(i, i + 8192));
      return btoa(s); })()`), 'base64');
  const pagePoint = async (x, y) => page.eval(`(() => {
      const r = document.getElementById('game').getBoundingClientRect();
      return [r.left + (${x} + 0.5) * r.width / 640, r.top + (${y} + 0.5) * r.height / 480]; })()`);

  // 1. The intro and the title, frame for frame.
  const started = Date.now();
  await page.goto(`${origin}/index.html?seed=${seed}&hold=${frames.join(',')}`);
  for (const f of frames) {
    await page.until(`orlenvault.held === ${f}`, 60, `frame ${f} to be held`);
    const got = await canvasRgb();
    const want = readPng(join(work, `frame-${f}.png`)).rgb;
    let differ = 0, first = -1;
    for (let i = 0; i < want.length; i++) {
      if (got[i] !== want[i]) { differ++; if (first < 0) first = i; }
    }
    const where = first < 0 ? '' : `first at x ${Math.floor(first / 3) % 640}, y ${Math.floor(first / 1920)}`;
    check(`frame ${f} equals the runner's`, differ === 0, `${differ} bytes differ, ${where}`);
    await page.eval('orlenvault.release()');
  }
  const firstFrameMs = await page.eval('orlenvault.firstFrameMs');
  check('the page is titled with the game\'s caption', (await page.eval('document.title')) === 'Orlenvault');
  check('no sound before the player acts', (await page.eval('orlenvault.soundRunning')) === false);
  // The picture as large as the page allows at 4:3, centred, its pixels
  // square and sharp, and no system pointer over it.
  const look = await page.eval(`(() => {
      const c = document.getElementById('game'), r = c.getBoundingClientRect(), s = getComputedStyle(c);
      return { w: r.width, h: r.height, left: r.left, top: r.top, pw: innerWidth, ph: innerHeight,
               rendering: s.imageRendering, cursor: s.cursor }; })()`);
  check('the picture is letterboxed in the page',
        Math.abs(look.w * 3 - look.h * 4) <= 4 &&
        (Math.abs(look.w - look.pw) <= 1 || Math.abs(look.h - look.ph) <= 1) &&
        Math.abs(2 * look.left + look.w - look.pw) <= 2 && Math.abs(2 * look.top + look.h - look.ph) <= 2,
        JSON.stringify(look));
  check('the picture\'s pixels stay sharp', look.rendering === 'pixelated', look.rendering);
  check('the system pointer is hidden over the picture', look.cursor === 'none', look.cursor);

  // Losing the focus suspends the game as on the desktop: no frame is shown
  // until the page has it again.
  await page.until('orlenvault.state(0) === 4', 10, 'the title menu');
  await page.eval("window.dispatchEvent(new Event('blur'))");
  await new Promise((r) => setTimeout(r, 300));
  const stopped = await page.eval('orlenvault.frame');
  await new Promise((r) => setTimeout(r, 700));
  check('losing the focus suspends the game',
        (await page.eval('orlenvault.frame')) === stopped && (await page.eval('orlenvault.suspended')),
        `frame ${stopped}, then ${await page.eval('orlenvault.frame')}`);
  await page.eval("window.dispatchEvent(new Event('focus'))");
  await page.until(`orlenvault.frame > ${stopped + 10}`, 10, 'the game to go on with the focus back');

  // 2. A click on Play Game starts a game; Enter drops the bomb.
  await page.until('orlenvault.state(0) === 4', 10, 'the title menu');
  const [px, py] = await pagePoint(320, 240);
  await page.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x: px, y: py });
  await page.until(`orlenvault.frame > ${frames.at(-1) + 3}`, 10, 'the pointer to settle');
  await page.click(px, py);
  await page.until('orlenvault.state(0) === 2', 10, 'a game to start after the click');
  check('a click on Play Game starts a game', true);
  await page.until('orlenvault.soundRunning && orlenvault.soundFrames > 0', 10,
                   'sound to start with the click');
  await page.until('orlenvault.soundHeard', 10, 'the game\'s sound in the output');
  check('sound starts with the first click', true);
  const scoreBefore = await page.eval('orlenvault.state(1)');
  // The craft flies in first; the bomb goes when Enter is pressed.
  await page.key('Enter', 'Enter', 13);
  await page.until(`orlenvault.state(1) !== ${scoreBefore}`, 30, 'the score to change after Enter');
  check('Enter drops the bomb and the score changes', true);

  // A standard game pad through the Gamepad API: its east button is the
  // desktop controller's button 1, which pauses and resumes.
  await page.eval(`(() => {
      const buttons = Array.from({ length: 17 }, () => ({ pressed: false, value: 0 }));
      window.testPad = { index: 0, id: 'test pad', connected: true, mapping: 'standard', buttons,
                         axes: [0, 0, 0, 0], timestamp: 0 };
      Object.defineProperty(navigator, 'getGamepads', { value: () => [testPad], configurable: true });
    })()`);
  for (const [mode, what] of [[3, 'paused'], [2, 'playing again']]) {
    await page.eval('testPad.buttons[1].pressed = true');
    await page.until(`orlenvault.state(0) === ${mode}`, 10, `the pad's east button: ${what}`);
    // Released, and a few frames for the page to see it before the next press.
    const at = await page.eval('testPad.buttons[1].pressed = false, orlenvault.frame');
    await page.until(`orlenvault.frame > ${at + 3}`, 10, 'frames after the release');
  }
  check('the game pad\'s east button pauses and resumes the game', true);

  // 3. The game ends by itself (the next craft leaves with its bomb); the
  // new best score is stored, and a reload finds it.
  await page.until('orlenvault.state(0) === 4', 120, 'the game to be over');
  const best = await page.eval('orlenvault.state(2)');
  check('the game over leaves a best score', best > 0, `best ${best}`);
  await page.until('orlenvault.storeWrites > 0', 10, 'the best score to be stored');
  // The page opened again, as a player's reload does, without the held
  // frames of the first visit.
  await page.goto(`${origin}/index.html?seed=${seed}`);
  await page.until('orlenvault.frame > 2', 30, 'the game after the reload');
  const reloaded = await page.eval('orlenvault.state(2)');
  check('the best score survives a reload', reloaded === best, `${reloaded} after, ${best} before`);
  const file = await page.eval('Array.from(orlenvault.playerFile("hiscore.dat") || [])');
  check('the best-score file holds it as on the desktop (4 bytes, low first)',
        file.length === 4 && (file[0] | file[1] << 8 | file[2] << 16 | file[3] << 24) === best,
        `file ${JSON.stringify(file)}`);

  // 4. 144 Hz: animation frames every 6.9 ms still give 60 game frames a second.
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
  await new Promise((r) => setTimeout(r, 2000));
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

  // Space and the cursor keys are the game's: the page must not scroll.
  await fast.eval(`window.keptFromPage = [];
      window.addEventListener('keydown', (e) => keptFromPage.push(e.code + ' ' + e.defaultPrevented));`);
  await fast.key('Space', ' ', 32);
  await fast.key('ArrowDown', 'ArrowDown', 40);
  const kept = await fast.eval('keptFromPage.join()');
  check('Space and cursor down do not reach the page', kept === 'Space true,ArrowDown true', kept);

  for (const p of [page, fast]) {
    for (const e of p.errors) check('no error in the browser console', false, e);
  }
  console.log(`time to the first frame: ${Math.round(firstFrameMs)} ms after the page opened` +
              ` (whole check: ${((Date.now() - started) / 1000).toFixed(1)} s)`);
  console.log(`game frames a second with 144 Hz animation frames: ${rate.toFixed(1)}`);
  exitCode = failed === 0 ? 0 : 1;
} catch (e) {
  console.log(`FAIL: ${e.message}`);
  failed++;
} finally {
  await browser.close();
  server.close();
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? exitCode : 1);
