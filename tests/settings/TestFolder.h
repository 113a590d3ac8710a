#pragma once
// The settings tests' names for the harness's temporary folder and file helpers, and its system
// service that reports the folder as the executable's and records the sounds it is asked to play.
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "tests/support/FolderSystem.h"
#include "tests/support/TempDir.h"

namespace kelvora::settings_test {

// A temporary folder standing for the executable's folder; Path() ends in '/'.
using TempFolder = testing::TempDir;
using testing::AsOrdinaryUser;
using testing::Slurp;
using testing::WriteText;

using RecordingSystem = testing::FolderSystem;

}  // namespace kelvora::settings_test
