// SPDX-License-Identifier: MIT
// Runs before the game: where its files lie, and what the page and the
// browser test can ask of it.
Module['preRun'] = [].concat(Module['preRun'] || [], function() {
  // The program's folder; the sounds are preloaded beside it as in an
  // installation, and the player's folder is $XDG_DATA_HOME/orlenvault.
  FS.mkdirTree('/orlenvault/games');
  ENV['XDG_DATA_HOME'] = '/player';
});

// The game's complaints (a file it cannot read or keep) are errors in the
// browser's console, where a player or a test sees them.
Module['printErr'] = Module['printErr'] || function(text) { console.error(text); };

// For the page and the browser test: the frame shown last (the headless
// runner's presentation number), a frame held by ?hold=, the moment the
// first frame showed, the game's state, and the stored player's files.
window['orlenvault'] = {
  get frame() { return OV.presented; },
  get held() { return OV.held; },
  release: function() { if (OV.release) OV.release(); },
  get firstFrameMs() { return OV.firstFrameMs; },
  get storeWrites() { return OV.storeWrites; },
  get ended() { return OV.ended; },
  get refreshMs() { return OV.refresh(); },
  get soundRunning() { return OV.sound.running; },
  // Stereo frames of the game's mix handed to the sound output so far.
  get soundFrames() { return OV.sound.sent + OV.sound.pulled; },
  get soundHeard() { return OV.sound.heard; },
  get suspended() { return OV.suspended; },
  // The audio context's state ('running', 'suspended'), or null before the
  // player's first action.
  get soundState() { return OV.sound.context ? OV.sound.context.state : null; },
  // Times the game has gone on after a wait: none while the page is hidden.
  get wakes() { return OV.wakes; },
  // 0: the mode (2 playing, 3 paused, 4 title menu), 1: the score, 2: the best
  // score, 3: Retro FX, 4 and 5: the sound and the music volume's steps (0..10).
  state: function(what) { return Module['_ov_test_state'](what); },
  // A player's file as bytes, or null.
  playerFile: function(name) {
    try { return FS.readFile('/player/orlenvault/' + name); } catch (e) { return null; }
  },
};
