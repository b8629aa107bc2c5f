#pragma once

// The codes a PC keyboard puts in its type-ahead buffer for the keys the front-ends name: a character
// and its scan code, or 0 and the scan code for keys without a character.

#include <array>
#include <cstdint>

#include "machine/machine.h"

inline constexpr KeyEntry kPcEnter{13, 0x1C};
inline constexpr KeyEntry kPcEscape{27, 0x01};
inline constexpr KeyEntry kPcBackspace{8, 0x0E};
inline constexpr KeyEntry kPcTab{9, 0x0F};

inline constexpr uint8_t kScanF1 = 59;  // F1 to F10 are 59 to 68
inline constexpr uint8_t kScanHome = 71;
inline constexpr uint8_t kScanUp = 72;
inline constexpr uint8_t kScanPageUp = 73;
inline constexpr uint8_t kScanLeft = 75;
inline constexpr uint8_t kScanRight = 77;
inline constexpr uint8_t kScanEnd = 79;
inline constexpr uint8_t kScanDown = 80;
inline constexpr uint8_t kScanPageDown = 81;
inline constexpr uint8_t kScanInsert = 82;
inline constexpr uint8_t kScanDelete = 83;

// Ctrl+A to Ctrl+Z give the codes 1 to 26 with the letter's scan code.
constexpr KeyEntry PcCtrlLetter(int letter)
{
    constexpr std::array<uint8_t, 26> kLetterScanCodes{
        0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
        0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
    };
    return {static_cast<uint8_t>(letter + 1), kLetterScanCodes[letter]};
}
