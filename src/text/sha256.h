// SHA-256 (FIPS 180-4) of a byte string as 64 lower-case hex digits: the hashes of the review log and
// the fingerprints of listed entries.
#pragma once

#include <string>
#include <string_view>

namespace vmk::text {

std::string Sha256Hex(std::string_view bytes);

}  // namespace vmk::text
