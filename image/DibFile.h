#pragma once
#include <cstddef>
#include <cstdio>
#include <string>

namespace kelvora {

// The file interface the BMP codec writes to.
class DibFile {
 public:
  virtual ~DibFile() = default;
  virtual bool Close() = 0;
  virtual std::size_t Read(void* buffer, std::size_t size, std::size_t count) = 0;
  virtual std::size_t Write(const void* buffer, std::size_t size, std::size_t count) = 0;
  virtual bool Seek(long offset, int origin) = 0;
  virtual long Tell() = 0;
  virtual long Size() = 0;
  virtual bool Flush() = 0;
  virtual bool Eof() = 0;
  virtual long Error() = 0;
  virtual bool PutByte(unsigned char byte) { return Write(&byte, 1, 1) == 1; }
  virtual long GetByte() = 0;
};

// DibFile on a buffered C stream; closes the stream only when it opened it itself.
class DibIOFile : public DibFile {
 public:
  DibIOFile() = default;
  explicit DibIOFile(std::FILE* stream) : stream_(stream), owned_(false) {}
  ~DibIOFile() override;
  DibIOFile(const DibIOFile&) = delete;
  DibIOFile& operator=(const DibIOFile&) = delete;

  bool Open(const char* path, const char* mode);
  bool Close() override;
  std::size_t Read(void* buffer, std::size_t size, std::size_t count) override;
  std::size_t Write(const void* buffer, std::size_t size, std::size_t count) override;
  bool Seek(long offset, int origin) override;
  long Tell() override;
  long Size() override;
  bool Flush() override;
  bool Eof() override;
  long Error() override;
  bool PutByte(unsigned char byte) override;
  long GetByte() override;

 private:
  std::FILE* stream_ = nullptr;
  bool owned_ = false;
};

// A file saved whole is written to a temporary file beside its target first. ReplaceWithFile
// puts the finished temporary file in the target's place in one step (an existing target is
// replaced, never left half written); RemoveFile drops a temporary file after a failed save.
// Paths are UTF-8. DibFilePosix.cpp and DibFileWin32.cpp hold these and DibIOFile::Open.
bool ReplaceWithFile(const std::string& temp, const std::string& target);
void RemoveFile(const std::string& path);

}  // namespace kelvora
