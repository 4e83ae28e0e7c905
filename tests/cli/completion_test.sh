#!/bin/bash
# The completion offers what the program takes; each case: words, expected reply.
set -u
source "$1"
shopt -s extglob
status=0
check() {
  local expected=$1; shift
  COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMPREPLY=()
  _nestiq_cli
  local got="${COMPREPLY[*]}"
  if [ "$got" != "$expected" ]; then
    echo "FAIL: '$*' gave '$got', expected '$expected'"; status=1
  fi
}
check "configure" nestiq-cli con
check "configure batch show doctor --help --version" nestiq-cli ""
check "--gateway" nestiq-cli configure --licence AB --g
check "" nestiq-cli configure --dns ""
check "--pause" nestiq-cli batch --p
check "--json" nestiq-cli show --j
check "--json" nestiq-cli doctor --j
check "--strict" nestiq-cli batch --s
# Every option the program knows is offered for its command.
help=$("$2" --help)
for opt in $(printf '%s\n' "$help" | grep -o -- '--[a-z]*' | sort -u); do
  case $opt in --version|--help) continue ;; esac
  found=0
  for cmd in configure batch show doctor; do
    COMP_WORDS=(nestiq-cli "$cmd" "$opt"); COMP_CWORD=2; COMPREPLY=(); _nestiq_cli
    [[ " ${COMPREPLY[*]} " == *" $opt "* ]] && found=1
  done
  [ $found = 1 ] || { echo "FAIL: $opt is not completed"; status=1; }
done
exit $status
