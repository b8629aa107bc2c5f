# Building with em++ for the browser and for Node: the system's rooms as they are, the page's entry,
# and the room suites run under Node.

# The program ends by throwing: without exception support the first end would abort.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# The pthreads build (the page when it is cross-origin isolated) compiles every object for shared memory.
option(MANDEL48_WASM_THREADS "Build for WebAssembly threads (shared memory)" OFF)
if(MANDEL48_WASM_THREADS)
  add_compile_options(-pthread)
  add_link_options(-pthread)
endif()

# Node 20's own fetch breaks the loader of this emscripten version's output.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/node --no-experimental-fetch)

# With SIMD (every current browser), the engine counts on 128-bit vector lanes; the page loads a build
# without it where the browser lacks SIMD.
option(MANDEL48_WASM_SIMD "Build the engine's vector lanes for WebAssembly SIMD" ON)
