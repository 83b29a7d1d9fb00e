# A folder with a CMakeLists.txt is one target, made of all sources in and below it.
# The functions take the libraries to link, as for target_link_libraries.
include(GoogleTest)

function(kelvo_add_folders floor)
    file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${floor}/CMakeLists.txt)
    foreach(list IN LISTS lists)
        get_filename_component(folder ${list} DIRECTORY)
        add_subdirectory(${folder})
    endforeach()
endfunction()

# A precompiled header that all targets of one kind share.
function(_kelvo_shared_header kind libraries)
    file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/pch_${kind}.cpp CONTENT "")
    add_library(pch_${kind} OBJECT ${PROJECT_BINARY_DIR}/pch_${kind}.cpp)
    target_link_libraries(pch_${kind} PUBLIC ${libraries})
    target_include_directories(pch_${kind} PRIVATE ${PROJECT_SOURCE_DIR})
    target_precompile_headers(pch_${kind} PRIVATE ${ARGN})
endfunction()

set(_core_headers <algorithm> <array> <atomic> <chrono> <condition_variable> <deque> <functional> <map>
    <memory> <mutex> <optional> <span> <string> <thread> <variant> <vector>
    <QByteArray> <QDateTime> <QDir> <QFile> <QObject> <QRect> <QString> <QStringList> <QTimer>)
_kelvo_shared_header(core Qt6::Core ${_core_headers})
_kelvo_shared_header(ui Qt6::Widgets ${_core_headers} <QtWidgets>)
_kelvo_shared_header(tests "Qt6::Widgets;GTest::gmock" ${_core_headers} <QWidget> <gtest/gtest.h> <gmock/gmock.h>
    [["tests/support/Printers.h"]])

function(_kelvo_set_up name header)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS *.cpp *.h)
    # A program that tests look into keeps all but its Main.cpp in a library app_<program>.
    if(name MATCHES "^app_")
        list(FILTER sources EXCLUDE REGEX "/Main\\.cpp$")
    elseif(TARGET app_${name})
        set(sources Main.cpp)
    endif()
    target_sources(${name} PRIVATE ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    get_target_property(libraries pch_${header} LINK_LIBRARIES)
    target_link_libraries(${name} PRIVATE ${libraries})
    target_precompile_headers(${name} REUSE_FROM pch_${header})
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    # By itself, moc would overlook a new header until an old one changes.
    if(NOT "${sources}" STREQUAL "${_kelvo_sources_of_${name}}")
        file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp)
        set(_kelvo_sources_of_${name} "${sources}" CACHE INTERNAL "")
    endif()
endfunction()

# core/storage becomes core_storage, ui/live becomes ui_live. SHARED makes a shared library.
function(kelvo_library name)
    cmake_parse_arguments(arg SHARED "" "" ${ARGN})
    if(arg_SHARED)
        add_library(${name} SHARED)
    else()
        add_library(${name} STATIC)
    endif()
    if(name MATCHES "^(core|bench)_|^streamhub$")
        _kelvo_set_up(${name} core)
    else()
        _kelvo_set_up(${name} ui)
    endif()
    target_link_libraries(${name} ${arg_UNPARSED_ARGUMENTS})
endfunction()

function(_kelvo_executable name header folder)
    add_executable(${name} ${_kelvo_program_sources})
    _kelvo_set_up(${name} ${header})
    target_link_libraries(${name} PRIVATE ${ARGN})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/${folder})
endfunction()

function(kelvo_program name)
    _kelvo_executable(${name} ui bin ${ARGN})
endfunction()

# A program that the build itself runs.
function(kelvo_tool name)
    _kelvo_executable(${name} ui generators ${ARGN})
endfunction()

# bench/store becomes bench_store, which `./run bench store` runs.
function(kelvo_benchmark name)
    _kelvo_executable(${name} core bench bench_support ${ARGN})
endfunction()

# The tests of core/, which CI also runs under the sanitizers: `cmake --build build-asan --target core_tests`.
add_custom_target(core_tests)

# Each test runs in a process of its own, side by side with the others, on an off-screen display.
function(kelvo_tests name)
    _kelvo_executable(${name} tests tests tests_main ${ARGN})
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
        TEST_PREFIX ${name}. PROPERTIES TIMEOUT 180 ${_kelvo_test_environment})
    if(name MATCHES "^(core_|streamhub_)")
        add_dependencies(core_tests ${name})
    endif()
endfunction()
