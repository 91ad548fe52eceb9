# The Debian packages scripts/corvane installs, and how: sourced by it (and by
# tests/scripts/setup-packages-test.sh, which replaces package_installed and
# apt_get with fakes).
#
# libfluidsynth-dev depends on "libjack-dev | libjack-jackd2-dev". Left to
# itself apt takes the first, JACK 1's, which conflicts with JACK 2's library
# (libjack-jackd2-0, which PipeWire's JACK set-ups use too): it would remove
# the user's JACK 2, or a later install of JACK 2 would remove
# libfluidsynth-dev. So the JACK development package that matches the JACK
# library already here is installed first, by name, and no install may
# remove a package. The commands that run the tests also install the JACK
# server the tests start (install_test_packages): the one that speaks to
# that same library.
#
# Fonts: the window draws the characters its UI face lacks with an installed
# face that has them, but JUCE reads only .ttf/.otf files, and a bare Debian
# has none for East Asian names. fonts-ipafont-gothic draws Japanese (and the
# Japanese UI), fonts-droid-fallback Chinese, fonts-nanum Korean (Droid's
# face lacks most Hangul); DejaVu, which fontconfig brings, covers Greek,
# Cyrillic, Arabic and Hebrew. A test draws a name in each of these scripts.

setup_packages=(
  build-essential cmake ninja-build pkg-config ccache
  juce-modules-source libeigen3-dev libsqlite3-dev zlib1g-dev
  libfluidsynth-dev fluidsynth timgm6mb-soundfont
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libcurl4-openssl-dev
  xvfb xauth x11-utils imagemagick
  fonts-ipafont-gothic fonts-droid-fallback fonts-nanum
  python3-onnx
)

# What only the tests need besides: a real browser, in which a test renders
# the library report page and reads what its charts drew.
test_packages=(
  chromium
)

# The two ways this file reaches the system; the test replaces both.
# package_installed NAME: whether dpkg has NAME installed.
package_installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

# apt_get ARGS...: apt-get, through sudo when not root.
apt_get() {
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get "$@"
}

# apt_simulate ARGS...: what "apt-get install ARGS" would do, changing nothing.
apt_simulate() {
  apt_get -s -q install --no-install-recommends "$@" 2>&1
}

# apt_install ARGS...: installs for real; apt stops rather than remove a package.
apt_install() {
  apt_get install -y -q --no-install-recommends --no-remove "$@"
}

# jack_dev_package: the JACK development package for this machine, printed.
#   an installed one (libjack-jackd2-dev or libjack-dev) stays;
#   JACK 2 (libjack-jackd2-0) or PipeWire's JACK (pipewire-jack): libjack-jackd2-dev;
#   JACK 1 (libjack0): libjack-dev;
#   no JACK: the one apt picks for libfluidsynth-dev, provided that removes
#   nothing, else the other one when that removes nothing.
# Prints nothing and fails when no choice installs without a removal.
jack_dev_package() {
  local p
  for p in libjack-jackd2-dev libjack-dev; do
    package_installed "$p" && { echo "$p"; return 0; }
  done
  if package_installed libjack-jackd2-0 || package_installed pipewire-jack; then
    echo libjack-jackd2-dev
    return 0
  fi
  if package_installed libjack0; then
    echo libjack-dev
    return 0
  fi

  local picked
  local simulation
  simulation="$(apt_simulate libfluidsynth-dev)" || simulation=""
  picked="$(printf '%s\n' "$simulation" | sed -n 's/^Inst \(libjack-dev\|libjack-jackd2-dev\) .*/\1/p' | sed -n 1p)"
  local candidates=()
  [ -n "$picked" ] && candidates+=("$picked")
  for p in libjack-jackd2-dev libjack-dev; do
    [ "$p" != "$picked" ] && candidates+=("$p")
  done
  for p in "${candidates[@]}"; do
    local removals
    if removals="$(simulated_removals "$p" libfluidsynth-dev 2>/dev/null)" && [ -z "$removals" ]; then
      echo "$p"
      return 0
    fi
  done
  return 1
}

# simulated_removals ARGS...: the packages "apt-get install ARGS" would remove,
# one a line. Fails, showing apt's answer, when apt cannot install them at all.
simulated_removals() {
  local out
  out="$(apt_simulate "$@")" || { printf '%s\n' "$out" >&2; return 1; }
  printf '%s\n' "$out" | sed -n 's/^Remv \([^ ]*\) .*/\1/p'
}

# installs_without_removals ARGS...: whether apt can install ARGS removing
# nothing; says why not (apt's answer, or what would go) when it cannot.
installs_without_removals() {
  local removals
  if ! removals="$(simulated_removals "$@")"; then
    echo "corvane: apt cannot install $* (its answer is above); nothing was installed" >&2
    return 1
  fi
  if [ -n "$removals" ]; then
    echo "corvane: installing $* would remove:" $removals >&2
    echo "corvane: nothing was installed; resolve the conflict by hand, then run again" >&2
    return 1
  fi
}

# install_missing [PACKAGES...]: installs the packages of setup_packages (and
# those named) that are missing, the JACK development package first. Stops,
# installing nothing, when apt would have to remove a package.
install_missing() {
  local missing=() p
  for p in "${setup_packages[@]}" "$@"; do
    package_installed "$p" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0

  echo "corvane: installing ${missing[*]}"
  apt_get update -q || return 1

  local jack=()
  if [[ " ${missing[*]} " == *" libfluidsynth-dev "* ]]; then
    local choice
    if ! choice="$(jack_dev_package)"; then
      echo "corvane: no JACK development package installs here without removing a package;" \
           "install libjack-jackd2-dev (JACK 2, PipeWire) or libjack-dev (JACK 1) by hand, then run again" >&2
      return 1
    fi
    package_installed "$choice" || jack=("$choice")
  fi

  installs_without_removals "${jack[@]}" "${missing[@]}" || return 1

  if [ ${#jack[@]} -gt 0 ]; then
    echo "corvane: installing ${jack[0]} first, to match the JACK library here"
    apt_install "${jack[@]}" || return 1
  fi
  apt_install "${missing[@]}"
}

# jack_server_package: the JACK server for the JACK library here, printed:
#   an installed server (jackd2 or jackd1) stays: each depends on its own
#   library, so it is the one that matches;
#   JACK 2's library (libjack-jackd2-0) or PipeWire's JACK: jackd2;
#   JACK 1's library (libjack0): jackd1.
# Prints nothing and fails when no JACK library is installed.
jack_server_package() {
  local p
  for p in jackd2 jackd1; do
    package_installed "$p" && { echo "$p"; return 0; }
  done
  if package_installed libjack-jackd2-0 || package_installed pipewire-jack; then
    echo jackd2
    return 0
  fi
  if package_installed libjack0; then
    echo jackd1
    return 0
  fi
  return 1
}

# install_test_packages: after install_missing, the JACK server the tests
# start (a dummy one of their own), matching the JACK library the build
# links. Stops, installing nothing, when apt would remove a package.
install_test_packages() {
  local server
  if ! server="$(jack_server_package)"; then
    echo "corvane: no JACK library is installed, so no JACK server matches it; run the set-up again" >&2
    return 1
  fi
  package_installed "$server" && return 0

  echo "corvane: installing $server, the JACK server of the JACK library here, for the tests"
  apt_get update -q || return 1
  installs_without_removals "$server" || return 1
  apt_install "$server"
}
