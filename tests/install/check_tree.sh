#!/usr/bin/env bash
# Checks an installed tree (a DESTDIR or an unpacked package) the way a
# player meets it: the programs answer, the desktop entry is valid, the icons
# and examples are there, and the installed trivenca-cli runs a small case
# on the shipped example.
#   tests/install/check_tree.sh ROOT [PREFIX]
set -euo pipefail
root=$1
prefix=${2:-/usr}
tree=$root$prefix
fail() { echo "FALLO: $*" >&2; exit 1; }

for program in trivenca trivenca-cli escrutador estavenca; do
  [ -x "$tree/bin/$program" ] || fail "falta $prefix/bin/$program"
  # whole answers first, searched from a here-string: grep -q ends at its
  # first match, and a writer into a pipe would then die of SIGPIPE, which
  # pipefail reports as a failed check
  version=$("$tree/bin/$program" --version) || fail "$program --version"
  help=$("$tree/bin/$program" --help) || fail "$program --help"
  grep -q '6\.4\.6' <<<"$version" || fail "$program --version: $version"
  grep -q '^Uso' <<<"$help" || fail "$program --help"
  # the programs with a working folder describe how it is chosen
  case $program in
    trivenca|escrutador|estavenca)
      for words in 'TRIVENCA_HOME' 'copia instalada' '\$XDG_DATA_HOME/trivenca' \
                   '~/\.local/share/trivenca'; do
        grep -q "$words" <<<"$help" || fail "$program --help no dice $words"
      done ;;
  esac
done

desktop=$tree/share/applications/trivenca.desktop
[ -f "$desktop" ] || fail "falta la entrada de escritorio"
desktop-file-validate "$desktop" || fail "entrada de escritorio no válida"
[ -f "$tree/share/icons/hicolor/scalable/apps/trivenca.svg" ] || fail "falta el icono SVG"
for size in 16 24 32 48 64 128 256; do
  png=$tree/share/icons/hicolor/${size}x${size}/apps/trivenca.png
  [ -f "$png" ] || fail "falta el icono de $size"
  head -c 8 "$png" | od -An -c | grep -q 'P   N   G' || fail "$png no es PNG"
done
[ -f "$tree/share/doc/trivenca/README.md" ] || fail "falta el README"
# the manual the help buttons open, with every page it links to
manual=$tree/share/trivenca/manual
for f in manual.md cli.md; do
  [ -f "$manual/$f" ] || fail "falta el manual $f"
done
grep -q '<a name="ventana-principal">' "$manual/manual.md" || fail "manual.md sin sus secciones"
# an installed program finds the installed manual, not the sources'
help=$("$tree/bin/trivenca-cli" reduce --help) || fail "trivenca-cli reduce --help"
grep -q 'share/trivenca/manual/cli\.md' <<<"$help" ||
  fail "trivenca-cli no encuentra el manual instalado: $help"
doc=$tree/share/doc/trivenca
[ -f "$doc/copyright" ] || fail "falta doc/trivenca/copyright"
grep -q '^Upstream-Name: Trivenca' "$doc/copyright" || fail "copyright sin Upstream-Name"
changelog=$(zcat "$doc/changelog.Debian.gz") || fail "falta doc/trivenca/changelog.Debian.gz"
[[ ${changelog%%$'\n'*} == "trivenca (6.4.6) "* ]] || fail "changelog: ${changelog%%$'\n'*}"
examples=$tree/share/trivenca/ejemplos
for f in ejemplo.trv apostadas.txt reales.txt columnas_con_pleno.txt; do
  [ -f "$examples/$f" ] || fail "falta el ejemplo $f"
done

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
out=$(TRIVENCA_HOME=$home LC_ALL=C "$tree/bin/trivenca-cli" condition "$examples/ejemplo.trv" \
  -o "$home/condicionadas.txt" 2>/dev/null)
[ "$(printf '%s\n' "$out" | tail -n 1)" = "condicionadas: 295" ] || fail "la orden condition dio: $out"
[ "$(wc -l < "$home/condicionadas.txt")" -eq 295 ] || fail "condicionadas.txt"
echo "instalación correcta en $tree"
