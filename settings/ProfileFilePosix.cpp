// The settings file's reads and atomic replacement on a POSIX system.
#include "settings/ProfileFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "settings/ProfileFileParts.h"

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

// Random bits for a name; the clock, the process and the attempt when the kernel has none.
std::uint64_t RandomBits(int attempt) {
  std::uint64_t bits = 0;
  if (::getrandom(&bits, sizeof bits, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof bits))
    return bits;
  return ClockNameBits(static_cast<std::uint64_t>(::getpid()), attempt);
}

// Creates a new temporary file beside path, with mode (less the umask), and locks it; the
// name goes to name. -1 (errno set) when the folder takes no new file.
int CreateTemporaryFile(const std::string& path, mode_t mode, std::string& name) {
  const std::string base = FolderOf(path) + "/" + TemporaryPrefix(NameOf(path));
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = TemporaryName(base, RandomBits(attempt));
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) {
      ::flock(fd, LOCK_EX);
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

// Writes text over the file itself and syncs it: for a file the user may write in a folder
// that takes no temporary file. Not atomic, but the only way such a file can change.
bool UpdateInPlace(const std::string& path, const std::string& text) {
  Fd fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) return false;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  bool ok = WriteAll(fd.get(), text) &&
            ::ftruncate(fd.get(), static_cast<off_t>(text.size())) == 0 && ::fsync(fd.get()) == 0;
  return fd.Close() && ok;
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
  const auto read = [&fd](char* into, std::size_t count) -> std::ptrdiff_t {
    for (;;) {
      const ssize_t n = ::read(fd.get(), into, count);
      if (n >= 0 || errno != EINTR) return n;
    }
  };
  return ReadOpenProfileFile(static_cast<std::uint64_t>(st.st_size), read, out);
}

bool ReplaceFileAtomically(const std::string& path, const std::string& text) {
  std::optional<std::string> target = WriteTarget(path);
  if (!target) return false;
  std::optional<mode_t> mode;  // nullopt: a new file, made with 0666 less the umask
  struct stat st {};
  if (::stat(target->c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode) || ::access(target->c_str(), W_OK) != 0) return false;
    mode = st.st_mode & 07777;
  } else if (errno != ENOENT) {
    return false;
  }
  const std::string folder = FolderOf(*target);
  std::string tmp;
  Fd fd(CreateTemporaryFile(*target, mode ? 0600 : 0666, tmp));
  if (fd.get() < 0) {
    // A folder that takes no new file: a file the user may write is updated in place.
    if ((errno == EACCES || errno == EPERM) && mode) return UpdateInPlace(*target, text);
    return false;
  }
  bool ok = WriteAll(fd.get(), text) && (!mode || ::fchmod(fd.get(), *mode) == 0) &&
            ::fsync(fd.get()) == 0;
  // The rename happens while the temporary file is still locked, so that no other save can
  // take it for a stale one.
  ok = ok && ::rename(tmp.c_str(), target->c_str()) == 0;
  if (!ok) ::unlink(tmp.c_str());
  ok = fd.Close() && ok;
  if (!ok) return false;
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
  return true;
}

void RemoveStaleTemporaryFiles(const std::string& path) {
  // The temporary files lie beside the file a write really replaces.
  const std::optional<std::string> target = WriteTarget(path);
  if (!target) return;
  const std::string folder = FolderOf(*target);
  const std::string prefix = TemporaryPrefix(NameOf(*target));
  DIR* raw = ::opendir(folder.c_str());
  if (!raw) return;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(raw, ::closedir);
  std::vector<std::string> stale;
  while (const dirent* e = ::readdir(dir.get())) {
    const std::string name = e->d_name;
    if (!IsTemporaryName(name, prefix)) continue;
    const std::string file = folder + "/" + name;
    // A save in progress holds a lock on its temporary file; one left by a crash holds none.
    Fd fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) stale.push_back(file);
  }
  for (const std::string& file : stale) ::unlink(file.c_str());
}

}  // namespace kelvora
