# Install rules: the programs in bin/, the shared files (sample library, locales/, the help file)
# in share/orvel-reports/ where ProgramPaths finds them, the desktop entry, the icon, the man pages
# and the systemd user units of the scheduled reports.
set(ORVEL_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/orvel-reports)
set(ORVEL_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
# User units go to <prefix>/lib/systemd/user (not the multiarch library folder).
set(ORVEL_USER_UNIT_DIR lib/systemd/user)

find_program(HELP2MAN_PROGRAM help2man)
find_program(GZIP_PROGRAM gzip)

# orvel_install_tool(<target> [DESCRIPTION text])
# Installs a command-line tool into bin/ with a man page made from its --help.
function(orvel_install_tool target)
    cmake_parse_arguments(A "" "DESCRIPTION" "" ${ARGN})
    install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    if(NOT HELP2MAN_PROGRAM OR NOT GZIP_PROGRAM)
        message(STATUS "help2man or gzip missing: no man page for ${target}")
        return()
    endif()
    set(page ${CMAKE_BINARY_DIR}/man/${target}.1)
    add_custom_command(OUTPUT ${page}.gz
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
        COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
                ${HELP2MAN_PROGRAM} --no-info --no-discard-stderr
                --version-string=${PROJECT_VERSION} --name=${A_DESCRIPTION}
                --section=1 --output=${page} $<TARGET_FILE:${target}>
        COMMAND ${GZIP_PROGRAM} -9nf ${page}
        DEPENDS ${target}
        COMMENT "Man page of ${target}"
        VERBATIM)
    add_custom_target(${target}_man ALL DEPENDS ${page}.gz)
    install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()

install(FILES ${ORVEL_PACKAGING_DIR}/orvel-reports.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ORVEL_PACKAGING_DIR}/orvel-reports.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The service names the runner by its installed path, known only when installing (a prefix given
# to `cmake --install --prefix` included); each prefix configures its own copy, so installs into
# two prefixes at once do not meet.
install(CODE "
    set(ORVEL_BINDIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    string(MD5 orvel_prefix_key \"\${ORVEL_BINDIR}\")
    set(orvel_unit \"${CMAKE_BINARY_DIR}/packaging/\${orvel_prefix_key}/orvel-reports-due.service\")
    configure_file(\"${ORVEL_PACKAGING_DIR}/systemd/orvel-reports-due.service.in\" \"\${orvel_unit}\" @ONLY)
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${ORVEL_USER_UNIT_DIR}\" TYPE FILE
        FILES \"\${orvel_unit}\")
    get_filename_component(orvel_unit_dir \"\${orvel_unit}\" DIRECTORY)
    file(REMOVE_RECURSE \"\${orvel_unit_dir}\")
")
install(FILES ${ORVEL_PACKAGING_DIR}/systemd/orvel-reports-due.timer
    DESTINATION ${ORVEL_USER_UNIT_DIR})
