#!/bin/sh
# Builds the Debian packages, installs them, starts the installed program
# offscreen (in a namespace with only loopback, so nothing leaves) and
# removes them again.  package_test.sh BUILD_DIR
set -eu
build=$1
[ "$(id -u)" = 0 ] || { echo "needs root to install packages; skipping"; exit 77; }
if dpkg-query -W -f='${Status}' nestiq 2>/dev/null | grep -q "install ok installed"; then
  echo "a nestiq package is already installed here; leaving it alone"; exit 77
fi
out=$(mktemp -d)
cleanup() { dpkg --purge nestiq nestiq-cli nestiq-box nestiq-common >/dev/null 2>&1 || true; rm -rf "$out"; }
trap cleanup EXIT

(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
ls "$out"/nestiq_*.deb "$out"/nestiq-box_*.deb "$out"/nestiq-cli_*.deb "$out"/nestiq-common_*.deb
# lintian: no error and no warning on any package.
if command -v lintian >/dev/null; then
  report=$(lintian --tag-display-limit 0 "$out"/*.deb 2>&1 | grep -E '^[EW]: ' || true)
  [ -z "$report" ] || { echo "lintian:"; echo "$report"; exit 1; }
fi
# The command line needs nothing of Qt or of a window system.
if dpkg-deb -f "$out"/nestiq-cli_*.deb Depends | grep -Ei 'qt|libx|xcb|wayland|libgl'; then
  echo "nestiq-cli depends on a window system"; exit 1
fi
dpkg-deb -c "$out"/nestiq-cli_*.deb | grep -q 'usr/share/bash-completion/completions/nestiq-cli'
dpkg-deb -f "$out"/nestiq_*.deb Recommends | grep -q fonts-wine
# Qt's own texts in French, as the rest of the dialog.
dpkg-deb -f "$out"/nestiq_*.deb Recommends | grep -q qt6-translations-l10n
dpkg-deb -c "$out"/nestiq_*.deb | grep -q 'usr/share/applications/nestiq.desktop'
# Software centres list an application whose icon is 64 px or more, or scalable.
dpkg-deb -c "$out"/nestiq_*.deb | grep -q 'usr/share/icons/hicolor/scalable/apps/nestiq.svg'
if dpkg-deb -c "$out"/nestiq_*.deb | grep -q 'nestiq-box'; then
  echo "the simulator belongs to its own package"; exit 1
fi
dpkg -i "$out"/nestiq-common_*.deb "$out"/nestiq_*.deb "$out"/nestiq-cli_*.deb "$out"/nestiq-box_*.deb >/dev/null
# Not even a hint (two main categories were one).
if command -v desktop-file-validate >/dev/null; then
  said=$(desktop-file-validate /usr/share/applications/nestiq.desktop 2>&1) || { echo "$said"; exit 1; }
  [ -z "$said" ] || { echo "desktop-file-validate: $said"; exit 1; }
fi
command -v appstreamcli >/dev/null && appstreamcli validate --no-net /usr/share/metainfo/nestiq.metainfo.xml >/dev/null
for page in nestiq nestiq-cli nestiq-box; do man -w "$page" >/dev/null; done
# The firewall profiles: ufw's INI-like profile and firewalld's service, each
# opening TCP 9999 under the name the README gives.
python3 - <<'PY'
import configparser, xml.etree.ElementTree as et
ufw = configparser.ConfigParser(); ufw.read("/etc/ufw/applications.d/nestiq")
assert ufw["nestiq"]["ports"] == "9999/tcp", ufw["nestiq"]["ports"]
port = et.parse("/usr/lib/firewalld/services/nestiq.xml").getroot().find("port")
assert (port.get("protocol"), port.get("port")) == ("tcp", "9999")
PY
/usr/bin/nestiq-cli --help | grep -q 'Exit status'

# The installed program starts and stays up in its dialog until ended.
log="$out/run.log"
QT_QPA_PLATFORM=offscreen unshare -n sh -c 'ip link set lo up; exec /usr/bin/nestiq' >"$log" 2>&1 &
pid=$!
sleep 3
if ! kill -0 "$pid" 2>/dev/null; then
  echo "the installed nestiq ended on its own:"; cat "$log"; exit 1
fi
kill "$pid"
wait "$pid" 2>/dev/null || true
/usr/bin/nestiq-box --help | grep -q -- '--reply'
echo "installed, started and removed"
