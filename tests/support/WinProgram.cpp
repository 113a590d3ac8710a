/*
 * Builds one command line from the program and its arguments, starts it inside a job object and
 * keeps the process handle for polling, waiting and the final cleanup. The constructor does not
 * report failure itself: process_ stays null, and Running() and Wait() then answer false and -1.
 * The job is closed last, after the program itself has been ended.
 */
#include "tests/support/WinProgram.h"

#include <windows.h>

#include "platform/WideText.h"

namespace kelvora::testing {

namespace {

// One argument as CommandLineToArgvW and the C runtime read it back.
std::wstring Quoted(const std::wstring& arg) {
  // An empty argument must be quoted, or it would vanish from the command line.
  if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
  std::wstring out = L"\"";
  std::size_t slashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++slashes;
    } else if (c == L'"') {
      out.append(2 * slashes + 1, L'\\');
      slashes = 0;
    } else {
      slashes = 0;
    }
    out += c;
  }
  out.append(slashes, L'\\');
  return out + L"\"";
}

}  // namespace

WinProgram::WinProgram(const std::string& exe, const std::vector<std::string>& args,
                       const std::string& workingDir) {
  std::wstring command = Quoted(WidenPath(exe));
  for (const std::string& a : args) command += L" " + Quoted(WidenPath(a));
  const std::wstring dir = WidenPath(workingDir);
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  job_ = CreateJobObjectW(nullptr, nullptr);
  if (job_) {
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    // Closing the last handle to the job kills every process still in it.
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job_, JobObjectExtendedLimitInformation, &limits, sizeof(limits));
  }
  // CreateProcessW may write to the command line, so it gets the string's own buffer. The program
  // starts suspended so that it joins the job before it can start children outside it.
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED,
                      nullptr, dir.empty() ? nullptr : dir.c_str(), &si, &pi))
    return;
  if (job_) AssignProcessToJobObject(job_, pi.hProcess);
  ResumeThread(pi.hThread);
  CloseHandle(pi.hThread);
  process_ = pi.hProcess;
  pid_ = pi.dwProcessId;
}

WinProgram::~WinProgram() {
  if (process_) {
    if (Running()) {
      TerminateProcess(process_, 1);
      // Termination is asynchronous, so this gives the process up to five seconds to be gone.
      WaitForSingleObject(process_, 5000);
    }
    CloseHandle(process_);
  }
  if (job_) CloseHandle(job_);  // ends whatever it started
}

bool WinProgram::Running() const {
  // A zero timeout only polls: WAIT_TIMEOUT means the process has not ended.
  return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

int WinProgram::Wait(std::chrono::milliseconds timeout) {
  if (!process_) return -1;
  if (WaitForSingleObject(process_, static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0)
    return -1;
  DWORD code = 0;
  GetExitCodeProcess(process_, &code);
  return static_cast<int>(code);
}

}  // namespace kelvora::testing
