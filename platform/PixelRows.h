#pragma once
// Rows of 32-bit pixels with blue in the first byte (the usual layout of an X server's depth 24
// and of a 32-bit Windows DIB) packed into DibImage's 24-bit blue-green-red rows.
#include <cstdint>

namespace kelvora {

// Writes width pixels of row (4 bytes each, the fourth ignored) to out (3 bytes each); writes
// nothing past out + 3 * width.
void PackBgrxRow(const std::uint8_t* row, int width, std::uint8_t* out);

}  // namespace kelvora
