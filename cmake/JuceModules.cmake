# JUCE from Debian's juce-modules-source, compiled once into one static library.
find_package(JUCE CONFIG REQUIRED)
find_package(PkgConfig REQUIRED)

# Debian's JUCE ships without its bundled codecs and image libraries: use the system ones.
pkg_check_modules(KORVALE_SYSTEM_LIBS REQUIRED IMPORTED_TARGET
    flac vorbis vorbisenc vorbisfile ogg zlib libpng libjpeg libcurl alsa freetype2 fontconfig)

add_library(korvale_juce STATIC)

target_link_libraries(korvale_juce
    PRIVATE
        juce::juce_core
        juce::juce_events
        juce::juce_data_structures
        juce::juce_cryptography
        juce::juce_graphics
        juce::juce_gui_basics
        juce::juce_gui_extra
        juce::juce_audio_basics
        juce::juce_audio_devices
        juce::juce_audio_formats
        juce::juce_audio_processors
        juce::juce_audio_utils
        juce::juce_opengl
    PUBLIC
        PkgConfig::KORVALE_SYSTEM_LIBS)

target_compile_definitions(korvale_juce
    PUBLIC
        JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
        JUCE_STANDALONE_APPLICATION=1
        JUCE_MODAL_LOOPS_PERMITTED=1
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=1
        JUCE_LOAD_CURL_SYMBOLS_LAZILY=0
        JUCE_PLUGINHOST_VST3=1
        JUCE_PLUGINHOST_LV2=1
        JUCE_PLUGINHOST_VST=0
        JUCE_PLUGINHOST_AU=0
        JUCE_PLUGINHOST_LADSPA=0
        JUCE_ALSA=1
        JUCE_JACK=1
        JUCE_USE_FLAC=1
        JUCE_USE_OGGVORBIS=1
        JUCE_USE_MP3AUDIOFORMAT=0
        JUCE_INCLUDE_FLAC_CODE=0
        JUCE_INCLUDE_OGGVORBIS_CODE=0
        JUCE_INCLUDE_ZLIB_CODE=0
        JUCE_INCLUDE_PNGLIB_CODE=0
        JUCE_INCLUDE_JPEGLIB_CODE=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_USE_XRANDR=1
        JUCE_USE_XINERAMA=1
        JUCE_DISABLE_JUCE_VERSION_PRINTING=1
    INTERFACE
        $<TARGET_PROPERTY:korvale_juce,COMPILE_DEFINITIONS>)

target_include_directories(korvale_juce
    INTERFACE
        $<TARGET_PROPERTY:korvale_juce,INCLUDE_DIRECTORIES>)

# JUCE's own sources warn a lot; their warnings are not ours to fix.
target_compile_options(korvale_juce PRIVATE -w)

# The framework is not ours to step through: no debug information keeps its objects and every link small.
target_compile_options(korvale_juce PRIVATE $<$<CONFIG:Debug>:-g0>)

# The framework's core module has globals with dynamic initializers (its clock's counter among
# them) that namespace-scope identifiers, its own and ours, reach through the string pool before
# that module's turn to initialize; the value read is the zero the initializer then stores again.
# AddressSanitizer's check of initialization order would stop every such program at its start,
# whatever the link order, so that module's globals are left out of the sanitizer's checks of
# globals. Its heap and stack, and every other module, stay checked.
if(KORVALE_SANITIZE AND NOT KORVALE_SANITIZE STREQUAL "thread" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set_source_files_properties(${JUCE_MODULES_DIR}/juce_core/juce_core.cpp PROPERTIES COMPILE_OPTIONS "--param=asan-globals=0")
endif()
