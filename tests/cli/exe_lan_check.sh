#!/bin/sh
# nestiq-cli.exe under Wine on a private LAN against a native nestiq-box:
# the verdict's exit status and JSON, the licence sent in Windows-1252, and
# doctor's report of the cards.
#   exe_lan_check.sh NETNS_DIR WINE_RUN NESTIQ_BOX NESTIQ_CLI_EXE
set -eu
netns=$1 wine_run=$2 box=$3 exe=$4
[ "$(id -u)" = 0 ] || { echo "needs root (network namespaces); skipping"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$netns/with-lan" -- sh -c '
  ip netns exec "$LAN_BOX" "$1" --reply CONFIG_BAD_DNS --count 1 --record "$4/request" --ready-file "$4/ready" >/dev/null &
  while [ ! -e "$4/ready" ]; do sleep 0.01; done
  set +e
  "$2" --netns "$LAN_PC" "$3" configure --licence "Zoé" --address 10.77.0.50 --timeout 30 --json >"$4/out" 2>"$4/err"
  echo $? >"$4/exit"
  "$2" --netns "$LAN_PC" "$3" doctor --json >"$4/doctor" 2>"$4/doctor-err"
  echo $? >"$4/doctor-exit"
' sh "$box" "$wine_run" "$exe" "$work"
status=0
[ "$(cat "$work/exit")" = 31 ] || { echo "FAIL: exit $(cat "$work/exit"), expected 31"; cat "$work/err"; status=1; }
python3 - "$work/out" <<'PY' || status=1
import json, sys
d = json.load(open(sys.argv[1]))
assert (d["verdict"], d["token"], d["sent"]["licence"]) == ("bad-dns", "CONFIG_BAD_DNS", "Zoé"), d
PY
# doctor on Windows: the cards from IP Helper, the firewall not read (unknown).
case $(cat "$work/doctor-exit") in 0 | 1) ;; *) echo "FAIL: doctor exit $(cat "$work/doctor-exit")"; cat "$work/doctor-err"; status=1 ;; esac
python3 - "$work/doctor" <<'PY' || status=1
import json, sys
d = json.load(open(sys.argv[1]))
assert any(c["address"] == "10.77.0.1" and c["broadcast"] for c in d["cards"]), d["cards"]
assert (d["firewall"]["inbound_tcp_9999"], d["firewall"]["outbound_udp_9999"]) == ("unknown", "unknown"), d["firewall"]
assert isinstance(d["problems"], list), d
PY
printf 'config Zo\351 10.77.0.50 255.255.255.0 ' | cmp -s -n 33 - "$work/request" ||
  { echo "FAIL: the box heard:"; od -c "$work/request" | head -3; status=1; }
exit $status
