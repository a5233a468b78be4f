#!/usr/bin/env bash
# Runs the drovanel command-line tool as a user would: one row per case.
#   cli_test.sh <drovanel>
set -u
bin=$1
failures=0

# expect <name> <want-exit> <want-stdout> <stdin> <args...>
expect() {
  local name=$1 want_rc=$2 want_out=$3 input=$4
  shift 4
  local out rc
  out=$(printf '%s' "$input" | "$bin" "$@" 2>/tmp/drovanel-cli-err.$$)
  rc=$?
  if [ "$rc" != "$want_rc" ] || { [ -n "$want_out" ] && [ "$out" != "$want_out" ]; }; then
    echo "FAIL $name: exit $rc (want $want_rc), output '$out' (want '$want_out')"
    sed 's/^/  stderr: /' /tmp/drovanel-cli-err.$$
    failures=$((failures + 1))
  fi
  if [ "$rc" -ge 128 ]; then
    echo "FAIL $name: crashed (exit $rc)"
    failures=$((failures + 1))
  fi
}

expect convert          0 "안녕하세요 hello"  $'dkssudgktpdy hello\n' convert
expect type             0 "안녕하세요 hello"  $'dkssudgktpdy hello\n' type
expect type-backspace   0 "하"                 $'gks{B}\n' type
expect type-lines       0 $'한글\nhello'       $'gksrmf\nhello\n' type
expect convert-korean   0 "한글"               "gksrmf" convert --mode 1
expect convert-english  0 "gksrmf"             "한글" convert --mode 2
expect info             0 ""                   "" info
expect compose          0 "값이"               "" compose rkqtdl
expect bad-mode         2 ""                   "x" convert --mode 9
expect bad-command      2 ""                   "" frobnicate
expect no-command       2 ""                   ""
expect not-utf8         2 ""                   $'\xff\xfe' convert
expect unclosed-brace   2 ""                   $'abc{B\n' type
expect unknown-brace    2 ""                   $'abc{Q}\n' type
expect missing-pack     2 ""                   "" --pack /nonexistent/x.dvpk info
expect missing-value    2 ""                   "" --data-dir
expect help             0 ""                   "" --help

scratch=$(mktemp -d)
touch "$scratch/file"
expect data-dir-is-file 2 ""                   $'dkssud\n' --data-dir "$scratch/file" type
expect data-dir-made    0 "안녕"               $'dkssud\n' --data-dir "$scratch/new/dir" type
[ -d "$scratch/new/dir" ] || { echo "FAIL data-dir-made: no directory"; failures=$((failures + 1)); }
# Words that cannot be stored are a warning and a failing exit, after the output.
mkdir -p "$scratch/blocked/user_dict.json"
expect unsaved-words    1 "안녕"               $'dkssud\n' --data-dir "$scratch/blocked" type
grep -q "warning: words could not be saved" /tmp/drovanel-cli-err.$$ ||
  { echo "FAIL unsaved-words: no warning"; failures=$((failures + 1)); }
mkdir -p "$scratch/locked/.lock"
expect lock-is-a-folder 1 "안녕"               $'dkssud\n' --data-dir "$scratch/locked" type
grep -q "words could not be saved: .lock is a link, folder or FIFO" /tmp/drovanel-cli-err.$$ ||
  { echo "FAIL lock-is-a-folder: no warning"; failures=$((failures + 1)); }
[ -d "$scratch/locked/.lock" ] || { echo "FAIL lock-is-a-folder: replaced"; failures=$((failures + 1)); }
expect data-dir-not-utf8 2 ""                  $'dkssud\n' --data-dir "$scratch/"$'\xff' type
rm -rf "$scratch"

# A NUL byte cannot travel in a shell variable.
for cmd in type convert; do
  printf 'dk\0ssud\n' | "$bin" "$cmd" >/dev/null 2>&1
  rc=$?
  if [ "$rc" != 2 ]; then
    echo "FAIL nul-byte $cmd: exit $rc (want 2)"
    failures=$((failures + 1))
  fi
done

rm -f /tmp/drovanel-cli-err.$$
if [ "$failures" -ne 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "all cases passed"
