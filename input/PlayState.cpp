#include "input/PlayState.h"

namespace kelvora {

PlayFlags& ThePlayFlags() {
  static PlayFlags flags;
  return flags;
}

}  // namespace kelvora
