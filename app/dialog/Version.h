#pragma once

namespace kelvora {

inline constexpr const char* kProgramVersion = "3.2";
// The main window's caption.
inline constexpr const char* kMainWindowTitle = "Kelvora 3.2 - Zentro version";

}  // namespace kelvora
