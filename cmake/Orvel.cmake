# orvel_subsystem(<name> [DEPS <targets>...])
# One static library per source folder, named orvel_<name>, built from every .cpp below the folder.
# A folder without sources yet becomes an interface library, so dependants link it all the same.
function(orvel_subsystem name)
    cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    list(FILTER srcs INCLUDE REGEX "\\.cpp$")
    set(target orvel_${name})
    if(srcs)
        file(GLOB_RECURSE hdrs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
        add_library(${target} STATIC ${srcs} ${hdrs})
        orvel_refresh_moc_on_new_headers(${target} "${hdrs}")
        target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${target} PUBLIC ${A_DEPS})
        orvel_warnings(${target})
    else()
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${target} INTERFACE ${A_DEPS})
    endif()
endfunction()

# Ninja's moc step of an existing build folder only watches the headers it has scanned before, so
# a new Q_OBJECT header would get no moc and the link would fail. When the header list changes,
# the step's stamp is removed, which makes it scan again.
function(orvel_refresh_moc_on_new_headers target hdrs)
    set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_headers.txt)
    string(JOIN "\n" now ${hdrs})
    set(before "")
    if(EXISTS ${list_file})
        file(READ ${list_file} before)
    endif()
    if(NOT before STREQUAL now)
        file(WRITE ${list_file} "${now}")
        file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
    endif()
endfunction()

function(orvel_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# orvel_test(<subsystem> DEPS <targets>...)
# One test program per tests/ folder from every *_test.cpp in it; each GoogleTest case is a CTest test.
function(orvel_test name)
    cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
    # Called from tests/<name>/CMakeLists.txt; fuzz targets under fuzz/ build apart.
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    list(FILTER srcs EXCLUDE REGEX "/fuzz/")
    if(NOT srcs)
        return()
    endif()
    set(target test_${name})
    add_executable(${target} ${srcs})
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_link_libraries(${target} PRIVATE orvel_test_main ${A_DEPS})
    orvel_warnings(${target})
    gtest_discover_tests(${target}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ORVEL_BIN_DIR=${ORVEL_OUTPUT_DIR};ORVEL_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
                   TIMEOUT 600)
endfunction()
