// SPDX-License-Identifier: MIT
// The page's key handler on its own, in Node: which keys reach the game, at
// once, and which switch the page to the whole screen. Alt+Enter is decided
// by the Enter event's own Alt and nothing else, and drops no bomb; every
// other Enter is a game key like the rest, queued with the event that
// brought it.
//   node keys_test.mjs path/to/web_library.js
import { readFileSync } from 'node:fs';
import vm from 'node:vm';

const context = { autoAddDeps() {}, mergeInto() {}, LibraryManager: { library: {} } };
vm.runInNewContext(readFileSync(process.argv[2], 'utf8'), context);

const D = 'keydown', U = 'keyup';
// [type, code, {altKey, ctrlKey, repeat}]
const cases = [
  { name: 'Enter', keys: [[D, 'Enter'], [U, 'Enter']], game: [[1, 13], [2, 13]], switches: 0 },
  { name: 'keypad Enter', keys: [[D, 'NumpadEnter']], game: [[1, 13]], switches: 0 },
  {
    name: 'Alt+Enter',
    keys: [[D, 'AltLeft', { altKey: true }], [D, 'Enter', { altKey: true }],
           [U, 'Enter', { altKey: true }], [U, 'AltLeft']],
    game: [], switches: 1,
  },
  {
    name: 'right Alt+keypad Enter',
    keys: [[D, 'AltRight', { altKey: true }], [D, 'NumpadEnter', { altKey: true }],
           [U, 'NumpadEnter', { altKey: true }], [U, 'AltRight']],
    game: [], switches: 1,
  },
  {
    name: 'Alt+Enter held, Alt let go first',
    keys: [[D, 'AltLeft', { altKey: true }], [D, 'Enter', { altKey: true }],
           [D, 'Enter', { altKey: true, repeat: true }], [U, 'AltLeft'],
           [D, 'Enter', { repeat: true }], [U, 'Enter']],
    game: [], switches: 1,
  },
  {
    name: 'an Alt press the Enter does not carry',
    keys: [[D, 'AltLeft', { altKey: true }], [D, 'Enter'], [U, 'Enter']],
    game: [[1, 13], [2, 13]], switches: 0,
  },
  {
    name: 'Enter, then Alt while it is held',
    keys: [[D, 'Enter'], [D, 'AltLeft', { altKey: true }],
           [D, 'Enter', { altKey: true, repeat: true }], [U, 'Enter', { altKey: true }]],
    game: [[1, 13], [2, 13]], switches: 0,
  },
  {
    name: 'Alt+Enter, then Enter alone',
    keys: [[D, 'Enter', { altKey: true }], [U, 'Enter', { altKey: true }], [D, 'Enter']],
    game: [[1, 13]], switches: 1,
  },
  {
    name: 'Control+Enter is two game keys',
    keys: [[D, 'ControlLeft', { ctrlKey: true }], [D, 'Enter', { ctrlKey: true }]],
    game: [[1, 162], [1, 13]], switches: 0,
  },
];

let failures = 0;
for (const c of cases) {
  const OV = context.LibraryOrlenvault.$OV;
  OV.queue = [];
  OV.enterSwitching = {};
  let switches = 0;
  OV.playerActed = () => {};
  OV.toggleFullScreen = () => { switches += 1; };
  context.OV = OV;
  const game = [];
  for (const [type, code, mods = {}] of c.keys) {
    const before = OV.queue.length;
    OV.onKey({
      type, code, key: '', altKey: !!mods.altKey, ctrlKey: !!mods.ctrlKey, metaKey: false,
      repeat: !!mods.repeat, preventDefault() {},
    });
    // Straight into the queue the game's next query reads, four ints each.
    for (let i = before; i < OV.queue.length; i += 4) game.push([OV.queue[i], OV.queue[i + 1]]);
  }
  const got = JSON.stringify({ game, switches });
  const want = JSON.stringify({ game: c.game, switches: c.switches });
  if (got !== want) {
    console.error(`FAIL: ${c.name}: got ${got}, want ${want}`);
    failures += 1;
  }
}
console.log(failures ? `${failures} of ${cases.length} cases failed` : `all ${cases.length} cases passed`);
process.exit(failures ? 1 : 0);
