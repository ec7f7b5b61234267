#include "update/update_source.h"

#include "text/cp1252.h"

namespace vmk::update {
namespace {

constexpr std::string_view kFileScheme = "file:";

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Bytes a URL path holds as they are: RFC 3986's unreserved and sub-delims, ':', '@' and '/'.
bool StaysInPath(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("-._~!$&'()*+,;=:@/").find(c) != std::string_view::npos;
}

// The path with every byte a URL path may not hold percent-encoded. With keepEncoded a '%' and two hex
// digits are kept as an escape already made.
std::string EncodePath(std::string_view path, bool keepEncoded) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(path.size());
  for (std::size_t i = 0; i < path.size(); ++i) {
    const char c = path[i];
    const bool escape =
        c == '%' && keepEncoded && i + 2 < path.size() && IsHexDigit(path[i + 1]) && IsHexDigit(path[i + 2]);
    if (StaysInPath(c) || escape) {
      encoded += c;
    } else {
      const auto byte = static_cast<unsigned char>(c);
      encoded += '%';
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 0x0F];
    }
  }
  return encoded;
}

std::string_view WithoutTrailingSlashes(std::string_view text) {
  while (!text.empty() && text.back() == '/') text.remove_suffix(1);
  return text;
}

// The base and the path with exactly one slash between them.
std::string Join(std::string_view base, std::string_view path) {
  std::string joined(WithoutTrailingSlashes(base));
  if (!path.starts_with('/')) joined += '/';
  joined += path;
  return joined;
}

}  // namespace

std::string UpdateSourceUrl(std::string_view base, std::string_view path) {
  if (base.empty()) return "";
  if (base.starts_with('/')) return "file://" + EncodePath(Join(base, path), false);
  if (base.size() < kFileScheme.size() ||
      !text::EqualsIgnoringAsciiCase(base.substr(0, kFileScheme.size()), kFileScheme))
    return Join(base, path);

  // file:[//authority]/folder: the authority ("" or "localhost") stays as it is.
  std::string_view rest = base.substr(kFileScheme.size());
  std::string authority;
  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    const std::size_t slash = rest.find('/');
    authority = rest.substr(0, slash == std::string_view::npos ? rest.size() : slash);
    rest.remove_prefix(authority.size());
  }
  return "file://" + authority + EncodePath(Join(rest, path), true);
}

}  // namespace vmk::update
