#include "platform/sound/LinuxSystem.h"

#include <canberra.h>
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
}  // namespace

struct LinuxSystem::Sound {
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
    ca_context* raw = nullptr;
    if (ca_context_create(&raw) != CA_SUCCESS || !raw) {
      soundFailed_ = true;
      return;
    }
    auto sound = std::make_unique<Sound>();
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
