#!/usr/bin/env bash
# The build's revision stamp (src/ui/about/BuildStamp.cmake) run on small
# throw-away trees: which description it stamps, and when it rewrites its file.
#
#   build-stamp-test.sh CASE    runs one case (ctest runs each on its own)
#   build-stamp-test.sh         runs every case
# CMAKE names the cmake to run, git is taken from PATH.
set -uo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
script="$here/../../src/ui/about/BuildStamp.cmake"
cmake_bin="${CMAKE:-cmake}"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
# The repositories below are the test's own: no user or system settings.
export HOME="$scratch" GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null
export GIT_AUTHOR_NAME=test GIT_AUTHOR_EMAIL=test@example.invalid
export GIT_COMMITTER_NAME=test GIT_COMMITTER_EMAIL=test@example.invalid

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

# A repository at $1 with one commit.
repo_with_commit() {
  mkdir -p "$1"
  git -C "$1" init -q
  echo "$2" > "$1/file.txt"
  git -C "$1" add file.txt
  git -C "$1" commit -q -m "first"
}

# stamp SOURCE_DIR OUTPUT [SCRIPT]
stamp() {
  "$cmake_bin" -DSOURCE_DIR="$1" -DOUTPUT="$2" -P "${3:-$script}" >/dev/null
}

stamped_description() {
  sed -n 's/^const char\* const buildSourceDescription = "\(.*\)";$/\1/p' "$1"
}

#------------------------------------------------------------------------------
case_own_repository_stamps_its_commit() {
  repo_with_commit "$scratch/tree" a
  stamp "$scratch/tree" "$scratch/out.cpp"
  check "the tree's own commit" "$(stamped_description "$scratch/out.cpp")" \
        "$(git -C "$scratch/tree" rev-parse --short HEAD)"

  echo b > "$scratch/tree/file.txt"
  stamp "$scratch/tree" "$scratch/out.cpp"
  check "a changed tree is dirty" "$(stamped_description "$scratch/out.cpp")" \
        "$(git -C "$scratch/tree" rev-parse --short HEAD)-dirty"
}

case_tree_inside_another_repository_is_unknown() {
  repo_with_commit "$scratch/outer" a
  mkdir -p "$scratch/outer/unpacked/src"
  stamp "$scratch/outer/unpacked" "$scratch/out.cpp"
  check "no description of the enclosing repository" "$(stamped_description "$scratch/out.cpp")" "unknown"

  mkdir -p "$scratch/plain"
  stamp "$scratch/plain" "$scratch/plain.cpp"
  check "no repository at all" "$(stamped_description "$scratch/plain.cpp")" "unknown"
}

case_unchanged_tree_keeps_the_file() {
  repo_with_commit "$scratch/tree" a
  stamp "$scratch/tree" "$scratch/out.cpp"
  touch -d "2001-01-01 00:00:00" "$scratch/out.cpp"
  local before
  before="$(stat -c %Y "$scratch/out.cpp")"
  stamp "$scratch/tree" "$scratch/out.cpp"
  check "the file is left alone" "$(stat -c %Y "$scratch/out.cpp")" "$before"
}

case_changed_script_rewrites_the_file() {
  # A dirty tree keeps its description while the script is edited: the
  # stamp written by the older script must still be replaced.
  repo_with_commit "$scratch/tree" a
  echo b > "$scratch/tree/file.txt"
  cp "$script" "$scratch/BuildStamp.cmake"
  stamp "$scratch/tree" "$scratch/out.cpp" "$scratch/BuildStamp.cmake"
  touch -d "2001-01-01 00:00:00" "$scratch/out.cpp"
  local before
  before="$(stat -c %Y "$scratch/out.cpp")"

  echo "# an edit" >> "$scratch/BuildStamp.cmake"
  stamp "$scratch/tree" "$scratch/out.cpp" "$scratch/BuildStamp.cmake"
  if [ "$(stat -c %Y "$scratch/out.cpp")" = "$before" ]; then
    echo "FAILED: the stamp of the older script was kept"
    failures=$((failures + 1))
  fi
  check "still the dirty description" "$(stamped_description "$scratch/out.cpp")" \
        "$(git -C "$scratch/tree" rev-parse --short HEAD)-dirty"
}

#------------------------------------------------------------------------------
cases=(
  case_own_repository_stamps_its_commit
  case_tree_inside_another_repository_is_unknown
  case_unchanged_tree_keeps_the_file
  case_changed_script_rewrites_the_file
)
[ $# -gt 0 ] && cases=("case_$1")

if ! command -v git >/dev/null; then
  echo "git is not installed; nothing to stamp from"
  exit 0
fi

passed=0 failed=0
for c in "${cases[@]}"; do
  before=$failures
  ( "$c"; exit $(( failures - before )) )
  if [ $? -eq 0 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "in $c"; fi
  rm -rf "${scratch:?}"/*
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
