#!/usr/bin/env bash
# Installs everything the build and the tests need on a Debian bookworm
# machine, and cross-builds the libraries Debian has no mingw package for
# (GoogleTest, PCRE2, minizip, FreeImage with its format libraries) once per
# target into a cache:
#   ${QX_DEPS_ROOT:-~/.cache/tabrellex/deps}/<triple>
# Does nothing when everything is present already. QX_SETUP_JOBS: the
# compile jobs (the cores by default).
#   scripts/setup.sh                  both targets (side by side)
#   scripts/setup.sh x86_64|i686 ...  the named targets' libraries only (the
#                                     test command builds the 32-bit ones
#                                     while the tests run)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
deps_root=${QX_DEPS_ROOT:-$HOME/.cache/tabrellex/deps}
jobs=${QX_SETUP_JOBS:-$(nproc)}

packages=(
  mingw-w64 g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
  gcc-mingw-w64-x86-64-posix gcc-mingw-w64-i686-posix libz-mingw-w64-dev
  wine64 xvfb xauth x11-apps cmake ninja-build googletest fonts-wine dpkg-dev
  python3 bzip2 xz-utils procps util-linux unzip iproute2
  dnsmasq-base microsocks nginx-light
  dovecot-core dovecot-submissiond python3-aiosmtpd winbind
  openssl osslsigncode
  tango-icon-theme librsvg2-bin
)

need_sources() {
  [ -n "$(apt-cache showsrc pcre2 2>/dev/null | head -n 1)" ]
}

install_packages() {
  local missing=() p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    # Mail and login servers are test peers only: their system services must
    # not start while they are installed.
    local guard=
    if [ ! -e /usr/sbin/policy-rc.d ]; then
      guard=/usr/sbin/policy-rc.d
      printf '#!/bin/sh\nexit 101\n' > "$guard"
      chmod +x "$guard"
    fi
    apt-get update -qq
    apt-get install -y -qq "${missing[@]}" >/dev/null
    [ -z "$guard" ] || rm -f "$guard"
  fi
}

ensure_deb_src() {
  need_sources && return 0
  if ! grep -rqs '^Types: deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    cat > /etc/apt/sources.list.d/tabrellex-deb-src.sources <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  fi
  apt-get update -qq
}

# fetch_source NAME VERSION...: unpacks the first version that downloads into
# $deps_root/src/NAME and prints the folder. Pinned main-archive versions come
# first: the newest security versions may miss their patch files. Both
# targets' builds ask for sources at once: one fetch (and apt-get) at a time.
fetch_source() {
  mkdir -p "$deps_root/src"
  (
    flock 8
    fetch_source_locked "$@"
  ) 8>"$deps_root/src/.lock"
}

