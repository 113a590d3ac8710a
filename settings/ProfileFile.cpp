#include "settings/ProfileFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>

#include "settings/ProfileText.h"

namespace kelvora {

namespace {

// A file descriptor closed on scope exit.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { Close(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  bool Close() {
    if (fd_ < 0) return true;
    int rc = ::close(fd_);
    fd_ = -1;
    return rc == 0;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::string FolderOf(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a write really replaces: the target of a symbolic link, else the path itself.
std::optional<std::string> WriteTarget(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return std::nullopt;  // a dangling link: leave it alone
  std::string out(real);
  std::free(real);
  return out;
}

}  // namespace

FileRead ReadWholeFile(const std::string& path, std::string& out) {
  out.clear();
  // Non-blocking, so that a pipe or device in the file's place cannot hang the program; only a
  // regular file is read.
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) return errno == ENOENT ? FileRead::Missing : FileRead::Failed;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return FileRead::Failed;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      out.clear();
      return FileRead::Failed;
    }
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  return FileRead::Ok;
}

bool ReplaceFileAtomically(const std::string& path, const std::string& text) {
  std::optional<std::string> target = WriteTarget(path);
  if (!target) return false;
  mode_t mode = 0644;
  struct stat st {};
  if (::stat(target->c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode) || ::access(target->c_str(), W_OK) != 0) return false;
    mode = st.st_mode & 07777;
  } else if (errno != ENOENT) {
    return false;
  }
  const std::string folder = FolderOf(*target);
  std::string tmp = folder + "/." + NameOf(*target) + ".XXXXXX";
  Fd fd(::mkostemp(tmp.data(), O_CLOEXEC));
  if (fd.get() < 0) return false;
  bool ok = WriteAll(fd.get(), text) && ::fchmod(fd.get(), mode) == 0 && ::fsync(fd.get()) == 0;
  ok = fd.Close() && ok;
  if (!ok || ::rename(tmp.c_str(), target->c_str()) != 0) {
    ::unlink(tmp.c_str());
    return false;
  }
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
  return true;
}

int ProfileGetInt(const std::string& section, const std::string& key, int def,
                  const std::string& path) {
  std::string text;
  if (ReadWholeFile(path, text) != FileRead::Ok) return def;
  std::optional<std::string> value = ProfileLookup(text, section, key);
  return value ? ProfileParseInt(*value, def) : def;
}

std::string ProfileGetString(const std::string& section, const std::string& key,
                             const std::string& def, const std::string& path) {
  std::string text;
  if (ReadWholeFile(path, text) != FileRead::Ok) return def;
  return ProfileLookup(text, section, key).value_or(def);
}

bool ProfileWriteString(const std::string& section, const std::string& key,
                        const std::string& value, const std::string& path) {
  std::string text;
  if (ReadWholeFile(path, text) == FileRead::Failed) return false;
  std::string updated = ProfileSet(text, section, key, value);
  if (updated == text) return true;
  return ReplaceFileAtomically(path, updated);
}

}  // namespace kelvora
