/*
 * Serves files of one content folder over GET and HEAD, whole or as a single byte range. Serve
 * takes the request path through decoding, a check of its segments and link resolution, and opens
 * the file only when the resolved path still lies under the root that the constructor fixed. The
 * opened descriptor then supplies the size, ParseRange turns the Range header into offsets within
 * that size, and the answer carries a slice of the file instead of its bytes. Refusals carry a
 * small JSON body with the status repeated as its code.
 */
#include "devserver/content_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <limits>
#include <stdexcept>
#include <vector>

namespace devserver {

namespace {

namespace fs = std::filesystem;

// The message goes into the JSON unescaped, so it must hold no quotes, backslashes or control
// characters; the callers pass fixed texts.
HttpAnswer Refused(int status, const std::string& message) {
  HttpAnswer answer;
  answer.status = status;
  answer.body = R"({"message":")" + message + R"(","code":)" + std::to_string(status) + "}";
  return answer;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The URL path decoded; none for a broken escape.
std::optional<std::string> PercentDecoded(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Both digits must be present: in "a%4" the escape starts at 1 and 1 + 2 reaches the size 3,
    // so it is broken.
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = HexDigit(text[i + 1]);
    const int low = HexDigit(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    // "%2F" gives 2 * 16 + 15 = 47, a "/". The result is not decoded again, so "%252F" ends as the
    // text "%2F".
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

// A relative path of plain segments: no empty, "." or ".." segment, no leading "/", no backslash or NUL.
bool PlainRelativePath(const std::string& path) {
  if (path.empty() || path.find('\\') != std::string::npos || path.find('\0') != std::string::npos) return false;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = path.find('/', start);
    const std::string segment = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // A trailing "/" or a doubled one leaves an empty segment, so "a/" and "a//b" are refused too.
    if (segment.empty() || segment == "." || segment == "..") return false;
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

std::string ContentType(const fs::path& file) {
  const std::string ext = file.extension().string();
  if (ext == ".json") return "application/json";
  if (ext == ".txt" || ext == ".lua") return "text/plain; charset=utf-8";
  if (ext == ".png") return "image/png";
  if (ext == ".ogg") return "audio/ogg";
  if (ext == ".mp4") return "video/mp4";
  if (ext == ".webm") return "video/webm";
  return "application/octet-stream";
}

// Digits to a number, saturating at the largest value; none when the text is not all digits.
std::optional<std::uint64_t> Digits(const std::string& text) {
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // The test is made before multiplying, so the product cannot wrap. Once at the largest value
    // it stays there for the remaining digits, and a huge number in a range simply counts as past
    // the end.
    value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
  }
  return value;
}

}  // namespace

// Has three outcomes: a header that is absent or malformed means the whole file, a well-formed
// range that misses the file is unsatisfiable, and the rest become inclusive offsets clipped to
// the size. For 1000 bytes, "bytes=-200" gives 800 to 999, "bytes=990-2000" gives 990 to 999, and
// "bytes=1000-" is unsatisfiable.
RangeRequest ParseRange(const std::optional<std::string>& header, std::uint64_t size) {
  RangeRequest whole;
  if (!header) return whole;
  std::string spec = *header;
  while (!spec.empty() && (spec.back() == ' ' || spec.back() == '\t')) spec.pop_back();
  const std::string unit = "bytes=";
  if (spec.rfind(unit, 0) != 0) return whole;
  spec = spec.substr(unit.size());
  // Several ranges are not offered: the whole file answers them, as a server may.
  if (spec.find(',') != std::string::npos) return whole;
  const auto dash = spec.find('-');
  if (dash == std::string::npos) return whole;
  const std::string firstText = spec.substr(0, dash);
  const std::string lastText = spec.substr(dash + 1);
  RangeRequest request;
  request.kind = RangeRequest::Kind::Range;
  if (firstText.empty()) {
    // "-n": the last n bytes.
    const auto suffix = Digits(lastText);
    if (!suffix) return whole;
    if (*suffix == 0 || size == 0) return {RangeRequest::Kind::Unsatisfiable, {}};
    request.range = {*suffix >= size ? 0 : size - *suffix, size - 1};
    return request;
  }
  const auto first = Digits(firstText);
  if (!first) return whole;
  // An empty file has no last byte, and size - 1 would wrap to the largest value; the 0 is never
  // used, since any first offset then fails the size test below.
  std::optional<std::uint64_t> last = size == 0 ? 0 : size - 1;
  if (!lastText.empty()) {
    last = Digits(lastText);
    // Comes before the size test, so a reversed range such as "bytes=5-3" counts as malformed and
    // gets the whole file, even if it starts past the end.
    if (!last || *last < *first) return whole;
  }
  if (*first >= size) return {RangeRequest::Kind::Unsatisfiable, {}};
  request.range = {*first, std::min(*last, size - 1)};
  return request;
}

ContentFiles::ContentFiles(const std::string& root) {
  std::error_code ec;
  // Serve compares resolved paths with this text, so the root must be resolved the same way, with
  // its links followed.
  const fs::path canonical = fs::canonical(root, ec);
  if (ec || !fs::is_directory(canonical, ec)) throw std::runtime_error("--content " + root + " is not a folder");
  root_ = canonical.string();
}

HttpAnswer ContentFiles::Serve(const HttpExchange& request, const std::string& relative) const {
  if (request.method != "GET" && request.method != "HEAD") {
    HttpAnswer answer = Refused(405, "content is read with GET or HEAD");
    answer.headers.emplace_back("Allow", "GET, HEAD");
    return answer;
  }
  const auto decoded = PercentDecoded(relative);
  if (!decoded || !PlainRelativePath(*decoded)) return Refused(400, "not a path inside the content");
  // The resolved path, links followed, must still lie inside the content folder.
  std::error_code ec;
  const fs::path file = fs::canonical(fs::path(root_) / *decoded, ec);
  const std::string resolved = file.string();
  // The character after the root must be "/": with the root "/srv/content", the path
  // "/srv/content2/a" shares the prefix but is a neighbour. The length test comes first so that
  // this character exists.
  if (ec || resolved.size() <= root_.size() || resolved.compare(0, root_.size(), root_) != 0 ||
      resolved[root_.size()] != '/') {
    return Refused(404, "no such content");
  }
  // The path is already resolved, so O_NOFOLLOW fails only if its last part has become a link
  // since then.
  const int fd = ::open(resolved.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return Refused(404, "no such content");
  struct stat info {};
  // The type and size are read from the open descriptor, not the path, so they describe the very
  // file that will be sent.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return Refused(404, "no such content");
  }
  const auto size = static_cast<std::uint64_t>(info.st_size);
  const RangeRequest range = ParseRange(request.Header("Range"), size);
  HttpAnswer answer;
  answer.contentType = ContentType(file);
  answer.headers.emplace_back("Accept-Ranges", "bytes");
  if (range.kind == RangeRequest::Kind::Unsatisfiable) {
    ::close(fd);
    answer.status = 416;
    answer.contentType = "application/json";
    answer.headers.emplace_back("Content-Range", "bytes */" + std::to_string(size));
    answer.body = R"({"message":"the range lies outside the file","code":416})";
    return answer;
  }
  std::uint64_t offset = 0;
  std::uint64_t length = size;
  if (range.kind == RangeRequest::Kind::Range) {
    answer.status = 206;
    offset = range.range.first;
    // Both ends are inclusive, hence the + 1: 800 to 999 is 200 bytes.
    length = range.range.last - range.range.first + 1;
    answer.headers.emplace_back("Content-Range", "bytes " + std::to_string(range.range.first) + "-" +
                                                     std::to_string(range.range.last) + "/" + std::to_string(size));
  }
  // The slice takes over the descriptor here; the earlier returns after the open close it
  // themselves, and a new one must do the same.
  answer.file = std::make_shared<FileSlice>(fd, offset, length);
  return answer;
}

}  // namespace devserver
