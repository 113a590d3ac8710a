#pragma once
// CConfig: the settings file "Orvanti.ini", read and written through the profile functions.
// Made on the stack for each load or save. The file lives beside the executable, or in the
// user's config folder when the executable's folder may not be written (platform/UserFiles.h).
#include <string>

namespace kelvora {

inline constexpr const char* kSettingsFileName = "Orvanti.ini";

// The settings file to read: UserFileToRead("Orvanti.ini").
std::string SettingsFilePath();

class CConfig {
 public:
  CConfig();
  virtual ~CConfig() = default;

  int GetInt(const std::string& section, const std::string& key, int def) const;
  std::string GetString(const std::string& section, const std::string& key,
                        const std::string& def) const;
  // Writes value as "%d". A failed write changes nothing; the result says whether it worked.
  // Each write goes to UserFileToWrite("Orvanti.ini"), which makes the config folder when the
  // file moves there.
  bool WriteInt(const std::string& section, const std::string& key, int value) const;
  bool WriteString(const std::string& section, const std::string& key,
                   const std::string& text) const;

  // The file reads come from.
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace kelvora
