#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <string_view>

namespace test {

// A gtest case name (letters, digits and '_' only) from free text, in CamelCase words:
// "not an object" -> "NotAnObject", "-0.5 s" -> "Minus0_5S". Empty text is "Empty".
inline std::string CaseName(std::string_view text) {
  auto digit = [&](size_t i) {
    return i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]));
  };
  std::string name;
  bool wordStart = true;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (std::isalnum(c)) {
      name += wordStart ? static_cast<char>(std::toupper(c)) : static_cast<char>(c);
      wordStart = false;
    } else if (c == '-' && digit(i + 1) &&
               !(i > 0 && std::isalnum(static_cast<unsigned char>(text[i - 1])))) {
      name += "Minus";
      wordStart = true;
    } else if (c == '.' && i > 0 && digit(i - 1) && digit(i + 1)) {
      name += '_';
    } else {
      wordStart = true;
    }
  }
  return name.empty() ? "Empty" : name;
}

// Names each case of a parameterised suite by its `name` member.
inline constexpr auto ByName = [](const auto& info) {
  std::ostringstream text;
  text << info.param.name;
  return CaseName(text.str());
};

// Names each case by the way gtest prints it (its PrintTo).
inline constexpr auto ByPrinted = [](const auto& info) {
  return CaseName(testing::PrintToString(info.param));
};

}  // namespace test
