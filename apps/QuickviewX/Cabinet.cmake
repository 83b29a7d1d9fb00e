# The web server's cabinet of the browser viewer: the program and its library in a gzipped tar, to be
# unpacked side by side. The build makes it, and a stripped installation again of the stripped files:
#   cmake -DFOLDER=<the folder of both> -DLIBRARY=<the library's file name> -P Cabinet.cmake
file(MAKE_DIRECTORY ${FOLDER}/WebServer)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar czf WebServer/QuickviewXProj.cab QuickviewX ${LIBRARY}
    WORKING_DIRECTORY ${FOLDER} COMMAND_ERROR_IS_FATAL ANY)
