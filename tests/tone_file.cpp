// SPDX-License-Identifier: MIT
#include "tests/tone_file.h"

#include <gtest/gtest.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>

// Builds an in-memory Ogg Vorbis stream carrying one sine per channel, at 440 Hz plus 220 Hz per
// channel index, scaled by amplitude[c], so amplitude needs at least channels entries.
Bytes encode_tone(int rate, int channels, int frames, std::vector<float> amplitude, int serial) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  EXPECT_EQ(vorbis_encode_init_vbr(&vi, channels, rate, 0.4f), 0);
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block vb;
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, serial);

  Bytes out;
  auto put = [&](const ogg_page& p) {
    out.insert(out.end(), p.header, p.header + p.header_len);
    out.insert(out.end(), p.body, p.body + p.body_len);
  };
  ogg_packet head, comm, code;
  // The three header packets must come before any audio; flushing puts them on pages of their own.
  vorbis_analysis_headerout(&vd, &vc, &head, &comm, &code);
  ogg_stream_packetin(&os, &head);
  ogg_stream_packetin(&os, &comm);
  ogg_stream_packetin(&os, &code);
  ogg_page page;
  while (ogg_stream_flush(&os, &page)) put(page);

  // Blocks of samples, then a block of none, which marks the end.
  const int chunk = 1024;
  // n = min(1024, frames - done): for 2500 frames the writes are 1024, 1024, 452, then 0. The
  // zero-length write tells the encoder the stream has ended so it emits its last blocks, and the
  // loop breaks only after draining them.
  for (int done = 0;;) {
    const int n = std::min(chunk, frames - done);
    if (n > 0) {
      float** buf = vorbis_analysis_buffer(&vd, n);
      for (int c = 0; c < channels; ++c)
        for (int i = 0; i < n; ++i)
          buf[c][i] = amplitude[c] * std::sin(2 * M_PI * (440.0 + 220.0 * c) * (done + i) / rate);
    }
    vorbis_analysis_wrote(&vd, n);
    // Every block and packet ready after each write is drained to pages before more samples go in.
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &page)) put(page);
      }
    }
    if (n == 0) break;
    done += n;
  }
  while (ogg_stream_flush(&os, &page)) put(page);
  // The libogg and libvorbis states are cleared in the reverse order of their setup.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}
