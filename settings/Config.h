#pragma once
// CConfig: the settings file "Orvanti.ini" in the executable's folder, read and written
// through the profile functions. Made on the stack for each load or save.
#include <string>

namespace kelvora {

inline constexpr const char* kSettingsFileName = "Orvanti.ini";

// ExecutableDir() followed by "Orvanti.ini".
std::string SettingsFilePath();

class CConfig {
 public:
  CConfig();
  virtual ~CConfig() = default;

  int GetInt(const std::string& section, const std::string& key, int def) const;
  std::string GetString(const std::string& section, const std::string& key,
                        const std::string& def) const;
  // Writes value as "%d". A failed write changes nothing; the result says whether it worked.
  bool WriteInt(const std::string& section, const std::string& key, int value) const;
  bool WriteString(const std::string& section, const std::string& key,
                   const std::string& text) const;

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace kelvora
