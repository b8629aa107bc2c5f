# The scripted runner without a window: mandel48-headless.

# The scripted runner: a library that tests drive in-process, and the mandel48-headless program.
add_library(m48_headless STATIC headless_run.cpp)
target_link_libraries(m48_headless PUBLIC m48_app m48_keys)

add_executable(mandel48-headless headless.cpp)
target_link_libraries(mandel48-headless PRIVATE m48_headless m48_host m48_png m48_screen)
target_compile_definitions(mandel48-headless PRIVATE MANDEL48_VERSION="${PROJECT_VERSION}")
