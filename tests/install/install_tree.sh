#!/usr/bin/env bash
# Installs the build folder into a scratch root with DESTDIR and checks it.
#   tests/install/install_tree.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR=$root cmake --install "$1" --prefix /usr >/dev/null
"$here/check_tree.sh" "$root" /usr
