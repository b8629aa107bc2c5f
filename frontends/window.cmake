# The viewer in a window: the pieces tests drive (keys, screen drawing, placement), and mandel48.
find_package(SDL2 REQUIRED)
add_library(m48_window STATIC window_keys.cpp window_view.cpp window_bell.cpp)
target_link_libraries(m48_window PUBLIC m48_machine m48_picture m48_charset m48_pc_keys m48_key_script m48_screen
                                        SDL2::SDL2)

add_executable(mandel48 window.cpp)
target_link_libraries(mandel48 PRIVATE m48_window m48_app m48_host m48_png)
