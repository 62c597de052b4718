# Every outside library the project links, found once here.
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets PrintSupport DBus Test)
set(CMAKE_AUTOMOC ON)
set(CMAKE_AUTORCC ON)

find_package(PkgConfig REQUIRED)
find_package(ZLIB REQUIRED)
find_package(JPEG REQUIRED)
find_package(Freetype REQUIRED)
find_package(Fontconfig REQUIRED)
find_package(pugixml REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz harfbuzz-subset)
pkg_check_modules(FRIBIDI REQUIRED IMPORTED_TARGET fribidi)

if(FOLIANT_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(FOLIANT_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()

# Debian's own interpreter: it carries the python3-xlrd and python3-olefile modules.
set(FOLIANT_SYSTEM_PYTHON /usr/bin/python3 CACHE FILEPATH "Debian's Python with the test readers")
