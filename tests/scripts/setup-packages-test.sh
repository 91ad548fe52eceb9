#!/usr/bin/env bash
# The set-up's choice of JACK development package and of the tests' JACK
# server, and its refusal to remove packages, against a fake dpkg and a fake apt: nothing on this machine is
# asked or changed.
#
#   setup-packages-test.sh CASE    runs one case (ctest runs each on its own)
#   setup-packages-test.sh         runs every case
set -uo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=../../scripts/setup-packages.sh
source "$here/../../scripts/setup-packages.sh"

# The fake machine: the installed packages, and every apt-get call made.
fake_installed=()
apt_calls=()

package_installed() {
  local p
  for p in "${fake_installed[@]}"; do
    [ "$p" = "$1" ] && return 0
  done
  return 1
}

# A small model of apt's answers for the JACK packages, in apt-get -s's own
# words: libfluidsynth-dev takes the JACK development package asked for or
# installed, else its first alternative (libjack-dev, or the one named in
# fake_apt_first_choice); each JACK flavour's packages conflict with the
# other's. A package named in fake_conflicts_with_remove is answered with a
# removal of fake_removed_by_it.
fake_apt_first_choice=libjack-dev
fake_conflicts_with_remove=""
fake_removed_by_it=""

fake_simulate() {
  local wanted=("$@") dev="" p
  local is_wanted
  is_wanted() { local w; for w in "${wanted[@]}"; do [ "$w" = "$1" ] && return 0; done; return 1; }

  for p in libjack-jackd2-dev libjack-dev; do
    if is_wanted "$p" || package_installed "$p"; then dev="$p"; break; fi
  done
  if [ -z "$dev" ] && is_wanted libfluidsynth-dev; then
    dev="$fake_apt_first_choice"
  fi

  local installs=() removals=()
  for p in "${wanted[@]}"; do
    package_installed "$p" || installs+=("$p")
  done
  if [ -n "$dev" ] && ! package_installed "$dev" && ! is_wanted "$dev"; then
    installs+=("$dev")
  fi
  # A JACK server brings its own library, which conflicts with the other
  # flavour's library and headers.
  if is_wanted jackd2; then
    package_installed libjack-jackd2-0 || installs+=(libjack-jackd2-0)
    for p in libjack-dev libjack0 jackd1; do package_installed "$p" && removals+=("$p"); done
  fi
  if is_wanted jackd1; then
    package_installed libjack0 || installs+=(libjack0)
    for p in libjack-jackd2-dev libjack-jackd2-0 jackd2; do package_installed "$p" && removals+=("$p"); done
  fi
  case "$dev" in
    libjack-dev)
      package_installed libjack0 || installs+=(libjack0)
      for p in libjack-jackd2-0 libjack-jackd2-dev; do package_installed "$p" && removals+=("$p"); done
      ;;
    libjack-jackd2-dev)
      package_installed libjack-jackd2-0 || installs+=(libjack-jackd2-0)
      for p in libjack-dev libjack0; do package_installed "$p" && removals+=("$p"); done
      ;;
  esac
  if [ -n "$fake_conflicts_with_remove" ] && is_wanted "$fake_conflicts_with_remove"; then
    removals+=("$fake_removed_by_it")
  fi

  echo "Reading package lists..."
  for p in "${removals[@]}"; do echo "Remv $p [1.0-1]"; done
  for p in "${installs[@]}"; do echo "Inst $p (1.0-1 Debian:12/stable [amd64])"; done
  for p in "${installs[@]}"; do echo "Conf $p (1.0-1 Debian:12/stable [amd64])"; done
}

