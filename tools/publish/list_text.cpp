// The texts of the official list files as the database holds them: Windows-1252 folded from UTF-8 by the
// text module (romanised where the code page lacks a letter, so a Latin search finds it), and the dates.
#include "publish/list_text.h"

#include <cctype>
#include <iterator>
#include <string>
#include <string_view>

#include "publish/list_reader.h"
#include "text/cp1252.h"
#include "text/latin_fold.h"

namespace vmk::publish {
namespace {

// "01" to "12" for an English month abbreviation in any letter case ("Feb", "FEB"), "" otherwise.
std::string MonthNumber(std::string_view name) {
  constexpr std::string_view kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                          "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  const std::string upper = text::ToUpper1252(name);
  for (std::size_t i = 0; i < std::size(kMonths); ++i) {
    if (upper == kMonths[i]) return (i < 9 ? "0" : "") + std::to_string(i + 1);
  }
  return "";
}

}  // namespace

bool IsWellFormedUtf8(std::string_view text) {
  return text::IsWellFormedUtf8(text);
}

std::string ToListText(std::string_view utf8) {
  return text::FoldUtf8ToCp1252(utf8);
}

std::string FileContentToListText(std::string_view bytes) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark)
    return ToListText(bytes.substr(kByteOrderMark.size()));
  if (IsWellFormedUtf8(bytes)) return ToListText(bytes);
  return std::string(bytes);
}

std::string ListDate(std::string_view text) {
  auto digits = [&text](std::size_t from, std::size_t count) {
    if (text.size() < from + count) return false;
    for (std::size_t k = from; k < from + count; ++k) {
      if (!std::isdigit(static_cast<unsigned char>(text[k]))) return false;
    }
    return true;
  };
  if (digits(0, 4) && text.size() >= 10 && text[4] == '-' && digits(5, 2) && text[7] == '-' && digits(8, 2)) {
    return std::string(text.substr(8, 2)) + "." + std::string(text.substr(5, 2)) + "." +
           std::string(text.substr(0, 4));
  }
  if (digits(0, 2) && text.size() >= 10 && text[2] == '/' && digits(3, 2) && text[5] == '/' && digits(6, 4)) {
    return std::string(text.substr(0, 2)) + "." + std::string(text.substr(3, 2)) + "." +
           std::string(text.substr(6, 4));
  }
  if (digits(0, 2) && text.size() >= 11 && text[2] == '-' && text[6] == '-' && digits(7, 4)) {
    if (const std::string month = MonthNumber(text.substr(3, 3)); !month.empty()) {
      return std::string(text.substr(0, 2)) + "." + month + "." + std::string(text.substr(7, 4));
    }
  }
  return "-";
}

void DistinctValues::Add(const std::string& value) {
  if (value.empty()) return;
  for (const std::string& known : values_) {
    if (known == value) return;
  }
  values_.push_back(value);
}

std::string DistinctValues::Text() const {
  std::string out;
  for (const std::string& value : values_) out += (out.empty() ? "" : "; ") + value;
  return out;
}

}  // namespace vmk::publish
