#pragma once
// A connection to an X display owned by a test, closed when it goes.
#include <X11/Xlib.h>

#include <memory>
#include <string>

namespace kelvora::testing {

struct DisplayCloser {
  void operator()(Display* d) const {
    if (d) XCloseDisplay(d);
  }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// Opens name (":N"); empty when the display does not answer.
inline DisplayPtr OpenDisplay(const std::string& name) {
  return DisplayPtr(XOpenDisplay(name.c_str()));
}

}  // namespace kelvora::testing
