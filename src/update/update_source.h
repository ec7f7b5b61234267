// Where the update files come from: the UpdateServer of [Vendor] in veldmark.conf names either an
// HTTP(S) server or a release folder, as a file:// URL or as a plain absolute path.
#pragma once

#include <string>
#include <string_view>

namespace vmk::update {

// The URL of a file of the update source, e.g. base "http://updates.example/" and path
// "/kepdata/download.me". A slash that ends the base is not doubled. An http(s) base is joined as it
// is. A folder - "file:///srv/Veldmark Listen" or "/srv/Veldmark Listen" - becomes a file:// URL with
// blanks, non-ASCII bytes (UTF-8 names), '#', '?' and the other bytes a URL path may not hold
// percent-encoded; in a file:// base a '%' followed by two hex digits is taken as encoded already,
// while in a plain path every '%' is part of the name. An empty base gives "", which fails at once as
// "no server configured".
std::string UpdateSourceUrl(std::string_view base, std::string_view path);

}  // namespace vmk::update
