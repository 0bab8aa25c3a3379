#pragma once

class BasicIO;
class Pixmap;

// Largest width or height accepted: no texture can be larger, and it keeps
// a hostile header from asking for gigabytes.
constexpr int kMaxPngSide = 16384;

// Decodes a PNG read from the stream's position into pixmap: 16-bit
// channels are cut to 8; 1-bit pictures stay packed (format 0); 2- and
// 4-bit gray levels are widened to 8 bits and palette indices unpacked to
// one byte (format 1); other pictures get one byte per channel (formats 1
// to 4 by channel count). Palettes are copied, not applied. False, with
// the pixmap empty and nothing left allocated, for a corrupt, truncated or
// unsupported file.
bool decodePng(Pixmap& pixmap, BasicIO& stream);
