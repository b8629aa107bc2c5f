# The drawing as an animated GIF, encoded by giflib.
find_package(GIF REQUIRED)
add_library(m48_movie STATIC shared/movie.cpp)
target_link_libraries(m48_movie PUBLIC m48_machine PRIVATE GIF::GIF)