fetch_source_locked() {
  local name=$1; shift
  local dir=$deps_root/src/$name v
  if [ -f "$dir/.unpacked" ]; then echo "$dir"; return 0; fi
  ensure_deb_src
  rm -rf "$dir" "$dir.tmp"; mkdir -p "$dir.tmp"
  for v in "$@" ""; do
    if (cd "$dir.tmp" && apt-get source -qq --download-only "$name${v:+=$v}" >/dev/null 2>&1); then
      break
    fi
    rm -f "$dir.tmp"/*
  done
  (cd "$dir.tmp" && dpkg-source -x --no-check ./*.dsc unpacked >/dev/null)
  mv "$dir.tmp/unpacked" "$dir"
  rm -rf "$dir.tmp"
  touch "$dir/.unpacked"
  echo "$dir"
}

cmake_dep() {  # cmake_dep TRIPLE NAME SOURCE ARGS...
  local triple=$1 name=$2 src=$3; shift 3
  local arch=${triple%%-*} b=$deps_root/build/$triple/$name
  rm -rf "$b"
  cmake -S "$src" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-$arch.cmake" -DQX_DEPS_ROOT="$deps_root" \
    -DCMAKE_INSTALL_PREFIX="$deps_root/$triple" "$@" >/dev/null
  cmake --build "$b" -j "$jobs" >/dev/null
  cmake --install "$b" >/dev/null
  rm -rf "$b"
}

build_deps() {
  local triple=$1 prefix=$deps_root/$1
  mkdir -p "$prefix"
  # GoogleTest only for the target whose test programs are built and run
  # (the 32-bit target is compiled without them).
  if [ "$triple" = x86_64-w64-mingw32 ] && [ ! -f "$prefix/.stamp-googletest" ]; then
    echo "setup: building GoogleTest for $triple"
    cmake_dep "$triple" googletest /usr/src/googletest -DCMAKE_CXX_FLAGS="-gdwarf-4" \
      -Dgtest_disable_pthreads=OFF
    touch "$prefix/.stamp-googletest"
  fi
  if [ ! -f "$prefix/.stamp-pcre2" ]; then
    echo "setup: building PCRE2 for $triple"
    local src; src=$(fetch_source pcre2 10.42-1)
    cmake_dep "$triple" pcre2 "$src" -DBUILD_SHARED_LIBS=OFF -DBUILD_STATIC_LIBS=ON \
      -DPCRE2_BUILD_PCRE2_8=ON -DPCRE2_BUILD_PCRE2_16=ON -DPCRE2_SUPPORT_JIT=ON \
      -DPCRE2_SUPPORT_UNICODE=ON -DPCRE2_BUILD_TESTS=OFF -DPCRE2_BUILD_PCRE2GREP=OFF \
      -DPCRE2_STATIC_PIC=ON
    touch "$prefix/.stamp-pcre2"
  fi
  if [ ! -f "$prefix/.stamp-minizip-crypt" ]; then
    echo "setup: building minizip for $triple"
    local src; src=$(fetch_source zlib 1:1.2.13.dfsg-1)
    cmake_dep "$triple" minizip "$top/cmake/deps/minizip" -DMINIZIP_SOURCE_DIR="$src/contrib/minizip"
    touch "$prefix/.stamp-minizip-crypt"
  fi
  build_image_deps "$triple"
}

# image_dep TRIPLE NAME SOURCE-PACKAGE VERSIONS CMAKE-ARGS...: one format
# library of FreeImage from its Debian source (VERSIONS: blank-separated,
# tried first), static, into the target's prefix.
image_dep() {
  local triple=$1 name=$2 package=$3 versions=$4 prefix=$deps_root/$1 src; shift 4
  [ -f "$prefix/.stamp-$name" ] && return 0
  echo "setup: building $name for $triple"
  # shellcheck disable=SC2086 # the versions are separate words
  src=$(fetch_source "$package" $versions)
  cmake_dep "$triple" "$name" "$src" -Wno-dev --no-warn-unused-cli -DBUILD_SHARED_LIBS=OFF \
    -DZLIB_USE_STATIC_LIBS=ON -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" "$@"
  touch "$prefix/.stamp-$name"
}

# FreeImage decodes files from outside (images the user opens, help
# documents, clipboard data): it and its format libraries are built only from
# Debian's patched sources, which carry the security fixes.
build_image_deps() {
  local triple=$1
  image_dep "$triple" libjpeg libjpeg-turbo "1:2.1.5-2" -DENABLE_SHARED=OFF \
    -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF
  image_dep "$triple" libpng libpng1.6 "1.6.39-2+deb12u5" -DPNG_SHARED=OFF -DPNG_STATIC=ON \
    -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
  image_dep "$triple" libtiff tiff "4.5.0-6+deb12u4" -Dtiff-tools=OFF -Dtiff-tests=OFF \
    -Dtiff-contrib=OFF -Dtiff-docs=OFF -Dcxx=OFF -Djpeg=ON -Dzlib=ON -Dpixarlog=ON \
    -Djbig=OFF -Dlzma=OFF -Dzstd=OFF -Dwebp=OFF -Dlerc=OFF -Dlibdeflate=OFF
  image_dep "$triple" libwebp libwebp "1.2.4-0.2+deb12u1" -DWEBP_BUILD_ANIM_UTILS=OFF \
    -DWEBP_BUILD_CWEBP=OFF -DWEBP_BUILD_DWEBP=OFF -DWEBP_BUILD_GIF2WEBP=OFF \
    -DWEBP_BUILD_IMG2WEBP=OFF -DWEBP_BUILD_VWEBP=OFF -DWEBP_BUILD_WEBPINFO=OFF \
    -DWEBP_BUILD_WEBPMUX=OFF -DWEBP_BUILD_EXTRAS=OFF -DWEBP_BUILD_LIBWEBPMUX=ON
  image_dep "$triple" openjpeg openjpeg2 "2.5.0-2+deb12u3" -DBUILD_STATIC_LIBS=ON \
    -DBUILD_CODEC=OFF -DBUILD_TESTING=OFF -DBUILD_DOC=OFF
  local prefix=$deps_root/$triple src
  # The stamp names the plug-in set: a cache built with fewer plug-ins is
  # built again.
  if [ ! -f "$prefix/.stamp-freeimage-webp-j2k" ]; then
    echo "setup: building FreeImage for $triple"
    src=$(fetch_source freeimage "3.18.0+ds2-9+deb12u1")
    cmake_dep "$triple" freeimage "$top/cmake/deps/freeimage" -DFREEIMAGE_SOURCE_DIR="$src" \
      -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG"
    touch "$prefix/.stamp-freeimage-webp-j2k"
  fi
}

archs=("$@")
[ $# -gt 0 ] || archs=(x86_64 i686)
triples=()
for arch in "${archs[@]}"; do
  case "$arch" in
    x86_64|i686) triples+=("$arch-w64-mingw32") ;;
    *) echo "usage: $0 [x86_64|i686]..." >&2; exit 2 ;;
  esac
done

install_packages
mkdir -p "$deps_root"
# The targets build side by side: much of a dependency build is its
# configure step, which runs on one core.
(
  flock 9
  pids=()
  for triple in "${triples[@]}"; do
    build_deps "$triple" 9>&- &
    pids+=($!)
  done
  status=0
  for pid in "${pids[@]}"; do wait "$pid" || status=1; done
  exit $status
) 9>"$deps_root/.lock"