apt_get() {
  apt_calls+=("$*")
  if [ "$1" = "-s" ]; then
    shift
    while [ $# -gt 0 ] && [ "${1#-}" != "$1" ] || [ "${1:-}" = install ]; do shift; done
    fake_simulate "$@"
    return 0
  fi
  return 0
}

# The installs that would change the machine, in order.
real_installs() {
  local c
  for c in "${apt_calls[@]}"; do
    [[ "$c" == install* ]] && echo "$c"
  done
}

fresh_machine() {
  fake_installed=()
  apt_calls=()
  fake_apt_first_choice=libjack-dev
  fake_conflicts_with_remove=""
  fake_removed_by_it=""
  # Everything but libfluidsynth-dev is there already.
  local p
  for p in "${setup_packages[@]}"; do
    [ "$p" != libfluidsynth-dev ] && fake_installed+=("$p")
  done
}

failures=0
check() {
  local what="$1" got="$2" want="$3"
  if [ "$got" != "$want" ]; then
    echo "FAILED: $what"
    echo "  got:  $got"
    echo "  want: $want"
    failures=$((failures + 1))
  fi
}

# check_names FRAGMENT MESSAGE: the message holds the fragment.
check_names() {
  [[ "$2" == *"$1"* ]] || {
    echo "FAILED: the message names \"$1\": $2"
    failures=$((failures + 1))
  }
}

#------------------------------------------------------------------------------
case_jack2_library_gets_jack2_headers() {
  fresh_machine
  fake_installed+=(libjack-jackd2-0)
  check "choice with JACK 2" "$(jack_dev_package)" libjack-jackd2-dev

  install_missing >/dev/null 2>&1
  check "install_missing succeeds with JACK 2" "$?" 0
  check "JACK 2 headers first, then the rest" "$(real_installs)" \
    "$(printf '%s\n' "install -y -q --no-install-recommends --no-remove libjack-jackd2-dev" \
                     "install -y -q --no-install-recommends --no-remove libfluidsynth-dev")"
}

case_pipewire_jack_gets_jack2_headers() {
  fresh_machine
  fake_installed+=(pipewire-jack)
  check "choice with PipeWire's JACK" "$(jack_dev_package)" libjack-jackd2-dev
  install_missing >/dev/null 2>&1
  check "install_missing succeeds with PipeWire's JACK" "$?" 0
  check "first install with PipeWire's JACK" "$(real_installs | sed -n 1p)" \
    "install -y -q --no-install-recommends --no-remove libjack-jackd2-dev"
}

case_jack1_library_gets_jack1_headers() {
  fresh_machine
  fake_installed+=(libjack0)
  check "choice with JACK 1" "$(jack_dev_package)" libjack-dev
  install_missing >/dev/null 2>&1
  check "install_missing succeeds with JACK 1" "$?" 0
  check "first install with JACK 1" "$(real_installs | sed -n 1p)" \
    "install -y -q --no-install-recommends --no-remove libjack-dev"
}

case_no_jack_takes_what_apt_picks() {
  fresh_machine
  check "choice without JACK, apt picking JACK 1" "$(jack_dev_package)" libjack-dev
  fake_apt_first_choice=libjack-jackd2-dev
  check "choice without JACK, apt picking JACK 2" "$(jack_dev_package)" libjack-jackd2-dev

  # When apt's pick would remove something, the other one is taken.
  fake_apt_first_choice=libjack-dev
  fake_conflicts_with_remove=libjack-dev
  fake_removed_by_it=some-user-package
  check "choice without JACK when apt's pick removes a package" "$(jack_dev_package)" libjack-jackd2-dev

  # And when both would, there is no choice.
  fake_conflicts_with_remove=libfluidsynth-dev
  jack_dev_package >/dev/null 2>&1
  check "no choice when every one removes a package" "$?" 1
  install_missing >/dev/null 2>&1
  check "install_missing fails without a choice" "$?" 1
  check "nothing installed without a choice" "$(real_installs)" ""
}

case_installed_headers_are_kept() {
  fresh_machine
  fake_installed+=(libjack-jackd2-0 libjack-jackd2-dev)
  check "installed JACK 2 headers" "$(jack_dev_package)" libjack-jackd2-dev
  install_missing >/dev/null 2>&1
  check "only libfluidsynth-dev is installed" "$(real_installs)" \
    "install -y -q --no-install-recommends --no-remove libfluidsynth-dev"

  fresh_machine
  fake_installed+=(libjack0 libjack-dev)
  check "installed JACK 1 headers" "$(jack_dev_package)" libjack-dev
}

case_a_removal_stops_before_any_install() {
  fresh_machine
  fake_installed+=(libjack-jackd2-0)
  fake_conflicts_with_remove=libfluidsynth-dev
  fake_removed_by_it=users-own-package
  local message
  message="$(install_missing 2>&1 >/dev/null)"
  check "install_missing fails when apt would remove" "$?" 1
  check "nothing installed when apt would remove" "$(real_installs)" ""
  check_names "would remove: users-own-package" "$message"
}

case_nothing_missing_asks_nothing() {
  fresh_machine
  fake_installed+=(libfluidsynth-dev libjack-jackd2-0 libjack-jackd2-dev)
  install_missing >/dev/null 2>&1
  check "install_missing with nothing missing" "$?" 0
  check "no apt-get call with nothing missing" "${#apt_calls[@]}" 0
}

case_removals_read_from_apt_output() {
  # apt-get -s's answer on a JACK 1 machine asked for JACK 2's headers.
  apt_simulate() {
    cat <<'EOF'
The following packages will be REMOVED:
  libjack-dev libjack0
The following NEW packages will be installed:
  libjack-jackd2-0 libjack-jackd2-dev
0 upgraded, 2 newly installed, 2 to remove and 123 not upgraded.
Remv libjack-dev [1:0.126.0-2] [libfluidsynth-dev:amd64 ]
Inst libjack-jackd2-dev (1.9.21~dfsg-3 Debian:12.15/oldstable [amd64]) []
Remv libjack0 [1:0.126.0-2] [libfluidsynth3:amd64 gstreamer1.0-plugins-good:amd64 ]
Inst libjack-jackd2-0 (1.9.21~dfsg-3 Debian:12.15/oldstable [amd64])
Conf libjack-jackd2-dev (1.9.21~dfsg-3 Debian:12.15/oldstable [amd64])
Conf libjack-jackd2-0 (1.9.21~dfsg-3 Debian:12.15/oldstable [amd64])
EOF
  }
  check "removals read from apt-get -s" "$(simulated_removals libjack-jackd2-dev | tr '\n' ' ')" "libjack-dev libjack0 "

  apt_simulate() { echo "E: Unable to locate package nosuchpackage"; return 100; }
  simulated_removals nosuchpackage >/dev/null 2>&1
  check "a failed simulation fails" "$?" 1
  fresh_machine
  fake_installed+=(libjack-jackd2-0)
  local message
  message="$(install_missing 2>&1 >/dev/null)"
  check "install_missing fails when apt cannot install" "$?" 1
  [[ "$message" == *"Unable to locate package"*"apt cannot install"* ]] || {
    echo "FAILED: apt's answer and ours are shown: $message"
    failures=$((failures + 1))
  }
  check "nothing installed when apt cannot install" "$(real_installs)" ""
}

case_test_packages_join_the_rest() {
  # The tests' own packages (the browser) come with the rest, in the same
  # one install, and only when asked for.
  fresh_machine
  fake_installed+=(libjack-jackd2-0 libjack-jackd2-dev)
  install_missing "${test_packages[@]}" >/dev/null 2>&1
  check "install_missing with the tests' packages" "$?" 0
  check "the tests' packages in the same install" "$(real_installs)" \
    "install -y -q --no-install-recommends --no-remove libfluidsynth-dev ${test_packages[*]}"

  fresh_machine
  fake_installed+=(libfluidsynth-dev libjack-jackd2-0 libjack-jackd2-dev)
  install_missing >/dev/null 2>&1
  check "no test package without asking" "${#apt_calls[@]}" 0
}

case_tests_get_the_jack_server_of_the_library_here() {
  local lib server
  for lib in libjack0:jackd1 libjack-jackd2-0:jackd2 pipewire-jack:jackd2; do
    fresh_machine
    fake_installed+=(libfluidsynth-dev "${lib%%:*}")
    server="${lib#*:}"
    check "server for ${lib%%:*}" "$(jack_server_package)" "$server"
    install_test_packages >/dev/null 2>&1
    check "install_test_packages succeeds with ${lib%%:*}" "$?" 0
    check "only $server is installed with ${lib%%:*}" "$(real_installs)" \
      "install -y -q --no-install-recommends --no-remove $server"
  done

  # An installed server is the matching one and stays; nothing is asked.
  fresh_machine
  fake_installed+=(libjack0 jackd1)
  check "installed server" "$(jack_server_package)" jackd1
  install_test_packages >/dev/null 2>&1
  check "install_test_packages with the server there" "$?" 0
  check "no apt-get call with the server there" "${#apt_calls[@]}" 0

  # Without a JACK library there is nothing to match.
  fresh_machine
  install_test_packages >/dev/null 2>&1
  check "install_test_packages without a JACK library" "$?" 1
  check "nothing installed without a JACK library" "$(real_installs)" ""
}

case_a_server_that_would_remove_a_package_is_not_installed() {
  fresh_machine
  fake_installed+=(libjack0 libjack-dev)
  fake_conflicts_with_remove=jackd1
  fake_removed_by_it=users-own-package
  local message
  message="$(install_test_packages 2>&1 >/dev/null)"
  check "install_test_packages fails when apt would remove" "$?" 1
  check "no server installed when apt would remove" "$(real_installs)" ""
  check_names "jackd1 would remove: users-own-package" "$message"
}

#------------------------------------------------------------------------------
cases=(
  case_jack2_library_gets_jack2_headers
  case_pipewire_jack_gets_jack2_headers
  case_jack1_library_gets_jack1_headers
  case_no_jack_takes_what_apt_picks
  case_installed_headers_are_kept
  case_a_removal_stops_before_any_install
  case_nothing_missing_asks_nothing
  case_removals_read_from_apt_output
  case_test_packages_join_the_rest
  case_tests_get_the_jack_server_of_the_library_here
  case_a_server_that_would_remove_a_package_is_not_installed
)
[ $# -gt 0 ] && cases=("case_$1")

passed=0 failed=0
for c in "${cases[@]}"; do
  before=$failures
  ( "$c"; exit $(( failures - before )) )
  if [ $? -eq 0 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "in $c"; fi
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
