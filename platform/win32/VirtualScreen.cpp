#include "platform/win32/VirtualScreen.h"

#include <windows.h>

namespace kelvora::win32 {

VirtualScreen CurrentVirtualScreen() {
  return VirtualScreen{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                       GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

}  // namespace kelvora::win32
