# Run by the build (cmake -P) before the About module compiles: writes OUTPUT,
# a C++ file holding the source tree's version-control description and the
# time of the stamp, unless OUTPUT already holds this description and was
# written by this very script. Leaving the file alone when nothing changed
# keeps every build after the first from compiling and linking again.
#
#   cmake -DSOURCE_DIR=<tree> -DOUTPUT=<file> -P BuildStamp.cmake

set(description "unknown")
find_package(Git QUIET)
if(GIT_FOUND)
    # Only the tree's own repository describes it: git climbs from SOURCE_DIR
    # to any enclosing one, and a source tree unpacked inside an unrelated
    # repository would otherwise be stamped with that repository's commit.
    execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" rev-parse --show-toplevel
        OUTPUT_VARIABLE toplevel OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE toplevel_status ERROR_QUIET)
    get_filename_component(source_real "${SOURCE_DIR}" REALPATH)
    if(toplevel_status EQUAL 0 AND NOT toplevel STREQUAL "")
        get_filename_component(toplevel_real "${toplevel}" REALPATH)
    else()
        set(toplevel_real "")
    endif()
    if(toplevel_real STREQUAL source_real)
        execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" describe --tags --always --dirty
            OUTPUT_VARIABLE described OUTPUT_STRIP_TRAILING_WHITESPACE
            RESULT_VARIABLE described_status ERROR_QUIET)
        # Only the characters a description is made of reach the C++ string.
        if(described_status EQUAL 0 AND described MATCHES "^[A-Za-z0-9._/+-]+$")
            set(description "${described}")
        endif()
    endif()
endif()

# The marker names this script's own version too (a digest of its text), so
# that a change to what it writes reaches a tree whose description stayed.
file(SHA1 "${CMAKE_CURRENT_LIST_FILE}" script_digest)
string(SUBSTRING "${script_digest}" 0 12 script_version)
set(marker "// stamp ${script_version}, description: ${description}")
if(EXISTS "${OUTPUT}")
    file(STRINGS "${OUTPUT}" first_line LIMIT_COUNT 1)
    if(first_line STREQUAL marker)
        return()
    endif()
endif()

string(TIMESTAMP stamp_time "%Y-%m-%d %H:%M:%S")
file(WRITE "${OUTPUT}" "${marker}
// Written by src/ui/about/BuildStamp.cmake at build time; not kept in the tree.
#include \"ui/about/BuildRevision.h\"

const char* const buildSourceDescription = \"${description}\";
const char* const buildStampTime = \"${stamp_time}\";
")
