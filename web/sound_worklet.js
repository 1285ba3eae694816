// SPDX-License-Identifier: MIT
// The game's sound on the audio thread: plays the mixed blocks the page
// sends (16-bit stereo, interleaved) and tells the page how far it got, so
// the page keeps a short queue filled. When the queue runs dry it plays
// silence and takes up the next block where it arrives.
class OrlenvaultSound extends AudioWorkletProcessor {
  constructor() {
    super();
    this.blocks = [];
    this.at = 0;        // the next sample in the first block
    this.played = 0;    // frames taken from blocks
    this.reported = 0;
    this.port.onmessage = (e) => this.blocks.push(e.data);
  }

  process(inputs, outputs) {
    const left = outputs[0][0], right = outputs[0][1] || outputs[0][0];
    for (let i = 0; i < left.length; i++) {
      const block = this.blocks[0];
      if (!block) {
        left[i] = right[i] = 0;
        continue;
      }
      left[i] = block[this.at] / 32768;
      right[i] = block[this.at + 1] / 32768;
      this.at += 2;
      this.played++;
      if (this.at >= block.length) {
        this.blocks.shift();
        this.at = 0;
      }
    }
    // About every 6 ms at 44.1 kHz: the page tops the queue up.
    if (this.played - this.reported >= 256) {
      this.reported = this.played;
      this.port.postMessage(this.played);
    }
    return true;
  }
}

registerProcessor('orlenvault-sound', OrlenvaultSound);
