#pragma once
#include <cstddef>

namespace kelvora {

// A bitmap file compiled into the executable, addressed by its numeric id.
struct ResourceBitmap {
  int id;
  const unsigned char* data;
  std::size_t size;
};

// The embedded bitmap with this id, or nullptr when the build has none.
const ResourceBitmap* FindResourceBitmap(int id);

}  // namespace kelvora
