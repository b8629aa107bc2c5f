#pragma once

// The viewer's window on Windows: opening it, and showing a frame of what the monitor shows,
// letterboxed in the screen's shape and scaled sharp, through a device-independent bitmap.

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "frontends/pc/monitor.h"
#include "frontends/pc/screen_shape.h"
#include "frontends/session/host_settings.h"
#include "machine/machine.h"

struct Screen {
    HWND window = nullptr;
    ScreenShape shape = kMonitorShape;
    bool sharp = true;  // MANDEL48_SCALE
    std::vector<uint8_t> textRgb = std::vector<uint8_t>(kTextScreenBytes);
    DrawnCells drawnText{};  // what textRgb shows
    std::vector<uint8_t> pictureRgb = std::vector<uint8_t>(kPictureBytes);
    // The frame as the window shows it: the scaled RGB, and the same as the bitmap's BGRX. Sized anew
    // only when the window's size changes; while the size and the mode stay, a frame scales and copies
    // only the rows whose pixels changed (the cursor's blink: a few), as the whole would cost a tenth
    // of a core at 1280 by 960 for every blink.
    std::vector<uint8_t> scaledRgb{};
    std::vector<uint32_t> bitmap{};
    Extent scaledSize{0, 0};
    bool scaledText = false;
    bool wholeFrameDue = true;  // the window lost what it showed (a paint, a new size): draw it all
    // Full screen: the window's place before it, to go back to.
    bool fullScreen = false;
    WINDOWPLACEMENT placement{};
};

// The window property that holds what the window procedure works on.
inline constexpr wchar_t kViewerProperty[] = L"mandel48.viewer";

// Opens the window, its client area the largest whole multiple of the shape's unit that fits the work
// area; the window procedure finds userData in the property kViewerProperty. Null, with GetLastError
// set, when it cannot.
HWND OpenScreen(Screen& screen, WNDPROC procedure, void* userData);

// The frame period of the display.
uint32_t FramePeriodMs(HWND window);

void PresentFrame(Screen& screen, const Machine& display, const Palette& palette, BlinkPhase phase);

// The next frame draws the whole window: it lost what it showed.
void RedrawWhole(Screen& screen);

void ToggleFullscreen(Screen& screen);

// The window's title, from UTF-8.
void SetTitle(const Screen& screen, const std::string& title);

// The reason for the last failed Windows call, in words.
std::string LastErrorText();
