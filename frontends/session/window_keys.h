#pragma once

// The window's own keys: the desktop viewers take them before the PC sees them (its standard read
// gives F11 and F12 no code, and Alt+Enter and PrintScreen are the host's). This table is the one list
// of them: the viewers' titles name their keys from it, and dist_documented_tables holds README and
// mandel48(6) to its rows, in its order.

#include <string_view>

enum class WindowKeyJob {
    FullScreen,
    Screenshot,
    Movie,
    NextPace,
};

struct WindowKeyRow {
    std::string_view name;  // as README, the manual page and the titles write it
    WindowKeyJob job;
    std::string_view does;  // what README says it does
};

inline constexpr WindowKeyRow kWindowKeys[] = {
    {"Alt+Enter", WindowKeyJob::FullScreen, "toggles full screen"},
    {"PrintScreen", WindowKeyJob::Screenshot, "saves a screenshot"},
    {"F12", WindowKeyJob::Movie, "starts and stops a movie"},
    {"F11", WindowKeyJob::NextPace, "steps the pace"},
};

// The name of the key that does the job.
constexpr std::string_view WindowKeyName(WindowKeyJob job)
{
    for (const WindowKeyRow& key : kWindowKeys)
        if (key.job == job)
            return key.name;
    return {};
}
