# The scripted runner without a window: mandel48-headless.
add_executable(mandel48-headless headless.cpp)
target_link_libraries(mandel48-headless PRIVATE m48_headless m48_host m48_png m48_screen m48_movie m48_whole_file)
target_compile_definitions(mandel48-headless PRIVATE MANDEL48_VERSION="${PROJECT_VERSION}")
