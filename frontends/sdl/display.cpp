#include "frontends/sdl/display.h"

#include "frontends/pc/sharp_scale.h"
#include "frontends/sdl/window_icon.h"
#include "frontends/sdl/window_manager.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>
#include <vector>

namespace {

// The icon a window manager shows for the window (the taskbar's, the switcher's); none when SDL cannot
// make the surface, as before.
void SetWindowIcon(SDL_Window* window)
{
    // The surface borrows its pixels, and SDL takes them as its own to write.
    std::vector<uint8_t> pixels(std::begin(kWindowIconRgba), std::end(kWindowIconRgba));
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kWindowIconSize, kWindowIconSize, 32,
                                                           kWindowIconSize * 4, SDL_PIXELFORMAT_RGBA32);
    if (icon == nullptr)
        return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

// The display's refresh when it does not say.
constexpr int kUsualRefreshHz = 60;

SDL_Texture* CreateScreenTexture(SDL_Renderer* renderer, int width, int height)
{
    return SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, width, height);
}

// OpenGL drawn by the processor (a virtual X server, a machine without a graphics driver) costs
// several times what SDL's own software renderer does for the same frame, and most of it in threads
// that wake for every frame.
bool RasterisesInSoftware(SDL_Renderer* renderer)
{
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 ||
        std::string_view{info.name}.find("opengl") == std::string_view::npos)
        return false;
    using GetString = const unsigned char* (*)(unsigned name);
    constexpr unsigned kGlRenderer = 0x1F01;
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString != nullptr ? getString(kGlRenderer) : nullptr;
    if (name == nullptr)
        return false;
    std::string_view glRenderer{reinterpret_cast<const char*>(name)};
    return std::ranges::any_of(
        std::array<std::string_view, 3>{"llvmpipe", "softpipe", "swrast"},
        [&](std::string_view rasteriser) { return glRenderer.find(rasteriser) != std::string_view::npos; });
}

// The texture showing what the display shows now, freshly filled.
SDL_Texture* CurrentScreen(Screen& screen, const Machine& display, const Palette& palette, BlinkPhase phase)
{
    if (InGraphicsMode(display)) {
        DrawPicture(display.graphics, palette, screen.pictureRgb);
        SDL_UpdateTexture(screen.picture, nullptr, screen.pictureRgb.data(), kScreenWidth * 3);
        return screen.picture;
    }
    RowRange rows = UpdateTextScreen(display, palette, phase, screen.textRgb, screen.drawnText);
    if (rows.first < rows.end) {
        constexpr int kRowBytes = kTextScreenWidth * 3;
        SDL_Rect changed{0, rows.first * kCellHeight, kTextScreenWidth, (rows.end - rows.first) * kCellHeight};
        const uint8_t* firstPixel = &screen.textRgb[static_cast<size_t>(changed.y) * kRowBytes];
        SDL_UpdateTexture(screen.text, &changed, firstPixel, kRowBytes);
    }
    return screen.text;
}

// The texture the first step of sharp scaling draws into, made again when the size it needs changes;
// null when the renderer cannot draw into textures (the screen is then scaled nearest).
SDL_Texture* WholeTexture(Screen& screen, Extent size)
{
    if (screen.whole != nullptr && screen.wholeSize.width == size.width && screen.wholeSize.height == size.height)
        return screen.whole;
    if (screen.whole != nullptr)
        SDL_DestroyTexture(screen.whole);
    screen.whole =
        SDL_CreateTexture(screen.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, size.width, size.height);
    screen.wholeSize = size;
    if (screen.whole != nullptr)
        SDL_SetTextureScaleMode(screen.whole, SDL_ScaleModeLinear);
    return screen.whole;
}

// Sharp: the screen blown up by whole factors with nearest sampling, then linear to the window.
SDL_Texture* SharpenedScreen(Screen& screen, SDL_Texture* texture, Extent source, Placement place)
{
    const SharpScale plan = PlanSharpScale(source, {place.width, place.height});
    SDL_Texture* whole = WholeTexture(screen, plan.whole);
    if (whole == nullptr || SDL_SetRenderTarget(screen.renderer, whole) != 0)
        return texture;
    SDL_RenderCopy(screen.renderer, texture, nullptr, nullptr);
    SDL_SetRenderTarget(screen.renderer, nullptr);
    return whole;
}

}  // namespace

