#pragma once
// Hostile files where the user's own files belong ("Orvanti.ini", "rank.bmp"): a pipe, a
// sparse file of any size, a settings file torn mid-line or full of binary bytes, and rank
// pictures that are corrupt, truncated or huge. Each builder starts from bytes the test chooses
// (readable settings, a sound badge), so the test knows what can still be read.
#include <sys/types.h>

#include <string>

namespace kelvora::testing {

// A file's kind, size and (for a regular file under 8 MB) its bytes: what must be the same
// after the program has been at it. "<none>" when there is nothing at path.
std::string Fingerprint(const std::string& path);

// A named pipe at path (nobody ever writes it: a reader would wait for ever).
bool MakePipe(const std::string& path);
// A regular file of size bytes starting with head, the rest a hole (reads as zeros).
bool WriteSparse(const std::string& path, const std::string& head, off_t size);

// Settings text torn mid-line after the readable lines.
std::string TornIni(const std::string& readable);
// Binary bytes (a zero byte, a byte-order mark, control characters, a broken section line)
// before the readable lines and 64 KiB of them after.
std::string BinaryIni(const std::string& readable);
// The readable lines at the start of a 100 MB file.
bool WriteHundredMegabyteIni(const std::string& path, const std::string& readable);

// The bytes of a sound 61 x 15 badge picture as the program writes it (made through scratch).
std::string BadgeBmp(const std::string& scratch);
// The badge with its pixels' offset far past the end and the pixels overwritten.
std::string CorruptBadge(const std::string& badge);
// The first half of the badge.
std::string TruncatedBadge(const std::string& badge);
// A valid 4000 x 4000 picture of 48 MB (sparse) with the badge's header.
bool WriteHugeBadge(const std::string& path, const std::string& badge);

}  // namespace kelvora::testing
