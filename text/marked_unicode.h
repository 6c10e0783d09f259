#pragma once
// Text files that a modern editor saved as Unicode: UTF-8, UTF-16 LE or
// UTF-16 BE, each told by the byte order mark it begins with.

#include <optional>
#include <string>
#include <string_view>

namespace quorvane {

// The GBK form of a text that begins with a byte order mark, without the mark.
// A character that GBK lacks becomes "?", and so does every code unit that
// starts no well-formed character (a lone surrogate, a stray UTF-8 byte, an odd
// last byte of UTF-16). nullopt when the bytes begin with no mark: they are
// GBK already.
std::optional<std::string> gbkFromMarkedUnicode(std::string_view bytes);

}  // namespace quorvane
