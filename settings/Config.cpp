/*
 * Reads and writes the settings file through the profile functions: the path for reading is fixed
 * when the object is made, while each write asks anew where the file may be written.
 */
#include "settings/Config.h"

#include "platform/UserFiles.h"
#include "settings/ProfileFile.h"

namespace kelvora {

std::string SettingsFilePath() {
  return UserFileToRead(kSettingsFileName);
}

CConfig::CConfig() : path_(SettingsFilePath()) {}

int CConfig::GetInt(const std::string& section, const std::string& key, int def) const {
  // def comes back through ProfileGetInt, so callers choose the fallback for each key.
  return ProfileGetInt(section, key, def, path_);
}

std::string CConfig::GetString(const std::string& section, const std::string& key,
                               const std::string& def) const {
  return ProfileGetString(section, key, def, path_);
}

bool CConfig::WriteInt(const std::string& section, const std::string& key, int value) const {
  // Numbers are stored as decimal text, so both kinds of write share one path.
  return WriteString(section, key, std::to_string(value));
}

bool CConfig::WriteString(const std::string& section, const std::string& key,
                          const std::string& text) const {
  return ProfileWriteString(section, key, text, UserFileToWrite(kSettingsFileName));
}

}  // namespace kelvora
