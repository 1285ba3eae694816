// SPDX-License-Identifier: MIT
// Debian's Chromium, headless, driven through the DevTools protocol over
// the pipe it offers (--remote-debugging-pipe): no port, no npm package.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

// Polls page.eval(expression) until it is truthy; fails after `seconds`.
// While the page loads, its names are not there yet: an error counts as
// not yet, and the last one is told on the time-out. Both browsers' pages
// wait this way.
export async function pollUntil(page, expression, seconds, what) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    let value, error = '';
    try {
      value = await page.eval(expression);
    } catch (e) {
      if (page.browser.closed) throw e;
      error = ` (${e.message.split('\n')[0]})`;
    }
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out after ${seconds} s waiting for ${what ?? expression}${error}`);
    await new Promise((r) => setTimeout(r, 20));
  }
}

export class Browser {
  // extraFlags: more Chromium switches (a display rate, say).
  static async launch(executable, extraFlags = []) {
    const profile = mkdtempSync(join(tmpdir(), 'orlenvault-chromium-'));
    const args = [
      '--headless=new', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--disable-default-apps', '--mute-audio', '--window-size=1280,1024',
      `--user-data-dir=${profile}`, '--remote-debugging-pipe', ...extraFlags, 'about:blank',
    ];
    const child = spawn(executable, args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    const browser = new Browser(child, profile);
    child.stderr.on('data', (d) => { browser.stderr += d; });
    await browser.send('Target.setDiscoverTargets', { discover: true });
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
    let buffer = Buffer.alloc(0);
    child.stdio[4].on('data', (chunk) => {
      buffer = Buffer.concat([buffer, chunk]);
      let end;
      while ((end = buffer.indexOf(0)) >= 0) {
        const message = JSON.parse(buffer.subarray(0, end).toString('utf8'));
        buffer = buffer.subarray(end + 1);
        this.dispatch(message);
      }
    });
    child.on('exit', () => {
      this.closed = true;
      for (const { reject } of this.pending.values()) reject(new Error('Chromium ended'));
      this.pending.clear();
    });
  }

  dispatch(message) {
    if (message.id !== undefined) {
      const waiter = this.pending.get(message.id);
      if (!waiter) return;
      this.pending.delete(message.id);
      if (message.error) waiter.reject(new Error(`${waiter.method}: ${message.error.message}`));
      else waiter.resolve(message.result);
      return;
    }
    for (const listen of this.listeners) listen(message);
  }

  send(method, params = {}, sessionId = undefined) {
    if (this.closed) return Promise.reject(new Error('Chromium ended'));
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, method });
      this.child.stdio[3].write(JSON.stringify(message) + '\0');
    });
  }

  on(listen) {
    this.listeners.push(listen);
  }

  async newPage() {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    return new Page(this, sessionId, targetId);
  }

  // Asked to close, then SIGTERM, then SIGKILL, a few seconds apart:
  // nothing is left running. Its helpers may still be writing the profile
  // for a moment after it ends.
  async close() {
    if (!this.closed) {
      const ended = new Promise((resolve) => this.child.once('exit', resolve));
      const later = (ms, f) => setTimeout(() => { if (!this.closed) f(); }, ms);
      this.send('Browser.close').catch(() => {});
      const timers = [later(3000, () => this.child.kill('SIGTERM')),
                      later(6000, () => this.child.kill('SIGKILL'))];
      await ended;
      timers.forEach(clearTimeout);
    }
    rmSync(this.profile, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
  }
}

export class Page {
  constructor(browser, sessionId, targetId) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.targetId = targetId;
    this.errors = [];   // console errors, uncaught exceptions, failed loads
    this.logs = [];
    browser.on((m) => {
      if (m.sessionId !== this.sessionId) return;
      if (m.method === 'Runtime.consoleAPICalled') {
        const text = m.params.args.map((a) => a.value ?? a.description ?? '').join(' ');
        this.logs.push(`${m.params.type}: ${text}`);
        if (m.params.type === 'error' || m.params.type === 'assert') this.errors.push(text);
      } else if (m.method === 'Runtime.exceptionThrown') {
        const d = m.params.exceptionDetails;
        this.errors.push(d.exception?.description ?? d.text);
      } else if (m.method === 'Log.entryAdded' && m.params.entry.level === 'error') {
        this.errors.push(`${m.params.entry.text} ${m.params.entry.url ?? ''}`.trim());
      }
    });
  }

  send(method, params = {}) {
    return this.browser.send(method, params, this.sessionId);
  }

  async start() {
    await this.send('Runtime.enable');
    await this.send('Log.enable');
    await this.send('Page.enable');
  }

  // The value of a JavaScript expression in the page (awaited when a promise).
  async eval(expression) {
    const r = await this.send('Runtime.evaluate',
                              { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) {
      throw new Error(`${expression}: ${r.exceptionDetails.exception?.description ?? r.exceptionDetails.text}`);
    }
    return r.result.value;
  }

  // Polls an expression until it is truthy; fails after `seconds`.
  until(expression, seconds, what) {
    return pollUntil(this, expression, seconds, what);
  }

  goto(url) {
    return this.send('Page.navigate', { url });
  }

  async key(code, key, keyCode) {
    const base = { code, key, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode };
    const text = key === 'Enter' ? '\r' : key.length === 1 ? key : undefined;
    await this.send('Input.dispatchKeyEvent', { type: text ? 'keyDown' : 'rawKeyDown', text, ...base });
    await this.send('Input.dispatchKeyEvent', { type: 'keyUp', ...base });
  }

  async move(x, y) {
    await this.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x, y });
  }

  // One finger down and up again at (x, y), as a tap.
  async tap(x, y) {
    await this.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
    await this.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }

  // Fingers moving together, one list of points for each step of the
  // gesture; `holdMs` between the steps.
  async touches(steps, holdMs = 16) {
    for (let i = 0; i < steps.length; i++) {
      const type = i === 0 ? 'touchStart' : 'touchMove';
      await this.send('Input.dispatchTouchEvent', {
        type, touchPoints: steps[i].map(([x, y], id) => ({ x, y, id })) });
      await new Promise((r) => setTimeout(r, holdMs));
    }
    await this.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }

  async click(x, y) {
    await this.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x, y });
    await this.send('Input.dispatchMouseEvent', { type: 'mousePressed', x, y, button: 'left', clickCount: 1 });
    await this.send('Input.dispatchMouseEvent', { type: 'mouseReleased', x, y, button: 'left', clickCount: 1 });
  }
}
