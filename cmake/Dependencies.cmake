# Every library here comes from a Debian package that packages.txt lists.
find_package(Threads REQUIRED)
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Network Svg Charts Multimedia PrintSupport Test)
find_package(Boost 1.74 REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(GTest REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

find_package(PkgConfig REQUIRED)
pkg_check_modules(FFmpeg REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil libswscale libswresample)
pkg_check_modules(SimpleIni REQUIRED IMPORTED_TARGET simpleini)
pkg_check_modules(XlsxWriter REQUIRED IMPORTED_TARGET xlsxwriter)
pkg_check_modules(XRandr REQUIRED IMPORTED_TARGET xrandr x11)

# Debian ships OpenCV's CMake files only with the package that installs all of its modules.
find_path(OPENCV_INCLUDE_DIR opencv2/imgproc.hpp PATH_SUFFIXES opencv4 REQUIRED)
add_library(OpenCV INTERFACE IMPORTED)
target_include_directories(OpenCV INTERFACE ${OPENCV_INCLUDE_DIR})
target_link_libraries(OpenCV INTERFACE opencv_imgproc opencv_core)
