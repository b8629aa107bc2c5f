/*
 * Opens the window and brings the machine's display memory to it as pixels. Each PresentFrame
 * renders the machine to RGB at its own size, fits that into the client area, and sends it out
 * either through a scaled copy kept in Screen or by letting GDI stretch it. Screen remembers
 * between frames what was last drawn, so a sharp frame can touch just the changed rows, and
 * RedrawWhole cancels that memory. OpenScreen has to succeed first, since PresentFrame and
 * ToggleFullscreen work on screen.window.
 */
#include "frontends/win32/display.h"

#include <algorithm>
#include <filesystem>
#include <span>

#include "frontends/pc/sharp_scale.h"
#include "frontends/system/host_process.h"

namespace {

constexpr wchar_t kWindowClass[] = L"mandel48";
constexpr DWORD kWindowStyle = WS_OVERLAPPEDWINDOW;
constexpr int kUsualRefreshHz = 60;

Extent ClientSize(HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    return {client.right - client.left, client.bottom - client.top};
}

// The screen's RGB at its own size, and its pixel rows that changed: the picture, or the text screen
// (only its changed rows redrawn).
std::span<const uint8_t> CurrentScreen(Screen& screen, const Machine& display, const Palette& palette, BlinkPhase phase,
                                       Extent& size, Rows& changed)
{
    // The graphics branch leaves textRgb and drawnText alone, so they still agree with each other
    // when the machine returns to text. The returned span points into Screen's own buffers and
    // holds no copy.
    if (InGraphicsMode(display)) {
        DrawPicture(display.graphics, palette, screen.pictureRgb);
        size = {kScreenWidth, kScreenHeight};
        changed = {0, kScreenHeight};
        return screen.pictureRgb;
    }
    const RowRange rows = UpdateTextScreen(display, palette, phase, screen.textRgb, screen.drawnText);
    size = {kTextScreenWidth, kTextScreenHeight};
    // The range comes back in character rows and half open; with cells 16 pixels high, rows 3 to 5
    // would become pixel rows 48 to 80.
    changed = {rows.first * kCellHeight, rows.end * kCellHeight};
    return screen.textRgb;
}

// A bitmap's pixels are blue, green, red and a spare byte.
void ToBitmap(std::span<const uint8_t> rgb, std::span<uint32_t> bitmap)
{
    for (size_t i = 0; i < bitmap.size(); ++i) {
        const uint8_t* pixel = &rgb[i * 3];
        // Red 0x12, green 0x34 and blue 0x56 make 0x00123456, which lies in little-endian memory
        // as 56 34 12 00. The source needs three bytes for each bitmap element.
        bitmap[i] = static_cast<uint32_t>(pixel[0]) << 16 | static_cast<uint32_t>(pixel[1]) << 8 | pixel[2];
    }
}

BITMAPINFO TopDownBitmap(Extent size)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size.width;
    // A negative height tells GDI that the first row in memory is the top one; a positive height
    // would show the picture upside down.
    info.bmiHeader.biHeight = -size.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// Black around the letterboxed screen.
void PaintBorders(HDC dc, Extent output, Placement place)
{
    auto black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    // An 800 by 600 picture centred in a 1000 by 600 window has x = 100: the top and bottom bars
    // are empty and skipped, the side bars cover 0 to 100 and 900 to 1000.
    const RECT bars[] = {{0, 0, output.width, place.y},
                         {0, place.y + place.height, output.width, output.height},
                         {0, place.y, place.x, place.y + place.height},
                         {place.x + place.width, place.y, output.width, place.y + place.height}};
    for (const RECT& bar : bars) {
        if (bar.right > bar.left && bar.bottom > bar.top)
            FillRect(dc, &bar, black);
    }
}

// Sharp: the whole-factor blow-up and the linear rest, done here for the target rows the changed source
// rows reach, then those copied pixel for pixel.
void DrawSharp(Screen& screen, HDC dc, std::span<const uint8_t> rgb, Extent source, Placement place, Rows changed)
{
    const Extent target{place.width, place.height};
    const auto pixels = static_cast<size_t>(target.width) * static_cast<size_t>(target.height);
    // A new size leaves these buffers without a valid picture, which is why PresentFrame passes
    // all the source rows whenever the placement's size or the mode changes.
    screen.scaledRgb.resize(pixels * 3);
    screen.bitmap.resize(pixels);
    const Rows rows = SharpScaledRows(source, target, changed);
    if (rows.first == rows.end)
        return;
    SharpScaleRgbRows(rgb, source, screen.scaledRgb, target, rows);
    // Offsets count pixels, then three bytes each in the RGB. For a target 1280 wide and rows 96
    // to 128, first is 122880, count is 40960, and the RGB starts at byte 368640.
    const size_t first = static_cast<size_t>(rows.first) * static_cast<size_t>(target.width);
    const size_t count = static_cast<size_t>(rows.end - rows.first) * static_cast<size_t>(target.width);
    const std::span<uint32_t> bitmap = std::span{screen.bitmap}.subspan(first, count);
    ToBitmap(std::span<const uint8_t>{screen.scaledRgb}.subspan(first * 3, count * 3), bitmap);
    // The header describes the strip alone, because the data pointer already starts at its first
    // row; the source offsets and start scan therefore stay 0 and just the destination is moved
    // down by rows.first.
    const BITMAPINFO info = TopDownBitmap({target.width, rows.end - rows.first});
    SetDIBitsToDevice(dc, place.x, place.y + rows.first, static_cast<DWORD>(target.width),
                      static_cast<DWORD>(rows.end - rows.first), 0, 0, 0, static_cast<UINT>(rows.end - rows.first),
                      bitmap.data(), &info, DIB_RGB_COLORS);
}

// Nearest: each pixel copied to as many window pixels as fall on it.
void DrawNearest(Screen& screen, HDC dc, std::span<const uint8_t> rgb, Extent source, Placement place)
{
    screen.bitmap.resize(static_cast<size_t>(source.width) * static_cast<size_t>(source.height));
    ToBitmap(rgb, screen.bitmap);
    const BITMAPINFO info = TopDownBitmap(source);
    // COLORONCOLOR drops surplus rows and columns when shrinking, where the default mode would
    // combine their bits and spoil the colours.
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, place.x, place.y, place.width, place.height, 0, 0, source.width, source.height,
                  screen.bitmap.data(), &info, DIB_RGB_COLORS, SRCCOPY);
}

}  // namespace

