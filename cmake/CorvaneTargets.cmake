# Helpers that keep each folder's CMakeLists.txt to a line or two.
#
# corvane_add_module(<name> [RECURSE] [UNITY] [DEPS <targets>...] [SOURCES_GLOB <globs>...])
#   A static library corvane_<name> built from the *.cpp files of the calling
#   folder. Its subfolders are modules of their own, unless RECURSE is given:
#   then the sub-folders that sort one concern of a module (analysis/read,
#   analysis/harmony, ...) are compiled into it too. Includes are written
#   from src/, e.g. #include "foundation/CorvaneLog.h". UNITY compiles its
#   files in batches (CORVANE_UNITY_MODULES_BATCH_SIZE) as one translation
#   unit each; only for folders whose files share no names at file scope,
#   which a build with the batch size 0 (the whole module in one batch)
#   confirms.
#
# corvane_add_test_suite(<name> [RECURSE] [DEPS <targets>...] [TEST_PROPERTIES <property> <value>...]
#                        [SERIAL_TESTS <regex>...])
#   One GoogleTest executable corvane_<name>_tests from the *Test.cpp files of
#   the calling folder (and its sub-folders with RECURSE), linked with the
#   shared test support (a main that points HOME and XDG_* at a temporary
#   folder and initialises JUCE). The suite is a unity build: its test files
#   are compiled a few at a time as one translation unit, so names at file
#   scope must not clash between files of the same suite (see DEVELOPERS.md).
#   TEST_PROPERTIES are set on each of its tests, beside the timeout and label
#   every suite has. The tests whose GoogleTest names match a SERIAL_TESTS
#   pattern never run beside another test (ctest's RUN_SERIAL): a test that
#   types into its window needs the X keyboard focus throughout, and any
#   test beside it that clicks a window of its own takes that focus.
#
# With CORVANE_PCH every module shares one precompiled header of the JUCE
# modules the sources include, every test suite one of those plus GoogleTest
# and GoogleMock. Each shared header is built by a small owner target whose
# compile flags match its users', as a precompiled header may only be reused
# with the flags it was made with. It is off by default: on the build machines
# measured (8-core VMs), loading a 180-210 MB header cost as much CPU time as
# parsing the headers, mostly page faults in system time, and a clean build
# took 2121 CPU s with it against 1420 s without (both with the unity builds
# below). Where page faults are cheap it may pay; measure with
# scripts/build-cost. The headers are forced into every file, which can hide a
# missing #include: files still include what they use, and a build with
# CORVANE_PCH and CORVANE_UNITY_TESTS off shows any that do not.

set(CORVANE_SOURCE_ROOT "${PROJECT_SOURCE_DIR}/src")

option(CORVANE_PCH "Precompiled headers shared by the modules and by the test suites" OFF)

option(CORVANE_UNITY_TESTS "Compile the test files of a suite in batches (unity build)" ON)
set(CORVANE_UNITY_TESTS_BATCH_SIZE 8 CACHE STRING "Test files per unity batch")
option(CORVANE_UNITY_MODULES "Compile the files of modules marked UNITY in batches" ON)
set(CORVANE_UNITY_MODULES_BATCH_SIZE 8 CACHE STRING "Source files per unity batch of a module")

# The JUCE module headers that src/, tests/ and bench/ include (all but a
# handful of files use only these). The GUI and plug-in modules stay out: the
# few files that use them parse them as before, while a header holding them
# would make every other file load several times as much.
set(CORVANE_PCH_JUCE_HEADERS
    <juce_core/juce_core.h>
    <juce_events/juce_events.h>
    <juce_data_structures/juce_data_structures.h>
    <juce_audio_basics/juce_audio_basics.h>)

# The properties every module target has; the module header's owner must have
# them too.
function(corvane_set_module_properties target)
    target_include_directories(${target} PUBLIC "${CORVANE_SOURCE_ROOT}")
    target_link_libraries(${target} PUBLIC corvane_juce Threads::Threads)
    set_target_properties(${target} PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        VISIBILITY_INLINES_HIDDEN ON
        CXX_VISIBILITY_PRESET hidden)
