#pragma once
// Integrity levels of processes: Windows drops synthetic input, without an error, into a window
// whose process runs at a higher level than the sender's (User Interface Privilege Isolation).
// A program started as administrator runs at the high level, Kelvora normally at the medium one.
#include <windows.h>

namespace kelvora::win32 {

struct ProcessIntegrity {
  enum Kind {
    Read,     // level holds the mandatory label's relative id (SECURITY_MANDATORY_*_RID)
    Denied,   // the process or its token may not be read: another account's, such as an
              // elevation with an administrator's password gives, or the system's
    Unknown,  // gone, or the level cannot be told
  };
  Kind kind = Unknown;
  DWORD level = 0;
};

// The integrity level of a process, by its id.
ProcessIntegrity ReadProcessIntegrity(DWORD process);
// The integrity level of this process.
ProcessIntegrity OwnIntegrity();
// Whether input sent from a process of level `own` reaches a window of a process of level
// `other`. A level that cannot be told stops nothing; a process that may not be read is taken
// for a high one (its windows take the input of a process at the high level or above).
bool InputReaches(const ProcessIntegrity& own, const ProcessIntegrity& other);

}  // namespace kelvora::win32
