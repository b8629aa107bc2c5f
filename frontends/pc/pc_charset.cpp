#include "frontends/pc/pc_charset.h"

#include <array>

namespace {

// Codes 0 to 31: a blank, then the pictographs the PC shows for the control codes.
constexpr std::array<char32_t, 32> kLowCodes{
    U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',
};

// Codes 128 to 255: accented letters, currency, box drawing, shades, Greek and mathematical signs.
constexpr std::array<char32_t, 128> kHighCodes{
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0',
};

constexpr char32_t kHouse = U'⌂';  // code 127

}  // namespace

char32_t PcCharToUnicode(uint8_t code)
{
    if (code < 32)
        return kLowCodes[code];
    if (code < 127)
        return code;  // printable ASCII is itself
    if (code == 127)
        return kHouse;
    return kHighCodes[code - 128];
}

std::optional<uint8_t> UnicodeToPcChar(char32_t character)
{
    // Code 0 is skipped: it shows as a blank too, but a typed blank is 32.
    for (int code = 1; code < 256; ++code) {
        if (PcCharToUnicode(static_cast<uint8_t>(code)) == character)
            return static_cast<uint8_t>(code);
    }
    return std::nullopt;
}

std::optional<char32_t> DecodeUtf8Character(std::string_view text, size_t& index)
{
    auto lead = static_cast<unsigned char>(text[index++]);
    if (lead < 0x80)
        return lead;
    int extra = lead >= 0xF8 ? -1 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0 || index + static_cast<size_t>(extra) > text.size())
        return std::nullopt;
    char32_t value = lead & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        auto next = static_cast<unsigned char>(text[index]);
        if ((next & 0xC0) != 0x80)
            return std::nullopt;  // the byte may begin the next character
        value = value << 6 | (next & 0x3F);
        ++index;
    }
    // Only the shortest form of a character is UTF-8 (C0 AF is no slash), and surrogates and values past
    // U+10FFFF are no characters.
    constexpr char32_t kLeastOfLength[] = {0, 0x80, 0x800, 0x10000};
    if (value < kLeastOfLength[extra] || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
        return std::nullopt;
    return value;
}

void AppendUtf8(std::string& text, char32_t character)
{
    if (character < 0x80) {
        text += static_cast<char>(character);
    } else if (character < 0x800) {
        text += static_cast<char>(0xC0 | character >> 6);
        text += static_cast<char>(0x80 | (character & 0x3F));
    } else if (character < 0x10000) {
        text += static_cast<char>(0xE0 | character >> 12);
        text += static_cast<char>(0x80 | (character >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (character & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | character >> 18);
        text += static_cast<char>(0x80 | (character >> 12 & 0x3F));
        text += static_cast<char>(0x80 | (character >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (character & 0x3F));
    }
}
