# ONNX Runtime for the AI generators. The Radude loads it at run time from
# its own folder (src/algorithms/ai/OrtRuntimeLoader.h) and never links it.
# scripts/corvane fetches the library once into a cache outside the build
# folder (npm's onnxruntime-node 1.31.1 tarball, no install scripts run);
# the build copies it where each module looks for it.
set(CORVANE_ONNXRUNTIME_LIBRARY "$ENV{HOME}/.cache/corvane/onnxruntime-1.31.1/libonnxruntime.so.1"
    CACHE FILEPATH "libonnxruntime.so.1 (ONNX Runtime 1.31.1, Linux x64)")

if(EXISTS "${CORVANE_ONNXRUNTIME_LIBRARY}")
    set(CORVANE_HAVE_ONNXRUNTIME ON)
else()
    set(CORVANE_HAVE_ONNXRUNTIME OFF)
    message(WARNING "ONNX Runtime not found at ${CORVANE_ONNXRUNTIME_LIBRARY}: the AI generators will fail "
                    "at run time and the runtime tests are left out (scripts/corvane fetches it).")
endif()

# corvane_copy_onnxruntime(<target> <folder>)
#   After <target> is built, copies the library into <folder> (a generator
#   expression is fine) as libonnxruntime.so.1, owner-writable only: the
#   loader refuses a library that group or others may write.
function(corvane_copy_onnxruntime target folder)
    if(NOT CORVANE_HAVE_ONNXRUNTIME)
        return()
    endif()
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${folder}"
        COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${CORVANE_ONNXRUNTIME_LIBRARY}"
                "${folder}/libonnxruntime.so.1"
        COMMAND chmod 0755 "${folder}/libonnxruntime.so.1"
        VERBATIM)
endfunction()
