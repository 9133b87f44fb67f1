#pragma once
// UTF-8 helpers for texts typed by the player: lengths and limits count code points.

#include <cstddef>
#include <string>
#include <string_view>

namespace eng::ui {

// Code points of a valid UTF-8 text.
size_t utf8Length(std::string_view text);
// The first `count` code points of a valid UTF-8 text.
std::string utf8Prefix(std::string_view text, size_t count);
// The text without its last code point ("" stays "").
std::string utf8DropLast(std::string_view text);
// The text with every byte that is not part of a well-formed sequence removed (overlong
// forms, surrogates and values past U+10FFFF included); `dropped` tells whether any was.
std::string utf8Sanitize(std::string_view text, bool* dropped = nullptr);

}  // namespace eng::ui
