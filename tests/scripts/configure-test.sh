#!/usr/bin/env bash
# The project configures in the shapes its scripts and users ask for, into a
# throw-away build folder: a configure that fails is a build nobody can make.
#
#   configure-test.sh CASE    runs one case (ctest runs each on its own)
# CMAKE names the cmake to run; SOURCE the tree to configure.
set -uo pipefail

cmake_bin="${CMAKE:-cmake}"
source_dir="${SOURCE:?SOURCE names the tree to configure}"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

configure() {
  "$cmake_bin" -S "$source_dir" -B "$scratch/build" -G Ninja "$@" > "$scratch/log" 2>&1
  local status=$?
  if [ $status -ne 0 ]; then
    echo "FAILED: cmake $* exited with $status"
    tail -n 20 "$scratch/log"
  fi
  return $status
}

case "${1:-}" in
  benchmarks_without_tests) configure -DCORVANE_BUILD_TESTS=OFF -DCORVANE_BUILD_BENCHMARKS=ON ;;
  neither_tests_nor_benchmarks) configure -DCORVANE_BUILD_TESTS=OFF -DCORVANE_BUILD_BENCHMARKS=OFF ;;
  *) echo "unknown case: ${1:-}"; exit 2 ;;
esac
