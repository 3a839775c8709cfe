// One HTTP request as the server received it and the answer it gives, independent of the listener.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace devserver {

struct HttpExchange {
  std::string method;
  std::string target;
  std::vector<std::pair<std::string, std::string>> headers;  // as received, in order
  std::string body;

  // The first value of a header, by case-insensitive name.
  std::optional<std::string> Header(const std::string& name) const;
  // The target without its query.
  std::string Path() const { return target.substr(0, target.find('?')); }
};

// An open file and the part of it an answer sends; the descriptor is closed with the last owner.
class FileSlice {
 public:
  FileSlice(int fd, std::uint64_t offset, std::uint64_t length) : fd_(fd), offset_(offset), length_(length) {}
  ~FileSlice();
  FileSlice(const FileSlice&) = delete;
  FileSlice& operator=(const FileSlice&) = delete;

  int Fd() const { return fd_; }
  std::uint64_t Offset() const { return offset_; }
  std::uint64_t Length() const { return length_; }

 private:
  int fd_;
  std::uint64_t offset_;
  std::uint64_t length_;
};

struct HttpAnswer {
  int status = 200;
  std::string contentType = "application/json";
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // When set, the body is this part of a file, read while it is sent (`body` is then unused).
  std::shared_ptr<const FileSlice> file;
};

// Whether two header names are the same name (names are case-insensitive).
bool SameHeaderName(const std::string& a, const std::string& b);

}  // namespace devserver