bool OpenScreen(Screen& screen)
{
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0)
        usable = {0, 0, screen.shape.unit.width, screen.shape.unit.height};
    Extent size = FirstWindowSize({usable.w, usable.h}, screen.shape);
    screen.window = SDL_CreateWindow("mandel48", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                                     size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (screen.window == nullptr)
        return false;
    SetWindowIcon(screen.window);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // Asked for, SDL's own renderer without trying the system's OpenGL driver at all: under a memory
    // cap a driver may fail inside itself, where no error comes back.
    if (!screen.software) {
        screen.renderer = SDL_CreateRenderer(screen.window, -1, SDL_RENDERER_PRESENTVSYNC);
        screen.software = screen.renderer != nullptr && RasterisesInSoftware(screen.renderer);
        if (screen.software)
            SDL_DestroyRenderer(screen.renderer);
    }
    if (screen.software) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        screen.renderer = SDL_CreateRenderer(screen.window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (screen.renderer == nullptr)
        return false;
    screen.text = CreateScreenTexture(screen.renderer, kTextScreenWidth, kTextScreenHeight);
    screen.picture = CreateScreenTexture(screen.renderer, kScreenWidth, kScreenHeight);
    return screen.text != nullptr && screen.picture != nullptr;
}

void CloseScreen(Screen& screen)
{
    if (screen.renderer != nullptr)
        SDL_DestroyRenderer(screen.renderer);  // and its textures
    if (screen.window != nullptr)
        SDL_DestroyWindow(screen.window);
}

// SDL falls back to drivers that show nothing when there is no display; those only when asked for.
bool OpenDisplay(const HostSettings& settings)
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return false;
    std::string_view driver = SDL_GetCurrentVideoDriver();
    if (settings.videoDriverChosen || (driver != "offscreen" && driver != "dummy"))
        return true;
    SDL_Quit();
    SDL_SetError("no X11 or Wayland display");
    return false;
}

// The frame period of the display the window is on.
uint32_t FramePeriodMs(SDL_Window* window)
{
    SDL_DisplayMode mode{};
    int hz =
        SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : kUsualRefreshHz;
    return static_cast<uint32_t>(std::max(1, 1000 / hz));
}

void PresentFrame(Screen& screen, const Machine& display, const Palette& palette, BlinkPhase phase)
{
    SDL_Texture* texture = CurrentScreen(screen, display, palette, phase);
    Extent output{0, 0};
    SDL_GetRendererOutputSize(screen.renderer, &output.width, &output.height);
    Placement place = Letterbox(output, screen.shape);
    if (screen.sharp) {
        const Extent source = texture == screen.picture ? Extent{kScreenWidth, kScreenHeight}
                                                        : Extent{kTextScreenWidth, kTextScreenHeight};
        texture = SharpenedScreen(screen, texture, source, place);
    }
    SDL_Rect target{place.x, place.y, place.width, place.height};
    SDL_SetRenderDrawColor(screen.renderer, 0, 0, 0, 255);
    SDL_RenderClear(screen.renderer);
    SDL_RenderCopy(screen.renderer, texture, nullptr, &target);
    SDL_RenderPresent(screen.renderer);
}

void ForgetDrawnText(Screen& screen) { screen.drawnText.valid = false; }

void ToggleFullscreen(Screen& screen)
{
    SDL_Window* window = screen.window;
    if (screen.sizedToTheScreen) {
        SDL_SetWindowBordered(window, SDL_TRUE);
        SDL_SetWindowSize(window, screen.placeBefore.w, screen.placeBefore.h);
        SDL_SetWindowPosition(window, screen.placeBefore.x, screen.placeBefore.y);
        screen.sizedToTheScreen = false;
        return;
    }
    bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (full || WindowManagerRuns(window)) {
        SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &bounds) != 0)
        return;
    SDL_GetWindowPosition(window, &screen.placeBefore.x, &screen.placeBefore.y);
    SDL_GetWindowSize(window, &screen.placeBefore.w, &screen.placeBefore.h);
    SDL_SetWindowBordered(window, SDL_FALSE);
    SDL_SetWindowPosition(window, bounds.x, bounds.y);
    SDL_SetWindowSize(window, bounds.w, bounds.h);
    screen.sizedToTheScreen = true;
}
