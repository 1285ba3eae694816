// SPDX-License-Identifier: MIT
#pragma once
// Mended checksums for the fuzz targets. Almost every mutation of a picture
// or a sound file breaks a chunk's or a page's checksum, and the reader then
// refuses it at once; the targets also feed a copy with the checksums made
// right again, so that mutations reach the decoding behind them.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace fuzz {

// PNG's CRC-32 of a chunk's type and data.
inline uint32_t png_crc(const uint8_t* p, size_t n) {
  uint32_t c = 0xffffffffu;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1)));
  }
  return c ^ 0xffffffffu;
}

inline uint32_t big_endian(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// Every whole chunk after the signature gets its right CRC. True when
// anything changed.
inline bool mend_png_crcs(std::vector<uint8_t>& f) {
  bool changed = false;
  size_t at = 8;
  while (f.size() >= 12 && at <= f.size() - 12) {
    const uint32_t length = big_endian(&f[at]);
    if (length > f.size() - at - 12) break;
    const uint32_t crc = png_crc(&f[at + 4], 4 + size_t{length});
    uint8_t* stored = &f[at + 8 + length];
    const uint8_t want[4] = {uint8_t(crc >> 24), uint8_t(crc >> 16), uint8_t(crc >> 8),
                             uint8_t(crc)};
    changed |= std::memcmp(stored, want, 4) != 0;
    std::memcpy(stored, want, 4);
    at += 12 + size_t{length};
  }
  return changed;
}

// Ogg's page checksum: CRC-32, polynomial 0x04c11db7, not reflected, over
// the page with its checksum field zero.
inline uint32_t ogg_crc(const uint8_t* p, size_t n) {
  uint32_t c = 0;
  for (size_t i = 0; i < n; ++i) {
    c ^= uint32_t{p[i]} << 24;
    for (int k = 0; k < 8; ++k) c = (c << 1) ^ (0x04c11db7u & (0u - (c >> 31)));
  }
  return c;
}

// Every whole page, one after the other from the start, gets its right
// checksum. True when anything changed.
inline bool mend_ogg_crcs(std::vector<uint8_t>& f) {
  bool changed = false;
  size_t at = 0;
  while (f.size() >= 27 && at <= f.size() - 27 && std::memcmp(&f[at], "OggS", 4) == 0) {
    const size_t segments = f[at + 26];
    if (27 + segments > f.size() - at) break;
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) body += f[at + 27 + i];
    const size_t page = 27 + segments + body;
    if (page > f.size() - at) break;
    uint8_t stored[4];
    std::memcpy(stored, &f[at + 22], 4);
    std::memset(&f[at + 22], 0, 4);
    const uint32_t crc = ogg_crc(&f[at], page);
    const uint8_t want[4] = {uint8_t(crc), uint8_t(crc >> 8), uint8_t(crc >> 16),
                             uint8_t(crc >> 24)};
    changed |= std::memcmp(stored, want, 4) != 0;
    std::memcpy(&f[at + 22], want, 4);
    at += page;
  }
  return changed;
}

}  // namespace fuzz