endfunction()

# An owner target only builds its precompiled header. It must be the same
# kind of target as its users: executables are compiled with -fPIE and
# libraries with -fPIC, and a header precompiled with one is rejected by the
# other.
#
# corvane_add_pch_owner(<target> STATIC|EXECUTABLE)
function(corvane_add_pch_owner target kind)
    set(source "${CMAKE_CURRENT_BINARY_DIR}/${target}.cpp")
    if(kind STREQUAL "EXECUTABLE")
        file(CONFIGURE OUTPUT "${source}"
             CONTENT "// Owner of a shared precompiled header; it does nothing.\nint main() { return 0; }\n")
        add_executable(${target} "${source}")
    else()
        file(CONFIGURE OUTPUT "${source}"
             CONTENT "// Owner of a shared precompiled header; nothing else to compile.\n")
        add_library(${target} STATIC "${source}")
    endif()
endfunction()

if(CORVANE_PCH)
    corvane_add_pch_owner(corvane_module_pch STATIC)
    corvane_set_module_properties(corvane_module_pch)
    target_precompile_headers(corvane_module_pch PRIVATE ${CORVANE_PCH_JUCE_HEADERS})
endif()

function(corvane_add_module name)
    cmake_parse_arguments(ARG "RECURSE;UNITY" "" "DEPS;SOURCES_GLOB" ${ARGN})
    if(NOT ARG_SOURCES_GLOB)
        set(ARG_SOURCES_GLOB "*.cpp")
    endif()
    set(globs)
    foreach(g IN LISTS ARG_SOURCES_GLOB)
        list(APPEND globs "${CMAKE_CURRENT_SOURCE_DIR}/${g}")
    endforeach()
    set(glob_mode GLOB)
    if(ARG_RECURSE)
        set(glob_mode GLOB_RECURSE)
    endif()
    file(${glob_mode} sources CONFIGURE_DEPENDS ${globs})
    file(${glob_mode} headers CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
    add_library(corvane_${name} STATIC ${sources} ${headers})
    corvane_set_module_properties(corvane_${name})
    target_link_libraries(corvane_${name} PUBLIC ${ARG_DEPS})
    if(CORVANE_PCH)
        target_precompile_headers(corvane_${name} REUSE_FROM corvane_module_pch)
    endif()
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12)
        target_compile_options(corvane_${name} PRIVATE -Werror=dangling-pointer)
    endif()
    if(ARG_UNITY AND CORVANE_UNITY_MODULES)
        set_target_properties(corvane_${name} PROPERTIES
            UNITY_BUILD ON
            UNITY_BUILD_BATCH_SIZE ${CORVANE_UNITY_MODULES_BATCH_SIZE})
    endif()
endfunction()

