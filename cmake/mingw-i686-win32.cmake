# Cross build of the product with the win32 thread model compilers. Their runtime needs no
# thread library, so the program imports nothing newer than Windows 98 SE and 2000 brings.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-i686.cmake)

set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-win32)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-win32)
