#!/bin/sh
# The commands of docs/protocol.md's "Trying it", run as they are written
# (with this build's folder): the box refuses the DNS server, the CLI says so.
set -eu
src=$1 build=$2
[ "$(id -u)" = 0 ] || { echo "needs root (network namespaces); skipping"; exit 77; }
demo=$(sed -n '/^    tools\/netns\/with-lan -- sh -c/,/exit status/p' "$src/docs/protocol.md" | sed 's/^    //' |
       sed "s#build/default#$build#g")
[ -n "$demo" ] || { echo "FAIL: no demo block in docs/protocol.md"; exit 1; }
out=$(cd "$src" && sh -c "$demo" 2>&1)
printf '%s\n' "$out"
printf '%s\n' "$out" | grep -q "^Le Serveur DNS est incorrect$" || { echo "FAIL: no verdict"; exit 1; }
printf '%s\n' "$out" | grep -q "^exit status 31$" || { echo "FAIL: not exit 31"; exit 1; }
