#!/usr/bin/env bash
# Installs every Debian package the project needs that is not installed yet,
# then configures the build tree (arguments go to cmake). Used by run.sh, test.sh and sanitize.sh.
set -euo pipefail

packages=(
    # toolchain
    build-essential cmake ninja-build ccache pkg-config git
    # the formatter the sources follow (.clang-format)
    clang-format
    # Java 17 (javac, jar, jdb, libjvm.so)
    openjdk-17-jdk
    # JUCE and the system libraries Debian's JUCE expects to be linked
    juce-modules-source libflac-dev libvorbis-dev libogg-dev zlib1g-dev libpng-dev libjpeg-dev
    libcurl4-gnutls-dev libasound2-dev libjack-jackd2-dev libfreetype-dev libfontconfig1-dev
    libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev libxrender-dev
    libxcomposite-dev libgl-dev
    # fonts the look-and-feel draws with
    fonts-dejavu-core fonts-liberation
    # tests and benchmarks
    googletest libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth x11-utils zip unzip
    # input and screenshots for the tests that use the application as a user does: a window
    # manager for their private desktops and the XTEST library that sends their input
    xdotool imagemagick openbox libxtst-dev
    # a paced audio device without a sound card, and an independent maker of audio files
    jackd2 sox
    # real plug-ins to host: VST3 and LV2 effects, and LV2 MIDI plug-ins
    zam-plugins x42-plugins
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO apt-get update
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

top="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORVALE_BUILD_DIR:-$top/build}"

export CCACHE_DIR="${CCACHE_DIR:-$top/.cache/ccache}"
export CCACHE_BASEDIR="$top"
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"

if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${KORVALE_BUILD_TYPE:-Debug}" "$@"
fi
