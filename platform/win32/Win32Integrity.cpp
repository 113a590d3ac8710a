#include "platform/win32/Win32Integrity.h"

#include <vector>

#include "platform/win32/Win32Handle.h"

namespace kelvora::win32 {

namespace {

ProcessIntegrity FromError(DWORD error) {
  return {error == ERROR_ACCESS_DENIED ? ProcessIntegrity::Denied : ProcessIntegrity::Unknown, 0};
}

ProcessIntegrity ReadTokenIntegrity(HANDLE process) {
  HANDLE raw = nullptr;
  if (!OpenProcessToken(process, TOKEN_QUERY, &raw)) return FromError(GetLastError());
  const KernelHandle token(raw);
  DWORD size = 0;
  GetTokenInformation(token.get(), TokenIntegrityLevel, nullptr, 0, &size);
  if (size < sizeof(TOKEN_MANDATORY_LABEL)) return {};
  std::vector<unsigned char> buffer(size);
  if (!GetTokenInformation(token.get(), TokenIntegrityLevel, buffer.data(), size, &size)) return {};
  const auto* label = reinterpret_cast<const TOKEN_MANDATORY_LABEL*>(buffer.data());
  const PSID sid = label->Label.Sid;
  if (!sid || !IsValidSid(sid)) return {};
  const UCHAR count = *GetSidSubAuthorityCount(sid);
  if (count == 0) return {};
  return {ProcessIntegrity::Read, *GetSidSubAuthority(sid, count - 1u)};
}

}  // namespace

ProcessIntegrity ReadProcessIntegrity(DWORD process) {
  if (process == 0) return {};
  // The limited query is granted for processes of a higher level too; their token, read with
  // it, is for every process of the same account.
  const KernelHandle handle(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process));
  if (!handle) return FromError(GetLastError());
  return ReadTokenIntegrity(handle.get());
}

ProcessIntegrity OwnIntegrity() {
  return ReadTokenIntegrity(GetCurrentProcess());
}

bool InputReaches(const ProcessIntegrity& own, const ProcessIntegrity& other) {
  if (own.kind != ProcessIntegrity::Read) return true;
  switch (other.kind) {
    case ProcessIntegrity::Read:
      return other.level <= own.level;
    case ProcessIntegrity::Denied:
      return own.level >= SECURITY_MANDATORY_HIGH_RID;
    case ProcessIntegrity::Unknown:
      break;
  }
  return true;
}

}  // namespace kelvora::win32
