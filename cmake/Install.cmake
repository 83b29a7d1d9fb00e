# `cmake --install` and the .deb. The programs live together in one folder, as in the build: each finds
# beside itself what it hands out or starts (postrunner, the light viewer's package, the web server's
# downloads, the browser viewer's library). Links in bin/ and desktop entries make them reachable.
set(KELVO_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/kelvo)
set(KELVO_PROGRAMS recorder teleview backupview lensmate cardview postrunner Quickview QuickviewX)

set_target_properties(${KELVO_PROGRAMS} app_QuickviewX streamhub PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS ${KELVO_PROGRAMS} app_QuickviewX streamhub
    RUNTIME DESTINATION ${KELVO_INSTALL_DIR} LIBRARY DESTINATION ${KELVO_INSTALL_DIR})
install(PROGRAMS ${PROJECT_BINARY_DIR}/bin/RemotePackage.dat DESTINATION ${KELVO_INSTALL_DIR})
install(DIRECTORY ${PROJECT_BINARY_DIR}/bin/WebServer DESTINATION ${KELVO_INSTALL_DIR})
# A stripped installation (install/strip, and so the .deb) strips the programs that are handed out too:
# the light viewer's package and its download, and the browser viewer's cabinet, made again of the
# stripped files.
install(CODE "if(CMAKE_INSTALL_DO_STRIP)
    set(folder \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${KELVO_INSTALL_DIR}\")
    execute_process(COMMAND \"${CMAKE_STRIP}\" \"\${folder}/RemotePackage.dat\"
        \"\${folder}/WebServer/Remote_Program_V${PROJECT_VERSION}.exe\" COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND \"${CMAKE_COMMAND}\" \"-DFOLDER=\${folder}\" -DLIBRARY=$<TARGET_FILE_NAME:app_QuickviewX>
        -P \"${PROJECT_SOURCE_DIR}/apps/QuickviewX/Cabinet.cmake\" COMMAND_ERROR_IS_FATAL ANY)
endif()")

# The links are named after the suite, so that no other package's program is shadowed.
foreach(program IN LISTS KELVO_PROGRAMS)
    string(TOLOWER kelvo-${program} link)
    file(RELATIVE_PATH target ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}
        ${CMAKE_INSTALL_PREFIX}/${KELVO_INSTALL_DIR}/${program})
    install(CODE "file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
        file(CREATE_LINK ${target} \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${link}\" SYMBOLIC)")
endforeach()
# The README's links lead into docs/, which lies beside it as in the source.
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kelvo)
install(FILES cmake/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kelvo)
# Who answers for the package, in its control file and its changelog.
set(KELVO_PACKAGE_CONTACT "Kelvo developers <developers@kelvo.example>"
    CACHE STRING "The maintainer of the .deb: a name and a mail address")
# As Debian keeps it: compressed, without the time of compression.
configure_file(cmake/changelog.in changelog @ONLY)
install(CODE "execute_process(COMMAND gzip -9nc \"${PROJECT_BINARY_DIR}/changelog\"
        OUTPUT_FILE \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/doc/kelvo/changelog.gz\"
        COMMAND_ERROR_IS_FATAL ANY)")
install(DIRECTORY docs DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kelvo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvo)
set(CPACK_PACKAGE_VENDOR Kelvo)
set(CPACK_PACKAGE_CONTACT ${KELVO_PACKAGE_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Video-surveillance suite: recorder, remote client and players")
set(CPACK_PACKAGE_DESCRIPTION "\
The recorder connects to up to ${KELVO_CHANNELS} network cameras (ONVIF, RTSP or Motion
JPEG over HTTP), shows them live in split layouts on one or more monitors
and records them continuously, on a schedule or on events into a video store
of its own. It plays the recordings back, searches and exports them, answers
motion, alarm inputs and video loss with e-mail, sound and pop-ups, and
serves remote clients and web browsers.
.
Around it: a remote client with the recorder's live view, playback and
set-up over the network; a backup player for a copy of the recordings; two
light viewers for live pictures; a camera tool that finds cameras and backs
the settings up; and a player for the memory cards of cameras.")
set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}_${PROJECT_VERSION}_amd64)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)  # as a Debian package is: the debugging information stays in the build
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/lib ${PROJECT_BINARY_DIR}/bin)
# What no library link shows: the windows' fonts and platforms, and the picture formats' plugins.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-inter, fonts-noto-cjk, qt6-qpa-plugins")
include(CPack)
