#pragma once
// Turns rows of an XImage (any TrueColor layout of 8 to 32 bits per pixel) into 24-bit
// blue-green-red rows.
#include <X11/Xlib.h>

#include <cstdint>

namespace kelvora::x11 {

// Copies width pixels of image row y, starting at column 0, into out (3 bytes a pixel).
void ConvertRow(const XImage& image, int y, int width, std::uint8_t* out);

}  // namespace kelvora::x11
