# `make package`: the Debian package build/mandel48_<version>_<arch>.deb of what `make install` lays out,
# under /usr, its library dependencies found by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mandel48)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "interactive Mandelbrot viewer from the days of 16-bit PCs")
set(CPACK_PACKAGE_DESCRIPTION
    "mandel48 asks for an iteration limit, then draws the Mandelbrot set
progressively in a 320x200, 256-colour picture and zooms and pans from the
keyboard. Every value is kept in a six-byte real format and computed in 80-bit
extended arithmetic, so each picture is the original program's, byte for byte.
mandel48-headless runs the same program from a key script and writes its
pictures to PNG files.")
# The same name and address sign the changelog's entries.
set(CPACK_PACKAGE_CONTACT "The mandel48 project <maintainers@mandel48.example>")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
