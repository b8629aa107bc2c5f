/*
 * Rewrites text of unknown content so that a message can show it, one UTF-8 character at a time: a
 * character that passes the built-in test and the caller's optional one is copied byte for byte,
 * and the rest becomes escapes in plain ASCII.
 */
#include "frontends/pc/shown_text.h"

#include <cstdio>

#include "frontends/pc/pc_charset.h"

namespace {

// Controls (C0, DEL, C1) and the formatting characters that change how the text around them reads.
bool Hidden(char32_t character)
{
    return character < 0x20 || (character >= 0x7F && character < 0xA0) || character == 0x061C ||
        (character >= 0x200B && character <= 0x200F) || (character >= 0x2028 && character <= 0x202E) ||
        (character >= 0x2060 && character <= 0x2069) || character == 0xFEFF ||
        (character >= 0xFFF9 && character <= 0xFFFB);
}

}  // namespace

std::string ShownText(std::string_view text, bool (*shownAsItself)(char32_t character))
{
    std::string shown;
    char escaped[16];
    for (size_t index = 0; index < text.size();) {
        const size_t start = index;
        const auto character = DecodeUtf8Character(text, index);
        if (character && !Hidden(*character) && (shownAsItself == nullptr || shownAsItself(*character))) {
            shown.append(text.substr(start, index - start));
        } else if (character) {
            std::snprintf(escaped, sizeof escaped, *character < 0x80 ? "\\x%02X" : "\\u{%04X}",
                          static_cast<unsigned>(*character));
            shown += escaped;
        } else {
            // The loop relies on the decoder moving index past the bytes it refuses; each of those
            // is escaped on its own.
            for (size_t bad = start; bad < index; ++bad) {
                std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(text[bad]));
                shown += escaped;
            }
        }
    }
    return shown;
}
