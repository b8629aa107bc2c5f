# The PNG writer: pictures as indexed files with the default palette, and plain RGB screenshots.
find_package(PNG REQUIRED)
add_library(m48_png STATIC png_file.cpp)
target_link_libraries(m48_png PUBLIC m48_picture PRIVATE m48_whole_file PNG::PNG)
