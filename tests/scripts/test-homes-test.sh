#!/usr/bin/env bash
# The test main's cleanup, on a test executable (TEST_PROGRAM) run with a
# temporary folder of its own: a test process removes the homes of test
# processes that ended without removing theirs, keeps those of live ones,
# leaves its temporary folder as it found it, and kills a child of its own
# that is still there when its tests are done.
#
#   test-homes-test.sh CASE    runs one case (ctest runs each on its own)
set -uo pipefail

program="${TEST_PROGRAM:?TEST_PROGRAM names a test executable}"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

fail() { echo "FAILED: $*"; exit 1; }

start_ticks() { awk '{ sub(/.*\) /, ""); print $20 }' "/proc/$1/stat"; }

case "${1:-}" in
  homes_of_ended_processes_are_removed)
    # An ended process: a pid that is not running.
    dead=$(( $(cat /proc/sys/kernel/pid_max) - 1 ))
    while kill -0 "$dead" 2>/dev/null; do dead=$((dead - 1)); done
    mkdir -p "$scratch/corvane-test-$dead-12345-abcdef/home" "$scratch/corvane-test-OLDxyz"
    touch -d '2 hours ago' "$scratch/corvane-test-OLDxyz"
    # A live one: this shell, with its own start.
    live="$scratch/corvane-test-$$-$(start_ticks $$)-ghijkl"
    mkdir -p "$live"
    # Its pid restarted at another tick: not the same process.
    mkdir -p "$scratch/corvane-test-$$-1-mnopqr"
    TMPDIR="$scratch" "$program" --gtest_filter='NoSuchTest.*' > "$scratch/log" 2>&1 || fail "the program failed: $(cat "$scratch/log")"
    left="$(cd "$scratch" && ls -d corvane-test-* 2>/dev/null | sort | tr '\n' ' ')"
    [ "$left" = "$(basename "$live") " ] || fail "left: $left"
    ;;
  a_run_leaves_its_temporary_folder_empty)
    mkdir -p "$scratch/tmp"
    TMPDIR="$scratch/tmp" "$program" --gtest_filter='NoSuchTest.*' > "$scratch/log" 2>&1 || fail "the program failed"
    [ -z "$(ls -A "$scratch/tmp")" ] || fail "left in the temporary folder: $(ls -A "$scratch/tmp")"
    ;;
  a_kept_home_is_left_by_the_next_run)
    mkdir -p "$scratch/tmp"
    CORVANE_KEEP_TEST_HOME=1 TMPDIR="$scratch/tmp" "$program" --gtest_filter='NoSuchTest.*' > "$scratch/log" 2>&1 || fail "the program failed"
    kept="$(cd "$scratch/tmp" && ls -d corvane-kept-* 2>/dev/null)"
    [ -n "$kept" ] || fail "no kept home: $(ls -A "$scratch/tmp")"
    TMPDIR="$scratch/tmp" "$program" --gtest_filter='NoSuchTest.*' > "$scratch/log" 2>&1 || fail "the second run failed"
    [ -d "$scratch/tmp/$kept" ] || fail "the next run removed the kept home"
    ;;
  a_child_still_running_at_the_end_is_killed)
    mkdir -p "$scratch/tmp"
    TMPDIR="$scratch/tmp" "$program" --gtest_also_run_disabled_tests \
        --gtest_filter='TestMainCleanupChild.DISABLED_LeavesAChildThatNeverExecs' > "$scratch/log" 2>&1 || fail "the program failed: $(cat "$scratch/log")"
    child="$(sed -n 's/^child:\([0-9]*\)$/\1/p' "$scratch/log")"
    [ -n "$child" ] || fail "the test made no child: $(cat "$scratch/log")"
    if kill -0 "$child" 2>/dev/null; then
      kill -9 "$child"
      fail "the child $child outlived its parent"
    fi
    grep -q "killed 1 child process" "$scratch/log" || fail "no word of the child killed"
    ;;
  *) echo "unknown case: ${1:-}"; exit 2 ;;
esac
