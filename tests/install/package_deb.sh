#!/usr/bin/env bash
# Makes the Debian package from a build folder into OUT_DIR, checks its
# control data, unpacks it into a scratch root and checks the tree.
#   tests/install/package_deb.sh BUILD_DIR OUT_DIR
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$1
out=$2
mkdir -p "$out"
rm -f "$out"/trivenca_*.deb
(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
deb=$(ls "$out"/trivenca_*.deb)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
# every shared library the programs load must come from a package the .deb
# depends on, and Qt's window-system plugins too
depends=$(dpkg-deb --field "$deb" Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//')
needed=$(find "$root/usr/bin" -type f -exec objdump -p {} + | awk '/NEEDED/ {print $2}' | sort -u)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
for lib in $needed; do
  owner=$(dpkg -S "*/$multiarch/$lib" 2>/dev/null | head -n 1 | cut -d: -f1)
  [ -n "$owner" ] || { echo "FALLO: ningún paquete da $lib" >&2; exit 1; }
  grep -qx "$owner" <<<"$depends" || { echo "FALLO: $lib ($owner) no está en Depends" >&2; exit 1; }
done
grep -qx qt6-qpa-plugins <<<"$depends" || { echo "FALLO: falta qt6-qpa-plugins" >&2; exit 1; }
# the Spanish texts of Qt's dialogs are recommended, not required
recommends=$(dpkg-deb --field "$deb" Recommends | tr ',' '\n' | sed 's/^ *//; s/ .*//')
grep -qx qt6-translations-l10n <<<"$recommends" || { echo "FALLO: qt6-translations-l10n no está en Recommends" >&2; exit 1; }
if grep -qx qt6-translations-l10n <<<"$depends"; then
  echo "FALLO: qt6-translations-l10n está en Depends" >&2; exit 1
fi
"$here/check_tree.sh" "$root" /usr
echo "paquete: $deb"