function(corvane_add_test_suite name)
    cmake_parse_arguments(ARG "RECURSE" "" "DEPS;TEST_PROPERTIES;SERIAL_TESTS" ${ARGN})
    set(glob_mode GLOB)
    if(ARG_RECURSE)
        set(glob_mode GLOB_RECURSE)
    endif()
    file(${glob_mode} sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp")
    add_executable(corvane_${name}_tests ${sources})
    target_link_libraries(corvane_${name}_tests PRIVATE corvane_test_support ${ARG_DEPS})
    # Test files are compiled without optimisation, which halves their compile
    # time; the code under test keeps its own flags in the module libraries.
    target_compile_options(corvane_${name}_tests PRIVATE -O0)
    if(CORVANE_PCH)
        # The owner is made in tests/support with the flags every suite has.
        target_precompile_headers(corvane_${name}_tests REUSE_FROM corvane_test_pch)
    endif()
    if(CORVANE_UNITY_TESTS)
        set_target_properties(corvane_${name}_tests PROPERTIES
            UNITY_BUILD ON
            UNITY_BUILD_BATCH_SIZE ${CORVANE_UNITY_TESTS_BATCH_SIZE})
        # GCC warns about a fixture in an anonymous namespace when the file
        # defining it is included, which in a unity build every test file is.
        # The warning is meant for headers shared between translation units;
        # each test file is still compiled exactly once.
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            target_compile_options(corvane_${name}_tests PRIVATE -Wno-subobject-linkage)
        endif()
    endif()
    # GCC 12 and later see an initializer list or other temporary read after
    # its lifetime through the optimiser's eyes: a test fixture that did so
    # passed at -O0 and built different notes at -O3. Such a read is an
    # error wherever it can be seen.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12)
        target_compile_options(corvane_${name}_tests PRIVATE -Werror=dangling-pointer)
    endif()
    # Instrumented code runs several times slower: a sanitizer build gives
    # each test the hour its run allows (scripts/corvane passes ctest
    # --timeout 3600, which a TIMEOUT property here would otherwise cut to
    # the optimised build's bound).
    set(test_timeout 600)
    if(CORVANE_SANITIZE OR CORVANE_TSAN)
        set(test_timeout 3600)
    endif()
    # The label is the suite's name: scripts/corvane runs chosen suites of
    # another build configuration with ctest -L.
    gtest_discover_tests(corvane_${name}_tests
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES TIMEOUT ${test_timeout} LABELS ${name} ${ARG_TEST_PROPERTIES})
    # The tests are known only when ctest runs: a script of our own, included
    # after the discovery's, marks the serial ones among them.
    if(ARG_SERIAL_TESTS)
        string(JOIN "|" serial_pattern ${ARG_SERIAL_TESTS})
        set(serial_script "${CMAKE_CURRENT_BINARY_DIR}/corvane_${name}_tests_serial.cmake")
        file(WRITE "${serial_script}"
            "foreach(test IN LISTS corvane_${name}_tests_TESTS)\n"
            "    if(test MATCHES [==[^(${serial_pattern})]==])\n"
            "        set_tests_properties(\"\${test}\" PROPERTIES RUN_SERIAL TRUE)\n"
            "    endif()\n"
            "endforeach()\n")
        set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${serial_script}")
    endif()
endfunction()

# corvane_add_test_fixtures(<name> <folders>...)
#   Copies the files of the given folders (relative to the calling folder)
#   into "fixtures" beside the suite's executable, where
#   corvane::test::fixturesFolder() finds them, whenever the suite is built.
function(corvane_add_test_fixtures name)
    set(commands)
    foreach(dir IN LISTS ARGN)
        list(APPEND commands COMMAND ${CMAKE_COMMAND} -E copy_directory
             "${CMAKE_CURRENT_SOURCE_DIR}/${dir}" "$<TARGET_FILE_DIR:corvane_${name}_tests>/fixtures")
    endforeach()
    add_custom_target(corvane_${name}_test_fixtures ${commands} VERBATIM)
    add_dependencies(corvane_${name}_tests corvane_${name}_test_fixtures)
endfunction()

# Adds the subfolders of the calling folder that hold a CMakeLists.txt, in the
# order given; folders not yet written are skipped.
function(corvane_add_subdirectories)
    foreach(dir IN LISTS ARGN)
        if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt")
            add_subdirectory(${dir})
        endif()
    endforeach()
endfunction()

# juce_add_binary_data with the generated code depending on the files' contents:
# JUCE's own rule makes it again only when the list of files changes, so an
# edited translation or preset would otherwise keep its old bytes in the build.
function(corvane_add_binary_data target)
    juce_add_binary_data(${target} ${ARGN})
    cmake_parse_arguments(arg "" "HEADER_NAME;NAMESPACE" "SOURCES" ${ARGN})
    add_custom_command(OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_${target}/JuceLibraryCode/BinaryData1.cpp"
        APPEND DEPENDS ${arg_SOURCES})
endfunction()
