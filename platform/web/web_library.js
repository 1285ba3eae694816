// SPDX-License-Identifier: MIT
// The page's side of the browser back end (web_page.h): the canvas, the
// waits on animation frames, the page's input, the sound output and the
// player's files in the browser's storage.
var LibraryOrlenvault = {
  $OV__deps: ['$Asyncify', '$FS', '$IDBFS', '$ENV'],
  $OV: {
    canvas: null,
    context: null,
    image: null,
    queue: [],           // input events, four ints each
    inputWaiter: null,   // ends ov_wait_input early
    frameWaiter: null,   // ends ov_wait_frame early when the page is hidden
    refreshes: [],       // the last intervals between animation frames
    lastFrameTime: 0,
    suspended: false,
    enterSwitching: {},  // Enter keys now down as part of Alt+Enter
    pads: {},            // game pads by the browser's index
    lastPadPoll: -1e9,
    presented: 0,
    firstFrameMs: 0,
    held: 0,
    release: null,
    storeWrites: 0,      // completed writes of the player's folder to storage
    ended: null,
    wakes: 0,            // times the game went on after a wait (the browser test counts them)

    // Keys by KeyboardEvent.code, in the game's codes (those of the desktop).
    // The Alt keys have none: Alt+Enter switches full screen, and a game key
    // of theirs would fire along with it. F11 is the browser's full screen.
    keyCodes: {
      Backspace: 8, Tab: 9, Enter: 13, NumpadEnter: 13, Pause: 19, CapsLock: 20, Escape: 27,
      Space: 32, PageUp: 33, PageDown: 34, End: 35, Home: 36, ArrowLeft: 37, ArrowUp: 38,
      ArrowRight: 39, ArrowDown: 40, PrintScreen: 44, Insert: 45, Delete: 46,
      NumpadMultiply: 106, NumpadAdd: 107, NumpadSubtract: 109, NumpadDecimal: 110,
      NumpadDivide: 111, NumLock: 144, ScrollLock: 145, ShiftLeft: 160, ShiftRight: 161,
      ControlLeft: 162, ControlRight: 163,
      F1: 112, F2: 113, F3: 114, F4: 115, F5: 116, F6: 117, F7: 118, F8: 119, F9: 120,
      F10: 121, F12: 123,
    },
    // Keys whose browser default (scrolling, going back, moving the focus
    // into the page) would get in the game's way.
    keepFromPage: {
      Space: 1, ArrowLeft: 1, ArrowUp: 1, ArrowRight: 1, ArrowDown: 1, PageUp: 1, PageDown: 1,
      Home: 1, End: 1, Backspace: 1, Enter: 1, NumpadEnter: 1, Escape: 1,
    },
    // The standard game pad's buttons in the desktop's numbering (SDL's
    // game controller): south, east, west, north, then back, guide, start,
    // the stick clicks, the shoulders and the D-pad (up, down, left, right:
    // 11 to 14). The triggers are axes there.
    padButtons: [0, 1, 2, 3, 9, 10, -1, -1, 4, 6, 7, 8, 11, 12, 13, 14, 5],

    push: function(kind, a, b, c) {
      OV.queue.push(kind, a | 0, b | 0, c | 0);
      if (OV.inputWaiter) OV.inputWaiter();
    },

    gameKey: function(e) {
      if (e.code in OV.keyCodes) return OV.keyCodes[e.code];
      if (/^Key[A-Z]$/.test(e.code)) {
        // Letters by the layout's own letter, as on the desktop.
        var k = e.key && e.key.length === 1 ? e.key.toUpperCase() : '';
        return k >= 'A' && k <= 'Z' ? k.charCodeAt(0) : e.code.charCodeAt(3);
      }
      if (/^Digit[0-9]$/.test(e.code)) return 48 + (e.code.charCodeAt(5) - 48);
      if (/^Numpad[0-9]$/.test(e.code)) return 96 + (e.code.charCodeAt(6) - 48);
      return -1;
    },

    // A key, a click or the end of a tap is the player's permission for
    // sound, and shows the page is in front.
    playerActed: function() {
      OV.sound.start();
      if (OV.suspended && !document.hidden) OV.setSuspended(false);
    },

    setSuspended: function(on) {
      if (OV.suspended === on) return;
      OV.suspended = on;
      OV.push(7, on ? 1 : 0, 0, 0);
    },

    onKey: function(e) {
      var down = e.type === 'keydown';
      if (down) OV.playerActed();
      if (e.code === 'Enter' || e.code === 'NumpadEnter') {
        // Alt+Enter switches full screen, decided at each press by the
        // press's own Alt (the browser allows full screen only here, in the
        // key's own event); neither its press, its repeats nor its release
        // reaches the game. Any other Enter is a game key like the rest.
        if (down && !e.repeat) OV.enterSwitching[e.code] = e.altKey;
        if (OV.enterSwitching[e.code]) {
          e.preventDefault();
          if (!down) OV.enterSwitching[e.code] = false;
          else if (!e.repeat) OV.toggleFullScreen();
          return;
        }
      }
      var code = OV.gameKey(e);
      if (code < 0) return;
      // Browser shortcuts (Ctrl+R, Ctrl+W...) keep working.
      var shortcut = (e.ctrlKey || e.metaKey || e.altKey) && e.code !== 'ControlLeft' &&
                     e.code !== 'ControlRight';
      if (!shortcut && OV.keepFromPage[e.code]) e.preventDefault();
      if (down && e.repeat) return;  // auto-repeat is no press
      OV.push(down ? 1 : 2, code, 0, 0);
    },

    toggleFullScreen: function() {
      var page = document.documentElement;
      if (document.fullscreenElement) {
        document.exitFullscreen().catch(function() {});
      } else if (page.requestFullscreen) {
        page.requestFullscreen().catch(function() {});
      }
    },

    // Page coordinates to the game's 640x480; over the bars beside the
    // picture they fall outside it, as on the desktop.
    gamePoint: function(e) {
      var r = OV.canvas.getBoundingClientRect();
      if (!(r.width > 0 && r.height > 0)) return [0, 0];
      return [Math.floor((e.clientX - r.left) * 640 / r.width),
              Math.floor((e.clientY - r.top) * 480 / r.height)];
    },

    gameButton: function(b) {
      // Browser: 0 left, 1 middle, 2 right, 3 back, 4 forward.
      return [1, 3, 2, 4, 5][b] || -1;
    },

    onMouse: function(e) {
      var p = OV.gamePoint(e);
      if (e.type === 'mousemove') {
        OV.push(3, p[0], p[1], 0);
        return;
      }
      var b = OV.gameButton(e.button);
      if (e.type === 'mousedown') {
        OV.playerActed();
        if (e.target === OV.canvas) e.preventDefault();
      }
      if (b > 0) OV.push(e.type === 'mousedown' ? 4 : 5, b, p[0], p[1]);
    },

    onWheel: function(e) {
      e.preventDefault();
      if (e.deltaY !== 0) OV.push(6, e.deltaY < 0 ? 1 : -1, 0, 0);
    },

    onVisibility: function() {
      if (document.hidden) {
        OV.setSuspended(true);
        OV.push(12, 0, 0, 0);
        // The sound stops where it is and goes on from there on the return;
        // a hidden page plays nothing and mixes nothing.
        OV.sound.hold(true);
        // No animation frames come to a hidden page: the game goes on to
        // its suspended wait, and keeps the player's files on the way.
        if (OV.frameWaiter) OV.frameWaiter();
      } else {
        OV.sound.hold(false);
        if (document.hasFocus()) OV.setSuspended(false);
        // Seen again but not in front: the game waits as for a lost focus.
        else if (OV.inputWaiter) OV.inputWaiter();
      }
    },

    pollPads: function() {
      var now = performance.now();
      if (now - OV.lastPadPoll < 4 || !navigator.getGamepads) return;
      OV.lastPadPoll = now;
      var pads = navigator.getGamepads();
      var seen = {};
      for (var i = 0; i < pads.length; i++) {
        var p = pads[i];
        if (!p || !p.connected) continue;
        seen[p.index] = true;
        var s = OV.pads[p.index];
        if (!s) {
          s = OV.pads[p.index] = {buttons: [], x: 0, y: 0};
          OV.push(8, p.index, 0, 0);
        }
        var standard = p.mapping === 'standard';
        var pressed = function(n) { return !!(p.buttons[n] && p.buttons[n].pressed); };
        for (var n = 0; n < p.buttons.length; n++) {
          var down = pressed(n);
          if (down && !s.buttons[n]) {
            var b = standard ? (n < OV.padButtons.length ? OV.padButtons[n] : -1) : n;
            if (b >= 0) OV.push(10, p.index, b, 0);
          }
          s.buttons[n] = down;
        }
        // The stick only: the D-pad's arrows are buttons 11 to 14, as on the desktop.
        var clamp = function(v) { return Math.max(-1, Math.min(1, v || 0)); };
        var x = clamp(p.axes[0]), y = clamp(p.axes[1]);
        if (x !== s.x || y !== s.y) {
          s.x = x;
          s.y = y;
          OV.push(11, p.index, Math.round(x * 1e6), Math.round(y * 1e6));
        }
      }
      for (var id in OV.pads) {
        if (!seen[id]) {
          delete OV.pads[id];
          OV.push(9, +id, 0, 0);
        }
      }
    },

    // The letterboxed picture: as large as the page allows at 4:3, drawn
    // with square, sharp pixels.
    layout: function() {
      var w = window.innerWidth, h = window.innerHeight;
      var scale = Math.min(w / 640, h / 480);
      var cw = Math.max(1, Math.round(640 * scale)), ch = Math.max(1, Math.round(480 * scale));
      var s = OV.canvas.style;
      s.width = cw + 'px';
      s.height = ch + 'px';
      s.left = Math.floor((w - cw) / 2) + 'px';
      s.top = Math.floor((h - ch) / 2) + 'px';
    },

    // The interval between the display's refreshes, from the last animation
    // frames (a 144 Hz display gives about 6.9 ms).
    refresh: function() {
      if (OV.refreshes.length < 3) return 1000 / 60;
      var sorted = OV.refreshes.slice().sort(function(a, b) { return a - b; });
      return sorted[sorted.length >> 1];
    },

    animationFrame: function(t) {
      var step = t - OV.lastFrameTime;
      OV.lastFrameTime = t;
      if (step > 0 && step < 50) {
        OV.refreshes.push(step);
        if (OV.refreshes.length > 15) OV.refreshes.shift();
      }
      OV.pollPads();
    },

    // Whenever the game is about to go on: the sound output is topped up.
    beforeGameRuns: function() {
      OV.sound.feed();
    },

    // --- Sound ---------------------------------------------------------------
    sound: {
      context: null,
      node: null,
      running: false,
      rate: 44100,        // the mixer's output rate
      block: 0,           // wasm memory for one mixed block
      blockFrames: 4096,
      sent: 0,            // frames handed to the worklet
      pulled: 0,          // frames the script processor took
      heard: false,       // whether any of them was not silence
      played: 0,          // frames the worklet reported played
      ahead: 2048,        // frames kept queued in the worklet (about 46 ms)
      silentSince: -1,    // the page's clock when silent play-out last ran
      held: false,        // the page is hidden: no output, no play-out

      start: function() {
        var s = OV.sound;
        if (s.held) return;
        if (s.context) {
          if (s.context.state === 'suspended') s.context.resume().catch(function() {});
          return;
        }
        var Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return;
        try {
          // The game's own rate: the mixer's output is the desktop's.
          s.context = new Context({sampleRate: 44100, latencyHint: 'interactive'});
        } catch (e) {
          s.context = new Context();
        }
        s.block = _malloc(s.blockFrames * 4);
        var ready = function() {
          s.context.onstatechange = function() { s.setRunning(s.context.state === 'running'); };
          s.setRunning(s.context.state === 'running');
        };
        // The worklet runs where the page may have one (a secure page: https
        // or localhost); elsewhere the older script processor pulls the mixer.
        if (s.context.audioWorklet && window.AudioWorkletNode) {
          s.context.audioWorklet.addModule('sound_worklet.js').then(function() {
            s.node = new AudioWorkletNode(s.context, 'orlenvault-sound',
                                          {numberOfInputs: 0, outputChannelCount: [2]});
            s.node.port.onmessage = function(e) {
              s.played = e.data;
              s.feed();
            };
            s.node.connect(s.context.destination);
            ready();
          }).catch(function(e) {
            console.warn('orlenvault: no sound worklet (' + e + '): using a script processor');
            s.useScriptProcessor();
            ready();
          });
        } else {
          s.useScriptProcessor();
          ready();
        }
        s.context.resume().catch(function() {});
      },

      useScriptProcessor: function() {
        var s = OV.sound;
        var frames = 2048;
        s.node = s.context.createScriptProcessor(frames, 0, 2);
        s.node.onaudioprocess = function(e) {
          var left = e.outputBuffer.getChannelData(0), right = e.outputBuffer.getChannelData(1);
          if (!s.running) {
            left.fill(0);
            right.fill(0);
            return;
          }
          _ov_mix(s.block, frames);
          s.pulled += frames;
          var samples = HEAP16.subarray(s.block >> 1, (s.block >> 1) + 2 * frames);
          if (!s.heard) s.heard = samples.some(function(v) { return v !== 0; });
          for (var i = 0; i < frames; i++) {
            left[i] = samples[2 * i] / 32768;
            right[i] = samples[2 * i + 1] / 32768;
          }
        };
        s.node.worklet = false;
        s.node.connect(s.context.destination);
      },

      // Hidden, the output is suspended and the game's sound stands still;
      // back in sight, it goes on from where it stood.
      hold: function(on) {
        var s = OV.sound;
        if (on === s.held) return;
        s.held = on;
        if (!on) s.silentSince = performance.now();
        if (!s.context) return;
        if (on) s.context.suspend().catch(function() {});
        else s.context.resume().catch(function() {});
      },

      setRunning: function(on) {
        var s = OV.sound;
        if (on === s.running) return;
        if (on) {
          // Whatever played silently so far stays played: the output goes on
          // from here, at the context's rate.
          s.feed();
          if (s.rate !== s.context.sampleRate) {
            s.rate = s.context.sampleRate;
            _ov_sound_rate(s.rate);
          }
        } else {
          s.silentSince = performance.now();
        }
        s.running = on;
        s.feed();
      },

      feed: function() {
        var s = OV.sound;
        if (s.held) return;
        if (!s.running) {
          // No output yet: the mixer plays out by the page's clock, so that
          // effects end and the music moves on; nothing piles up.
          var now = performance.now();
          if (s.silentSince < 0) s.silentSince = now;
          var frames = Math.min(Math.round((now - s.silentSince) * s.rate / 1000), s.rate);
          if (frames > 0) {
            s.silentSince += frames * 1000 / s.rate;
            _ov_play_out(frames);
          }
          return;
        }
        if (!s.node || !s.node.port) return;  // the script processor pulls by itself
        var want = s.ahead - (s.sent - s.played);
        while (want > 0) {
          var n = Math.min(want, s.blockFrames);
          _ov_mix(s.block, n);
          var chunk = HEAP16.slice(s.block >> 1, (s.block >> 1) + 2 * n);
          if (!s.heard) s.heard = chunk.some(function(v) { return v !== 0; });
          s.node.port.postMessage(chunk, [chunk.buffer]);
          s.sent += n;
          want -= n;
        }
      },
    },
  },

  ov_open_canvas__deps: ['$OV'],
  ov_open_canvas: function(title) {
    document.title = UTF8ToString(title);
    var canvas = document.getElementById('game');
    OV.canvas = canvas;
    canvas.width = 640;
    canvas.height = 480;
    OV.context = canvas.getContext('2d', {alpha: false});
    OV.image = OV.context.createImageData(640, 480);
    OV.layout();
    window.addEventListener('resize', OV.layout);
    window.addEventListener('keydown', OV.onKey);
    window.addEventListener('keyup', OV.onKey);
    window.addEventListener('mousemove', OV.onMouse);
    window.addEventListener('mousedown', OV.onMouse);
    window.addEventListener('mouseup', OV.onMouse);
    // Browsers allow sound from the end of a tap; the start is tried too.
    window.addEventListener('touchstart', OV.playerActed, {passive: true});
    window.addEventListener('touchend', OV.playerActed, {passive: true});
    canvas.addEventListener('contextmenu', function(e) { e.preventDefault(); });
    canvas.addEventListener('wheel', OV.onWheel, {passive: false});
    window.addEventListener('blur', function() { OV.setSuspended(true); });
    window.addEventListener('focus', function() { if (!document.hidden) OV.setSuspended(false); });
    document.addEventListener('visibilitychange', OV.onVisibility);
    window.addEventListener('pagehide', function() { OV.push(12, 0, 0, 0); });
    if (document.hidden) OV.setSuspended(true);
  },

  ov_show_frame__deps: ['$OV'],
  ov_show_frame: function(rgba) {
    OV.image.data.set(HEAPU8.subarray(rgba, rgba + 640 * 480 * 4));
    OV.context.putImageData(OV.image, 0, 0);
  },

  ov_wait_frame__deps: ['$OV'],
  ov_wait_frame: function(until) {
    Asyncify.handleSleep(function(wakeUp) {
      var finished = false;
      var done = function() {
        if (finished) return;
        finished = true;
        OV.frameWaiter = null;
        OV.wakes++;
        OV.beforeGameRuns();
        wakeUp();
      };
      if (document.hidden) {
        setTimeout(done, Math.max(0, until - performance.now()));
        return;
      }
      OV.frameWaiter = done;
      // The animation frame nearest the moment: the first one less than
      // half a refresh before it.
      var tick = function(t) {
        if (finished) return;
        OV.animationFrame(t);
        if (t + OV.refresh() / 2 >= until) done(); else requestAnimationFrame(tick);
      };
      requestAnimationFrame(tick);
    });
  },

  ov_wait_input__deps: ['$OV'],
  ov_wait_input: function(ms) {
    Asyncify.handleSleep(function(wakeUp) {
      var finished = false;
      var done = function() {
        if (finished) return;
        finished = true;
        OV.inputWaiter = null;
        OV.wakes++;
        OV.pollPads();
        OV.beforeGameRuns();
        wakeUp();
      };
      if (OV.queue.length > 0) {
        setTimeout(done, 0);
        return;
      }
      OV.inputWaiter = done;
      // A hidden page waits for nothing but the page's own news (seen
      // again, closing, input): no timer wakes the game meanwhile.
      if (!document.hidden) setTimeout(done, ms);
    });
  },

  ov_now: function() {
    return performance.now();
  },

  ov_take_input__deps: ['$OV'],
  ov_take_input: function(out, capacity) {
    OV.pollPads();
    var n = Math.min(OV.queue.length, capacity - capacity % 4);
    if (n === 0) return 0;
    HEAP32.set(OV.queue.splice(0, n), out >> 2);
    return n;
  },

  ov_hide_pointer__deps: ['$OV'],
  ov_hide_pointer: function() {
    if (OV.canvas) OV.canvas.style.cursor = 'none';
  },

  ov_url_param: function(name, out, capacity) {
    var value = new URLSearchParams(location.search).get(UTF8ToString(name));
    if (value === null) return -1;
    return stringToUTF8(value, out, capacity);
  },

  ov_hold_frame__deps: ['$OV'],
  ov_hold_frame: function(presentation) {
    Asyncify.handleSleep(function(wakeUp) {
      OV.held = presentation;
      OV.release = function() {
        OV.held = 0;
        OV.release = null;
        OV.beforeGameRuns();
        wakeUp();
      };
    });
  },

  ov_frame_shown__deps: ['$OV'],
  ov_frame_shown: function(presentation) {
    OV.presented = presentation;
    if (presentation === 1) {
      OV.firstFrameMs = performance.now();
      document.body.classList.add('playing');
    }
  },

  ov_read_player_files__deps: ['$OV'],
  ov_read_player_files: function(folder) {
    var path = UTF8ToString(folder);
    Asyncify.handleSleep(function(wakeUp) {
      // Every write of the game's files ends with an fsync, which stores
      // the folder: counted for the browser test.
      var sync = IDBFS.syncfs;
      IDBFS.syncfs = function(mount, populate, callback) {
        sync.call(IDBFS, mount, populate, function(err) {
          if (!populate && !err) OV.storeWrites++;
          callback(err);
        });
      };
      FS.mkdirTree(path);
      FS.mount(IDBFS, {}, path);
      FS.syncfs(true, function(err) {
        if (err) console.warn('orlenvault: the browser keeps no files for this page (' + err + ')');
        wakeUp();
      });
    });
  },

  ov_game_ended__deps: ['$OV'],
  ov_game_ended: function(status) {
    OV.ended = status;
    document.body.classList.add('ended');
  },
};

autoAddDeps(LibraryOrlenvault, '$OV');
mergeInto(LibraryManager.library, LibraryOrlenvault);
