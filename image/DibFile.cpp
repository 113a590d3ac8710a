/*
 * Forwards block, byte and position calls to a C stream, answering with a fixed value when no
 * stream is held. Whether Close also ends the stream depends on owned_, which is false for a
 * stream handed to the constructor.
 */
#include "image/DibFile.h"

#include <cstdio>

namespace kelvora {

DibIOFile::~DibIOFile() {
  Close();
}

bool DibIOFile::Close() {
  bool ok = true;
  // fclose writes out what is still buffered, so a failed write may show only here. A borrowed
  // stream is let go without being flushed.
  if (stream_ && owned_) ok = std::fclose(stream_) == 0;
  stream_ = nullptr;
  owned_ = false;
  return ok;
}

std::size_t DibIOFile::Read(void* buffer, std::size_t size, std::size_t count) {
  return stream_ ? std::fread(buffer, size, count, stream_) : 0;
}

std::size_t DibIOFile::Write(const void* buffer, std::size_t size, std::size_t count) {
  return stream_ ? std::fwrite(buffer, size, count, stream_) : 0;
}

bool DibIOFile::Seek(long offset, int origin) {
  return stream_ && std::fseek(stream_, offset, origin) == 0;
}

long DibIOFile::Tell() {
  return stream_ ? std::ftell(stream_) : 0;
}

long DibIOFile::Size() {
  if (!stream_) return -1;
  // The size is found by seeking to the end and back, so the caller's position is kept.
  const long pos = std::ftell(stream_);
  if (pos < 0 || std::fseek(stream_, 0, SEEK_END) != 0) return -1;
  const long size = std::ftell(stream_);
  std::fseek(stream_, pos, SEEK_SET);
  return size;
}

bool DibIOFile::Flush() {
  return stream_ && std::fflush(stream_) == 0;
}

bool DibIOFile::Eof() {
  return !stream_ || std::feof(stream_) != 0;
}

long DibIOFile::Error() {
  return stream_ ? std::ferror(stream_) : -1;
}

bool DibIOFile::PutByte(unsigned char byte) {
  return stream_ && std::fputc(byte, stream_) != EOF;
}

long DibIOFile::GetByte() {
  if (!stream_) return -1;
  const int c = std::fgetc(stream_);
  return c == EOF ? -1 : c;
}

}  // namespace kelvora
