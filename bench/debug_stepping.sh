#!/usr/bin/env bash
# Whether a debug build still debugs where a user steps, with the library's helpers forced
# inline: the workload built with g++ and clang++ at -O0 -g, run under gdb in batch mode. gdb
# breaks in Matrix<int>::multiply, steps over the lines of its direct path, stops in its inner
# loop and shows the locals there and in the frame around it; then, on a subclass whose get
# only forwards (bench/probe_main.cpp), it stops in that override called from multiply and
# returns into multiply's loop. Prints both sessions and fails at the first stop or local that
# is missing.
#
#   bench/debug_stepping.sh [--out DIR]
#     --out DIR   builds and gdb logs (default build/debug-stepping)
set -euo pipefail
cd "$(dirname "$0")/.."

out=build/debug-stepping
while (($#)); do
  case "$1" in
    --out) out="$2"; shift 2 ;;
    *) echo "unknown argument $1 (see the top of $0)" >&2; exit 2 ;;
  esac
done
command -v gdb >/dev/null || { echo "gdb is needed (apt-get install gdb)" >&2; exit 2; }
mkdir -p "$out"

# The lines of multiply to stop at, found by their text so that edits elsewhere do not move them.
line_of() {
  local line
  line=$(grep -nF "$1" matrix/Matrix.h | head -n 1 | cut -d: -f1)
  [[ -n $line ]] || { echo "matrix/Matrix.h has no line '$1'" >&2; exit 1; }
  echo "$line"
}
body=$(line_of 'const int innerCount = left.cols();')
last=$(line_of 'const int resultCols = right.cols();')
first=$(line_of 'const T a = left.get(i, k);')
inner=$(line_of 'const T b = right.get(k, j);')

# Fails unless the log holds every pattern (extended regular expressions), each on some line.
expect() {
  local log="$1" pattern
  shift
  for pattern in "$@"; do
    grep -Eq -- "$pattern" "$log" || { echo "FAILED: no '$pattern' in $log" >&2; exit 1; }
  done
}

for cxx in g++ clang++; do
  tag="${cxx//+/x}"
  "$cxx" -std=c++17 -O0 -g -I. workload/workload_main.cpp -o "$out/$tag-workload"
  "$cxx" -std=c++17 -O0 -g -I. bench/probe_main.cpp -o "$out/$tag-probe"

  cat >"$out/$tag-direct.gdb" <<EOF
set pagination off
set width 0
set print frame-arguments scalars
break -qualified Matrix<int>::multiply
run
delete
break Matrix.h:$body
continue
info locals
next
next
next
next
info locals
delete
break Matrix.h:$inner
continue
info args
info locals
up 2
info args
info locals
bt 12
EOF
  gdb -batch -nx -x "$out/$tag-direct.gdb" "$out/$tag-workload" >"$out/$tag-direct.log" 2>&1
  printf '=== %s -O0 -g: Matrix<int>::multiply on exact matrices\n' "$cxx"
  grep -v '^\[\|libthread_db' "$out/$tag-direct.log"
  expect "$out/$tag-direct.log" '^Breakpoint 1[.0-9]*, Matrix<int>::multiply \(this=' \
    "^Breakpoint 2[.0-9]*, .*Matrix.h:$body" '^left = ' '^right = ' "^${last}[[:space:]]" \
    '^innerCount = 100$' '^otherRows = 100$' "^Breakpoint 3[.0-9]*, .*Matrix.h:$inner" '^k = 1$' \
    '^a = ' '^sum = 0$' '^i = 1$' '^j = 1$' '^#[0-9]+ .*Matrix<int>::multiply \(this='

  cat >"$out/$tag-override.gdb" <<EOF
set pagination off
set width 0
set print frame-arguments scalars
break -qualified Matrix<int>::multiply
run forwarding-workload 0
delete
break '(anonymous namespace)::Forwarding::get'
continue
info args
bt 3
finish
finish
info locals
EOF
  gdb -batch -nx -x "$out/$tag-override.gdb" "$out/$tag-probe" >"$out/$tag-override.log" 2>&1
  printf '\n=== %s -O0 -g: Matrix<int>::multiply on a subclass, into its get\n' "$cxx"
  grep -v '^\[\|libthread_db' "$out/$tag-override.log"
  expect "$out/$tag-override.log" '^Breakpoint 2[.0-9]*, .*Forwarding::get \(this=' '^row = 1$' \
    '^col = 1$' "^${first}[[:space:]]" '^b = '
  printf '\n'
done
echo "stepping: as expected with g++ and clang++"
