#pragma once

// Text a user gave (a path, an option, a setting's value, a key's name) as a message shows it, so that
// what is typed or named cannot reach the terminal: control characters (an escape sequence that sets
// the title or moves the cursor), the characters that reorder or hide text (U+202E, U+200B) and bytes
// that are not UTF-8 are escaped (\x1B, \u{202E}, \xFF); everything else is itself.

#include <string>
#include <string_view>

// shownAsItself, when given, escapes every character it refuses too.
std::string ShownText(std::string_view text, bool (*shownAsItself)(char32_t character) = nullptr);
