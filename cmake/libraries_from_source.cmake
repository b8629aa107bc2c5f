# For targets without Debian's binary packages (Windows, the page): libpng and giflib compiled from
# their Debian source packages, and for the page zlib too (emscripten's own would be downloaded), which
# `tools/debian_source.sh` unpacks into MANDEL48_SOURCES, as the same imported names the native build
# finds (PNG::PNG, GIF::GIF, ZLIB::ZLIB). Only the library files are built: none of the packages' own
# tools or tests.
enable_language(C)
set(MANDEL48_SOURCES "${CMAKE_SOURCE_DIR}/build-sources" CACHE PATH "Where tools/debian_source.sh unpacked the sources")
# Wherever they were unpacked, their file names reach the programs as if in the source's build-sources/.
add_compile_options(-ffile-prefix-map=${MANDEL48_SOURCES}=./build-sources)

function(mandel48_libpng_from_source)
  set(dir ${MANDEL48_SOURCES}/libpng1.6)
  if(NOT EXISTS ${dir}/png.h)
    message(FATAL_ERROR "libpng's source is not in ${dir}: run tools/debian_source.sh ${MANDEL48_SOURCES} libpng1.6")
  endif()
  if(NOT TARGET ZLIB::ZLIB)
    find_package(ZLIB REQUIRED)
  endif()
  set(generated ${CMAKE_BINARY_DIR}/libpng)
  configure_file(${dir}/scripts/pnglibconf.h.prebuilt ${generated}/pnglibconf.h COPYONLY)
  set(files png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset pngtrans pngwio
            pngwrite pngwtran pngwutil)
  list(TRANSFORM files PREPEND ${dir}/)
  list(TRANSFORM files APPEND .c)
  add_library(m48_libpng STATIC ${files})
  target_include_directories(m48_libpng SYSTEM PUBLIC ${dir} ${generated})
  target_compile_options(m48_libpng PRIVATE -w)  # a library's own code: its warnings are not ours to fix
  target_compile_definitions(m48_libpng PUBLIC PNG_ARM_NEON_OPT=0)
  target_link_libraries(m48_libpng PUBLIC ZLIB::ZLIB)
  add_library(PNG::PNG ALIAS m48_libpng)
endfunction()

function(mandel48_zlib_from_source)
  set(dir ${MANDEL48_SOURCES}/zlib)
  if(NOT EXISTS ${dir}/zlib.h)
    message(FATAL_ERROR "zlib's source is not in ${dir}: run tools/debian_source.sh ${MANDEL48_SOURCES} zlib")
  endif()
  set(files adler32 crc32 deflate inffast inflate inftrees trees zutil)
  list(TRANSFORM files PREPEND ${dir}/)
  list(TRANSFORM files APPEND .c)
  add_library(m48_zlib STATIC ${files})
  target_include_directories(m48_zlib SYSTEM PUBLIC ${dir})
  target_compile_options(m48_zlib PRIVATE -w)
  add_library(ZLIB::ZLIB ALIAS m48_zlib)
endfunction()

function(mandel48_giflib_from_source)
  set(dir ${MANDEL48_SOURCES}/giflib)
  if(NOT EXISTS ${dir}/gif_lib.h)
    message(FATAL_ERROR "giflib's source is not in ${dir}: run tools/debian_source.sh ${MANDEL48_SOURCES} giflib")
  endif()
  set(files dgif_lib egif_lib gif_err gif_font gif_hash gifalloc openbsd-reallocarray quantize)
  list(TRANSFORM files PREPEND ${dir}/)
  list(TRANSFORM files APPEND .c)
  add_library(m48_giflib STATIC ${files})
  target_include_directories(m48_giflib SYSTEM PUBLIC ${dir})
  target_compile_options(m48_giflib PRIVATE -w)
  add_library(GIF::GIF ALIAS m48_giflib)
endfunction()