HWND OpenScreen(Screen& screen, WNDPROC procedure, void* userData)
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, L"MANDEL48");
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // the arrow
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = kWindowClass;
    if (RegisterClassExW(&windowClass) == 0)
        return nullptr;
    // Preset to one unit of the shape, which remains the work area should the system call fail.
    RECT work{0, 0, screen.shape.unit.width, screen.shape.unit.height};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // The frame takes its share of the work area too.
    RECT frame{0, 0, 0, 0};
    // Growing an empty rectangle yields the frame alone: left and top go negative, right and
    // bottom positive, so the differences are its full width and height.
    AdjustWindowRectEx(&frame, kWindowStyle, FALSE, 0);
    const Extent usable{(work.right - work.left) - (frame.right - frame.left),
                        (work.bottom - work.top) - (frame.bottom - frame.top)};
    const Extent size = FirstWindowSize(usable, screen.shape);
    RECT outer{0, 0, size.width, size.height};
    AdjustWindowRectEx(&outer, kWindowStyle, FALSE, 0);
    screen.window =
        CreateWindowExW(0, kWindowClass, L"mandel48", kWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                        outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr, instance, nullptr);
    if (screen.window == nullptr)
        return nullptr;
    // The property must be in place before ShowWindow and UpdateWindow, so that the size and paint
    // messages they cause reach the viewer. Messages sent during CreateWindowExW find no property
    // and get the default handling.
    SetPropW(screen.window, kViewerProperty, userData);
    ShowWindow(screen.window, SW_SHOWNORMAL);
    UpdateWindow(screen.window);
    return screen.window;
}

