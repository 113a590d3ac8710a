#include "platform/wayland/wlr/WlObject.h"

#include <fcntl.h>
#include <sys/mman.h>

namespace kelvora::wlr {

UniqueFd MakeSharedFile(const char* name, std::size_t size) {
  UniqueFd fd(::memfd_create(name, MFD_CLOEXEC | MFD_ALLOW_SEALING));
  if (!fd.Valid()) return fd;
  if (::ftruncate(fd.Get(), static_cast<off_t>(size)) != 0) return UniqueFd();
  return fd;
}

}  // namespace kelvora::wlr
