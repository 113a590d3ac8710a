#include "platform/sound/LinuxSystem.h"

#include <canberra.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include "platform/StdServices.h"

namespace kelvora {

namespace {
struct ContextDeleter {
  void operator()(ca_context* c) const { ca_context_destroy(c); }
};
struct PropListDeleter {
  void operator()(ca_proplist* p) const { ca_proplist_destroy(p); }
};
struct LibraryDeleter {
  void operator()(void* lib) const { dlclose(lib); }
};
using Library = std::unique_ptr<void, LibraryDeleter>;

void SilentAlsaError(const char*, int, const char*, int, const char*, ...) {}

// Without a sound card the ALSA library writes its failures to stderr; the program reports
// nothing about sound, so its messages go to a handler that drops them. The library is the
// one canberra's ALSA backend loads (one copy per process); when it is not installed there is
// nothing to quieten.
Library QuietenAlsa() {
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  Library lib(dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL));
  if (!lib) return lib;
  if (auto set = reinterpret_cast<SetHandler>(dlsym(lib.get(), "snd_lib_error_set_handler")))
    set(&SilentAlsaError);
  return lib;
}
}  // namespace

struct LinuxSystem::Sound {
  Library alsa;  // declared first: released after the context
  std::unique_ptr<ca_context, ContextDeleter> context;
};

LinuxSystem::LinuxSystem() = default;
LinuxSystem::~LinuxSystem() = default;

std::string LinuxSystem::ExecutableDir() {
  return ProcSystem().ExecutableDir();
}

void LinuxSystem::PlaySoundFile(const std::string& path) {
  if (path.empty() || soundFailed_) return;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  if (!sound_) {
    auto sound = std::make_unique<Sound>();
    sound->alsa = QuietenAlsa();
    ca_context* raw = nullptr;
    if (ca_context_create(&raw) != CA_SUCCESS || !raw) {
      soundFailed_ = true;
      return;
    }
    sound->context.reset(raw);
    ca_context_change_props(raw, CA_PROP_APPLICATION_NAME, "Kelvora", nullptr);
    if (ca_context_open(raw) != CA_SUCCESS) {
      soundFailed_ = true;  // no sound device: stay silent from now on
      return;
    }
    sound_ = std::move(sound);
  }
  ca_proplist* rawProps = nullptr;
  if (ca_proplist_create(&rawProps) != CA_SUCCESS || !rawProps) return;
  std::unique_ptr<ca_proplist, PropListDeleter> props(rawProps);
  ca_proplist_sets(rawProps, CA_PROP_MEDIA_FILENAME, path.c_str());
  ca_proplist_sets(rawProps, CA_PROP_CANBERRA_CACHE_CONTROL, "never");
  ca_context_play_full(sound_->context.get(), 0, rawProps, nullptr, nullptr);
}

}  // namespace kelvora
