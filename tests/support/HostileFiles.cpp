#include "tests/support/HostileFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

#include "image/DibImage.h"
#include "screen/Capture.h"
#include "tests/support/TempDir.h"

namespace kelvora::testing {

namespace {

void PutLe32(std::string& bytes, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
}

}  // namespace

std::string Fingerprint(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return "<none>";
  std::string kind = S_ISREG(st.st_mode)    ? "file"
                     : S_ISDIR(st.st_mode)  ? "folder"
                     : S_ISFIFO(st.st_mode) ? "pipe"
                                            : "other";
  kind += " " + std::to_string(st.st_size);
  if (S_ISREG(st.st_mode) && st.st_size < (8 << 20)) kind += " " + Slurp(path);
  return kind;
}

bool MakePipe(const std::string& path) {
  return ::mkfifo(path.c_str(), 0644) == 0;
}

bool WriteSparse(const std::string& path, const std::string& head, off_t size) {
  WriteText(path, head);
  return ::truncate(path.c_str(), size) == 0;
}

std::string TornIni(const std::string& readable) {
  return readable + "[GENERAL]\nAlwaysHi";
}

std::string BinaryIni(const std::string& readable) {
  const char head[] = "\x00\xff\xfe[Settings\x01\n\x7f\x80=\r\r\n";
  std::string bytes(head, sizeof head - 1);
  bytes += readable;
  for (int i = 0; i < 65536; ++i) bytes.push_back(static_cast<char>((i * 131 + 7) & 0xff));
  return bytes;
}

bool WriteHundredMegabyteIni(const std::string& path, const std::string& readable) {
  return WriteSparse(path, readable, 100 << 20);
}

std::string BadgeBmp(const std::string& scratch) {
  const DibImagePtr badge = MakePicture(61, 15);
  for (int y = 0; y < badge->Height(); ++y)
    for (int x = 0; x < 3 * badge->Width(); ++x)
      badge->PixelRow(y)[x] = static_cast<std::uint8_t>(x * 7 + y);
  if (!SaveBitmapFile(badge.get(), scratch)) return {};
  return Slurp(scratch);
}

std::string CorruptBadge(const std::string& badge) {
  std::string bytes = badge;
  if (bytes.size() < 54) return bytes;
  PutLe32(bytes, 10, 0x7ffffff0u);  // pixels far past the end
  for (std::size_t i = 54; i < bytes.size(); i += 3) bytes[i] = '\xa5';
  return bytes;
}

std::string TruncatedBadge(const std::string& badge) {
  return badge.substr(0, badge.size() / 2);
}

bool WriteHugeBadge(const std::string& path, const std::string& badge) {
  if (badge.size() < 54) return false;
  std::string head = badge.substr(0, 54);
  PutLe32(head, 18, 4000);
  PutLe32(head, 22, 4000);
  PutLe32(head, 34, 4000u * 4000u * 3u);
  PutLe32(head, 2, 54u + 4000u * 4000u * 3u);
  return WriteSparse(path, head, 54 + 4000 * 4000 * 3);
}

}  // namespace kelvora::testing
