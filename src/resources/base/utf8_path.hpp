// Paths travel through the system as UTF-8 strings (the C libraries take
// UTF-8 at their boundary); std::filesystem gets them through these two
// conversions, never through the local 8-bit code page.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace sorvanta {

inline std::filesystem::path path_from_utf8(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string utf8_from_path(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace sorvanta
