#!/bin/sh
# nestiq-cli.exe under Wine on a private LAN against a native nestiq-box:
# the verdict's exit status and JSON, the licence sent in Windows-1252, and
# doctor's report of the cards, the firewall and the holder of TCP 9999.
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
  # A native program holds TCP 9999 in the PC namespace: IP Helper lists it.
  ip netns exec "$LAN_PC" python3 -c "
import socket, sys, time
s = socket.socket(); s.bind((\"0.0.0.0\", 9999)); s.listen()
open(sys.argv[1], \"w\").close(); time.sleep(60)" "$4/held" &
  holder=$!
  while [ ! -e "$4/held" ]; do sleep 0.01; done
  "$2" --netns "$LAN_PC" "$3" doctor --json >"$4/doctor-held" 2>>"$4/doctor-err"
  kill $holder
' sh "$box" "$wine_run" "$exe" "$work"
status=0
[ "$(cat "$work/exit")" = 31 ] || { echo "FAIL: exit $(cat "$work/exit"), expected 31"; cat "$work/err"; status=1; }
python3 - "$work/out" <<'PY' || status=1
import json, sys
d = json.load(open(sys.argv[1]))
assert (d["verdict"], d["token"], d["sent"]["licence"]) == ("bad-dns", "CONFIG_BAD_DNS", "Zoé"), d
PY
# doctor on Windows: the cards from IP Helper; the firewall asked through COM,
# where Wine answers neither the profiles' state nor the rules: unknown, with
# the card and what was not answered, never open and never a problem: exit 2,
# nothing found wrong but not all judged.
case $(cat "$work/doctor-exit") in 2) ;; *) echo "FAIL: doctor exit $(cat "$work/doctor-exit")"; cat "$work/doctor-err"; status=1 ;; esac
python3 - "$work/doctor" "$work/doctor-held" <<'PY' || status=1
import json, sys
d = json.load(open(sys.argv[1]))
assert any(c["address"] == "10.77.0.1" and c["broadcast"] for c in d["cards"]), d["cards"]
fw = d["firewall"]
assert (fw["inbound_tcp_9999"], fw["outbound_udp_9999"]) == ("unknown", "unknown"), fw
for why in (fw["inbound_why"], fw["outbound_why"]):
    assert why.startswith("veth-pc, nestiq"), why
    assert "not read" in why or "cannot be asked" in why or "not known" in why, why
# Each program judged on its own full path, beside this nestiq-cli.exe.
assert [p["path"].rsplit("\\", 1)[1] for p in fw["programs"]] == ["nestiq.exe", "nestiq-cli.exe"], fw.get("programs")
assert d["port"] == {"free": True, "reserved": False, "holder": None}, d["port"]
assert not any("firewall" in p for p in d["problems"]), d["problems"]
# The port's holder: Wine gives no owning process id, so it stays unnamed.
h = json.load(open(sys.argv[2]))
assert h["port"]["free"] is False and h["port"]["holder"] is not None, h["port"]
assert any(p.startswith("TCP port 9999 is held by") for p in h["problems"]), h["problems"]
PY
printf 'config Zo\351 10.77.0.50 255.255.255.0 ' | cmp -s -n 33 - "$work/request" ||
  { echo "FAIL: the box heard:"; od -c "$work/request" | head -3; status=1; }
exit $status
