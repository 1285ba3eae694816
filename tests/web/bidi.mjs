// SPDX-License-Identifier: MIT
// Debian's Firefox ESR, in a window on the X display the caller gives it,
// driven through WebDriver BiDi over its WebSocket: no npm package, and a
// WebSocket client of its own, as Node.js 18 has none.
import { execFileSync, spawn } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { pollUntil } from './devtools.mjs';

// A WebSocket client for one text conversation: messages as strings.
class Socket {
  static connect(url) {
    return new Promise((resolve, reject) => {
      const key = randomBytes(16).toString('base64');
      const req = request(url.replace(/^ws:/, 'http:'), {
        headers: { Connection: 'Upgrade', Upgrade: 'websocket', 'Sec-WebSocket-Version': '13',
                   'Sec-WebSocket-Key': key },
      });
      req.on('upgrade', (res, socket, head) => resolve(new Socket(socket, head)));
      req.on('response', (res) => reject(new Error(`no WebSocket at ${url}: HTTP ${res.statusCode}`)));
      req.on('error', reject);
      req.end();
    });
  }

  constructor(socket, head) {
    this.socket = socket;
    this.buffer = head;
    this.parts = [];
    this.onmessage = () => {};
    this.onclose = () => {};
    socket.on('data', (chunk) => {
      this.buffer = Buffer.concat([this.buffer, chunk]);
      this.read();
    });
    socket.on('close', () => this.onclose());
    socket.on('error', () => {});
  }

  read() {
    for (;;) {
      const b = this.buffer;
      if (b.length < 2) return;
      let length = b[1] & 0x7f, at = 2;
      if (length === 126) {
        if (b.length < 4) return;
        length = b.readUInt16BE(2);
        at = 4;
      } else if (length === 127) {
        if (b.length < 10) return;
        length = Number(b.readBigUInt64BE(2));
        at = 10;
      }
      if (b.length < at + length) return;
      const fin = (b[0] & 0x80) !== 0, op = b[0] & 0x0f;
      const payload = b.subarray(at, at + length);
      this.buffer = b.subarray(at + length);
      if (op === 0x9) this.send(payload, 0xa);  // ping: pong
      if (op === 0x8) this.socket.end();
      if (op === 0x1 || op === 0x0) {
        this.parts.push(payload);
        if (fin) {
          const text = Buffer.concat(this.parts).toString('utf8');
          this.parts = [];
          this.onmessage(text);
        }
      }
    }
  }

  // A client's frames are masked.
  send(data, op = 0x1) {
    const payload = Buffer.isBuffer(data) ? data : Buffer.from(data, 'utf8');
    const mask = randomBytes(4);
    let header;
    if (payload.length < 126) {
      header = Buffer.from([0x80 | op, 0x80 | payload.length]);
    } else if (payload.length < 65536) {
      header = Buffer.alloc(4);
      header[0] = 0x80 | op;
      header[1] = 0x80 | 126;
      header.writeUInt16BE(payload.length, 2);
    } else {
      header = Buffer.alloc(10);
      header[0] = 0x80 | op;
      header[1] = 0x80 | 127;
      header.writeBigUInt64BE(BigInt(payload.length), 2);
    }
    const masked = Buffer.alloc(payload.length);
    for (let i = 0; i < payload.length; i++) masked[i] = payload[i] ^ mask[i & 3];
    this.socket.write(Buffer.concat([header, mask, masked]));
  }

  close() {
    this.socket.destroy();
  }
}

// A new profile that opens nothing by itself, asks nothing and lets a page
// play sound from the player's first click, as a new user's would.
function makeProfile() {
  const profile = mkdtempSync(join(tmpdir(), 'orlenvault-firefox-'));
  const prefs = {
    'browser.shell.checkDefaultBrowser': false,
    'browser.startup.homepage_override.mstone': 'ignore',
    'browser.aboutwelcome.enabled': false,
    'datareporting.policy.dataSubmissionEnabled': false,
    'toolkit.telemetry.reportingpolicy.firstRun': false,
    'app.update.disabledForTesting': true,
    'browser.tabs.warnOnClose': false,
    'browser.sessionstore.resume_from_crash': false,
    'network.captive-portal-service.enabled': false,
    'network.connectivity-service.enabled': false,
    'extensions.update.enabled': false,
    'browser.safebrowsing.update.enabled': false,
  };
  writeFileSync(join(profile, 'user.js'),
                Object.entries(prefs).map(([k, v]) => `user_pref(${JSON.stringify(k)}, ${JSON.stringify(v)});\n`).join(''));
  return profile;
}

