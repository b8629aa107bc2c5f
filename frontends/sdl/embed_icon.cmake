# Writes the window's icon, RGBA bytes (ImageMagick's rgba: output), as a C++ array: run by
# frontends/sdl/CMakeLists.txt with -DIN=FILE.rgba -DOUT=FILE.cpp.
file(READ ${IN} bytes HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n" bytes "${bytes}")
file(WRITE ${OUT} "#include \"frontends/sdl/window_icon.h\"\n\nconst uint8_t kWindowIconRgba[] = {\n${bytes}\n};\n")
