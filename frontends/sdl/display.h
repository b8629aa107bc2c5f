#pragma once

// The viewer's window through SDL: opening it, showing a frame of what the monitor shows, letterboxed
// in the screen's shape and scaled sharp, and the window's own settings (full screen, title, the display's frame).

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "frontends/pc/monitor.h"
#include "frontends/pc/screen_shape.h"
#include "frontends/session/host_settings.h"
#include "machine/machine.h"

struct Screen {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* text = nullptr;     // the text screen, 640 by 400
    SDL_Texture* picture = nullptr;  // the graphics window, 320 by 200
    SDL_Texture* whole = nullptr;    // sharp scaling's first step: either screen by whole factors
    Extent wholeSize{0, 0};
    ScreenShape shape = kMonitorShape;
    bool sharp = true;      // MANDEL48_SCALE
    bool software = false;  // MANDEL48_RENDERER
    std::vector<uint8_t> textRgb = std::vector<uint8_t>(kTextScreenBytes);
    DrawnCells drawnText{};  // what textRgb and the text texture show
    std::vector<uint8_t> pictureRgb = std::vector<uint8_t>(kPictureBytes);
    // Full screen made by hand, without a window manager: the window's place before it.
    bool sizedToTheScreen = false;
    SDL_Rect placeBefore{};
};

// SDL's video; false when there is no display to show a window on (SDL's drivers that show nothing
// count only when the user chose one).
bool OpenDisplay(const HostSettings& settings);

bool OpenScreen(Screen& screen);
void CloseScreen(Screen& screen);

// The frame period of the display the window is on.
uint32_t FramePeriodMs(SDL_Window* window);

void PresentFrame(Screen& screen, const Machine& display, const Palette& palette, BlinkPhase phase);

// The textures' contents are lost, or the window was drawn over: the next frame draws all of it.
void ForgetDrawnText(Screen& screen);

// Alt+Enter: the system's full screen, or where no window manager would do it, the window made
// borderless and the display's size by hand; again, back as it was.
void ToggleFullscreen(Screen& screen);