export class Firefox {
  static async launch(executable, display) {
    const profile = makeProfile();
    const args = ['--no-remote', '--profile', profile, '--new-instance', '--remote-debugging-port', '0',
                  '--width', '1280', '--height', '1000', 'about:blank'];
    const child = spawn(executable, args, {
      stdio: ['ignore', 'ignore', 'pipe'],
      env: { ...process.env, DISPLAY: display, MOZ_CRASHREPORTER_DISABLE: '1' },
    });
    const browser = new Firefox(child, profile);
    // Firefox says where it listens on stderr.
    const url = await new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`Firefox did not open WebDriver BiDi: ${browser.stderr.slice(-500)}`)), 90000);
      child.stderr.on('data', (d) => {
        browser.stderr += d;
        const m = /WebDriver BiDi listening on (ws:\/\/\S+)/.exec(browser.stderr);
        if (m) {
          clearTimeout(timer);
          resolve(m[1]);
        }
      });
      child.on('exit', () => {
        clearTimeout(timer);
        reject(new Error(`Firefox ended at start: ${browser.stderr.slice(-500)}`));
      });
    });
    browser.socket = await Socket.connect(`${url.replace(/\/$/, '')}/session`);
    browser.socket.onmessage = (text) => browser.dispatch(JSON.parse(text));
    browser.socket.onclose = () => browser.fail(new Error('the WebDriver BiDi connection closed'));
    // As a player clicks into the new window's blank page: the desktop
    // gives the window the focus, and Firefox gives it from its address bar
    // to the page, which keeps it through the navigations that follow.
    try {
      const env = { ...process.env, DISPLAY: display };
      const found = execFileSync('xdotool', ['search', '--sync', '--onlyvisible', '--pid', String(child.pid)],
                                 { env, timeout: 30000, encoding: 'utf8' });
      const window = found.trim().split('\n').at(-1);
      execFileSync('xdotool', ['windowactivate', '--sync', window], { env, timeout: 10000 });
      execFileSync('xdotool', ['mousemove', '--window', window, '640', '600', 'click', '1'],
                   { env, timeout: 10000 });
    } catch (e) {
      throw new Error(`the Firefox window could not be given the focus: ${e.message}`);
    }
    await browser.send('session.new', { capabilities: {} });
    await browser.send('session.subscribe', { events: ['log.entryAdded'] });
    return browser;
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.stderr = '';
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    this.closed = false;
    child.on('exit', () => {
      this.closed = true;
      this.fail(new Error('Firefox ended'));
    });
  }

  fail(error) {
    for (const { reject } of this.pending.values()) reject(error);
    this.pending.clear();
  }

  dispatch(message) {
    if (message.id !== undefined) {
      const waiter = this.pending.get(message.id);
      if (!waiter) return;
      this.pending.delete(message.id);
      if (message.type === 'error') waiter.reject(new Error(`${waiter.method}: ${message.error}: ${message.message}`));
      else waiter.resolve(message.result);
      return;
    }
    for (const listen of this.listeners) listen(message);
  }

  send(method, params = {}) {
    if (this.closed) return Promise.reject(new Error('Firefox ended'));
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, method });
      this.socket.send(JSON.stringify({ id, method, params }));
    });
  }

  on(listen) {
    this.listeners.push(listen);
  }

  // The window's one tab.
  async firstPage() {
    const { contexts } = await this.send('browsingContext.getTree', { maxDepth: 0 });
    return new FirefoxPage(this, contexts[0].context);
  }

  // Asked to close, then SIGTERM, then SIGKILL, a few seconds apart.
  async close() {
    if (!this.closed) {
      const ended = new Promise((resolve) => this.child.once('exit', resolve));
      const later = (ms, f) => setTimeout(() => { if (!this.closed) f(); }, ms);
      this.send('browser.close').catch(() => {});
      const timers = [later(5000, () => this.child.kill('SIGTERM')),
                      later(10000, () => this.child.kill('SIGKILL'))];
      await ended;
      timers.forEach(clearTimeout);
    }
    this.socket?.close();
    rmSync(this.profile, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
  }
}

// WebDriver's names for the keys the test presses.
const keyValues = { Enter: '\uE006', NumpadEnter: '\uE007', Escape: '\uE00C', Space: ' ', ArrowLeft: '\uE012',
                    ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015' };

// The same calls as the Chromium page of devtools.mjs, where the test uses them.
export class FirefoxPage {
  constructor(browser, context) {
    this.browser = browser;
    this.context = context;
    this.errors = [];
    this.logs = [];
    browser.on((m) => {
      if (m.method !== 'log.entryAdded' || m.params.source?.context !== this.context) return;
      this.logs.push(`${m.params.level}: ${m.params.text}`);
      if (m.params.level === 'error') this.errors.push(m.params.text);
    });
  }

  async start() {}

  // The value of a JavaScript expression in the page (awaited when a
  // promise), passed as JSON.
  async eval(expression) {
    const r = await this.browser.send('script.evaluate', {
      expression: `(async () => JSON.stringify(await (${expression})))()`,
      target: { context: this.context }, awaitPromise: true, resultOwnership: 'none',
    });
    if (r.type === 'exception') throw new Error(`${expression}: ${r.exceptionDetails.text}`);
    return r.result.type === 'string' ? JSON.parse(r.result.value) : undefined;
  }

  until(expression, seconds, what) {
    return pollUntil(this, expression, seconds, what);
  }

  goto(url) {
    return this.browser.send('browsingContext.navigate', { context: this.context, url, wait: 'none' });
  }

  async key(code) {
    const value = keyValues[code];
    await this.browser.send('input.performActions', { context: this.context, actions: [
      { type: 'key', id: 'keyboard', actions: [{ type: 'keyDown', value }, { type: 'keyUp', value }] }] });
  }

  async move(x, y) {
    await this.browser.send('input.performActions', { context: this.context, actions: [
      { type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' },
        actions: [{ type: 'pointerMove', x: Math.round(x), y: Math.round(y), origin: 'viewport' }] }] });
  }

  async click(x, y) {
    await this.browser.send('input.performActions', { context: this.context, actions: [
      { type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' },
        actions: [{ type: 'pointerMove', x: Math.round(x), y: Math.round(y), origin: 'viewport' },
                  { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }] }] });
  }
}
