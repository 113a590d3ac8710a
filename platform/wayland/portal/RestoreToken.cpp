#include "platform/wayland/portal/RestoreToken.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "platform/UserFiles.h"

namespace kelvora::portal {

namespace {

constexpr const char* kFileName = "portal-grant";
// A token is a short printable word (a UUID on today's portals).
constexpr std::size_t kMaxToken = 512;

bool Printable(const std::string& text) {
  for (const char c : text)
    if (c < 0x21 || c > 0x7e) return false;
  return true;
}

bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::string RestoreTokenStore::DefaultPath() {
  return UserFileToWrite(kFileName);
}

std::string RestoreTokenStore::Load() const {
  std::FILE* file = OpenUserFile(path_, "rb");
  if (!file) return {};
  char buffer[kMaxToken + 2];
  const std::size_t n = std::fread(buffer, 1, sizeof(buffer), file);
  std::fclose(file);
  std::string token(buffer, n);
  while (!token.empty() && (token.back() == '\n' || token.back() == '\r')) token.pop_back();
  if (token.empty() || token.size() > kMaxToken || !Printable(token)) return {};
  return token;
}

bool RestoreTokenStore::Save(const std::string& token) const {
  if (token.empty() || token.size() > kMaxToken || !Printable(token)) return false;
  const std::string temporary = path_ + ".new";
  unlink(temporary.c_str());
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool written = WriteAll(fd, token + "\n") && fsync(fd) == 0;
  if (close(fd) != 0 || !written || rename(temporary.c_str(), path_.c_str()) != 0) {
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

void RestoreTokenStore::Forget() const {
  DeleteUserFile(path_);
}

GrantRequest GrantKeeper::Request() const {
  GrantRequest request;
  if (version_ < kFirstPersistingVersion) return request;
  request.persist = true;
  request.restoreToken = store_.Load();
  return request;
}

void GrantKeeper::Started(const std::string& newToken) const {
  if (version_ < kFirstPersistingVersion) return;
  if (newToken.empty() || !store_.Save(newToken)) store_.Forget();
}

void GrantKeeper::Refused() const {
  if (version_ < kFirstPersistingVersion) return;
  store_.Forget();
}

}  // namespace kelvora::portal
