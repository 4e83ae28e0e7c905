#!/bin/sh
# The exit statuses and options of nestiq-cli are the same in --help, the
# manual page and the README; each manual page says what --help says, as a
# reader sees it rendered.  docs_test.sh NESTIQ_CLI NESTIQ_CLI_1 README NESTIQ_BOX
set -u
cli=$1 man=$2 readme=$3 box=$4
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

# A page as man shows it, one line of words each.
rendered() {
  LC_ALL=C.UTF-8 groff -man -Tutf8 -P-cbou -rHY=0 -rLL=200n -t "$1" 2>/dev/null | tr -s ' ' | sed 's/^ //'
}
for pair in "$cli $man" "$box $(dirname "$man")/nestiq-box.1"; do
  set -- $pair
  help=$("$1" --help) page=$(rendered "$2")
  # The example --help gives, word for word.
  printf '%s\n' "$help" | sed -n 's/^Example: //p' | while IFS= read -r example; do
    printf '%s\n' "$page" | grep -qxF -- "$example" || { echo "FAIL: $2 does not show --help's example: $example"; exit 1; }
  done || status=1
  # Escapes such as \n read the same: copied from the page, they must mean
  # what --help says. Each word with a backslash, from its first backslash to
  # its end (quotes and punctuation off), is a run of escapes --help names.
  escapes() { grep -o '\\\(x[0-9A-Fa-fN][0-9A-Fa-fN]\|.\)' | sort -u; }
  known=$(printf '%s\n' "$help" | tr -s ' \t' '\n\n' | grep '\\' | escapes)
  for word in $(printf '%s\n' "$page" | tr -s ' \t' '\n\n' | grep '\\' | sed "s/^[^\\\\]*//; s/[\"',;:.)]*\$//" | sort -u); do
    run=$(printf '%s\n' "$word" | grep -x '\(\\\(x[0-9A-Fa-fN][0-9A-Fa-fN]\|[^x]\)\)*')
    unknown=$(printf '%s\n' "$word" | escapes | grep -vxF -- "$known")
    [ -n "$run" ] && [ -z "$unknown" ] ||
      { printf 'FAIL: %s shows %s, which is not an escape --help names\n' "$2" "$word"; status=1; }
  done
  # No option --help does not know, in the page and its examples.
  for opt in $(printf '%s\n' "$page" | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    printf '%s\n' "$help" | grep -q -- "$opt\b" || { echo "FAIL: $2 shows $opt, which --help does not know"; status=1; }
  done
  for opt in $(printf '%s\n' "$help" | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    printf '%s\n' "$page" | grep -q -- "$opt\b" || { echo "FAIL: $opt missing from $2"; status=1; }
  done
done
exit $status