uint32_t FramePeriodMs(HWND window)
{
    HDC dc = GetDC(window);
    int hz = dc != nullptr ? GetDeviceCaps(dc, VREFRESH) : 0;
    if (dc != nullptr)
        ReleaseDC(window, dc);
    if (hz <= 1)  // 0 and 1 say "the hardware's default"
        hz = kUsualRefreshHz;
    // Whole milliseconds, rounded down: 60 Hz gives 16 and 144 Hz gives 6. The lower bound keeps a
    // rate above 1000 Hz from giving a period of 0.
    return static_cast<uint32_t>(std::max(1, 1000 / hz));
}

void PresentFrame(Screen& screen, const Machine& display, const Palette& palette, BlinkPhase phase)
{
    Extent source{0, 0};
    Rows changed{0, 0};
    std::span<const uint8_t> rgb = CurrentScreen(screen, display, palette, phase, source, changed);
    const Extent output = ClientSize(screen.window);
    const Placement place = Letterbox(output, screen.shape);
    if (place.width <= 0 || place.height <= 0)
        return;  // minimised
    HDC dc = GetDC(screen.window);
    if (dc == nullptr)
        return;
    const bool text = !InGraphicsMode(display);
    const Extent size{place.width, place.height};
    // The changed rows are enough only while the window still holds the previous frame at the same
    // size and in the same mode. Otherwise the borders and all the source rows are drawn again.
    if (screen.wholeFrameDue || screen.scaledText != text || screen.scaledSize != size) {
        PaintBorders(dc, output, place);
        changed = {0, source.height};
    }
    if (screen.sharp)
        DrawSharp(screen, dc, rgb, source, place, changed);
    else
        DrawNearest(screen, dc, rgb, source, place);
    ReleaseDC(screen.window, dc);
    // Recorded only after drawing, so a frame given up above leaves a due whole frame still due.
    screen.wholeFrameDue = false;
    screen.scaledText = text;
    screen.scaledSize = size;
}

void RedrawWhole(Screen& screen)
{
    screen.wholeFrameDue = true;
    // Also forgets which cells textRgb shows, so the text is rendered afresh as well as copied
    // afresh.
    screen.drawnText.valid = false;
}

void ToggleFullscreen(Screen& screen)
{
    HWND window = screen.window;
    if (screen.fullScreen) {
        // WS_VISIBLE goes in with the style because this call replaces all the style bits. The
        // frame itself is recalculated only by SWP_FRAMECHANGED below, after the old placement is
        // back.
        SetWindowLongPtrW(window, GWL_STYLE, static_cast<LONG_PTR>(kWindowStyle | WS_VISIBLE));
        SetWindowPlacement(window, &screen.placement);
        SetWindowPos(window, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
        screen.fullScreen = false;
        return;
    }
    // GetWindowPlacement requires the length to be filled in. Both queries come before any change,
    // so a failure leaves the window as it was.
    screen.placement.length = sizeof screen.placement;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetWindowPlacement(window, &screen.placement) ||
        !GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor))
        return;
    SetWindowLongPtrW(window, GWL_STYLE, static_cast<LONG_PTR>(WS_POPUP | WS_VISIBLE));
    const RECT& area = monitor.rcMonitor;
    SetWindowPos(window, HWND_TOP, area.left, area.top, area.right - area.left, area.bottom - area.top,
                 SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    screen.fullScreen = true;
}

void SetTitle(const Screen& screen, const std::string& title)
{
    // A title is no path, but the two take the same UTF-8 to UTF-16 turn.
    SetWindowTextW(screen.window, PathOfUtf8(title).c_str());
}

std::string LastErrorText()
{
    // Read before anything else, as a later Windows call may overwrite the code.
    const DWORD code = GetLastError();
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string words = "error " + std::to_string(code);
    if (length > 0) {
        words = Utf8OfPath(std::filesystem::path{std::wstring{text, length}});
        // System messages end in a full stop and a line break: "Access is denied.\r\n" becomes
        // "Access is denied". Without a message, "error 5" would stand.
        while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == '.'))
            words.pop_back();
    }
    LocalFree(text);
    return words;
}
