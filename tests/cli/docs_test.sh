#!/bin/sh
# The exit statuses and options of nestiq-cli are the same in --help, the
# manual page and the README.
set -u
cli=$1 man=$2 readme=$3
status=0
help=$("$cli" --help)
for code in $(printf '%s\n' "$help" | sed -n 's/^ *\([0-9][0-9]*\)  .*/\1/p'); do
  grep -q "^$code	" "$man" || { echo "FAIL: exit $code missing from $man"; status=1; }
  grep -q "^| $code | " "$readme" || { echo "FAIL: exit $code missing from $readme"; status=1; }
done
for code in $(sed -n 's/^| \([0-9][0-9]*\) | .*/\1/p' "$readme"); do
  printf '%s\n' "$help" | grep -q "^ *$code  " || { echo "FAIL: README's exit $code unknown to --help"; status=1; }
done
for opt in $(printf '%s\n' "$help" | grep -o -- '--[a-z]*' | sort -u); do
  o=$(printf '%s' "$opt" | sed 's/-/\\\\-/g')
  grep -q -- "$o" "$man" || { echo "FAIL: $opt missing from $man"; status=1; }
done
# The pages are clean roff.
for page in "$man" "$(dirname "$man")"/nestiq.1 "$(dirname "$man")"/nestiq-box.1; do
  out=$(LC_ALL=C.UTF-8 groff -man -ww -z -t "$page" 2>&1)
  [ -z "$out" ] || { echo "FAIL: $page: $out"; status=1; }
done
exit $status
