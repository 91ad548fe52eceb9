# The JUCE modules are compiled once into one position-independent static
# library that every target links (apps, plug-ins, tests). JUCE's config
# defines must be the same for every consumer, so they are set here only.

add_library(corvane_juce STATIC)

target_link_libraries(corvane_juce
    PRIVATE
        juce::juce_core
        juce::juce_events
        juce::juce_data_structures
        juce::juce_cryptography
        juce::juce_audio_basics
        juce::juce_audio_devices
        juce::juce_audio_formats
        juce::juce_audio_processors
        juce::juce_audio_utils
        juce::juce_graphics
        juce::juce_gui_basics
        juce::juce_gui_extra
        juce::juce_dsp
    PUBLIC
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags
        juce::pkgconfig_JUCE_IMG_LINUX_DEPS)

set(CORVANE_JUCE_CONFIG_DEFINES
    JUCE_WEB_BROWSER=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_USE_CURL=1
    JUCE_LOAD_CURL_SYMBOLS_LAZILY=1
    JUCE_PLUGINHOST_VST3=1
    # The standalone's audio device can be a JACK server's (JUCE loads
    # libjack at run time), for machines where JACK holds the sound card.
    JUCE_JACK=1
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_MODAL_LOOPS_PERMITTED=0
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)

target_compile_definitions(corvane_juce PUBLIC ${CORVANE_JUCE_CONFIG_DEFINES})
target_include_directories(corvane_juce INTERFACE
    $<TARGET_PROPERTY:corvane_juce,INCLUDE_DIRECTORIES>)
target_compile_definitions(corvane_juce INTERFACE
    $<TARGET_PROPERTY:corvane_juce,COMPILE_DEFINITIONS>)
# JUCE's own sources trip a false -Wdangling-pointer on GCC 12.
target_compile_options(corvane_juce PRIVATE -w)
# Line tables only for JUCE's own code in the default build: backtraces and
# profiles still name its functions, files and lines, and the library, the
# largest compile of a clean build, compiles a fifth faster.
target_compile_options(corvane_juce PRIVATE $<$<CONFIG:RelWithDebInfo>:-g1>)
set_target_properties(corvane_juce PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    VISIBILITY_INLINES_HIDDEN ON
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden)

# Sanitizer builds: JUCE 7.0.5 has two faults of its own that many tests
# reach (scripts/ubsan.supp names them). A suppression only works on a
# recoverable check, so these two kinds of check, and only in JUCE, are
# compiled recoverable; scripts/corvane sanitize runs with halt_on_error=1,
# so any other finding of these kinds in JUCE still stops its test.
if(CORVANE_SANITIZE)
    target_compile_options(corvane_juce PRIVATE -fsanitize-recover=bounds,shift-base)
endif()
