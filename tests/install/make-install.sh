#!/bin/sh
# `make install` and `make uninstall` into a staging folder whose name holds characters that
# mean something to a shell, to sed or to CMake: every file goes where it belongs, the list of
# installed files names exactly those files, and uninstalling removes them and nothing else,
# both with that list and (as after `make clean`) without it.
# Usage: make-install.sh SOURCE_DIR BUILD_DIR
set -u
src=$1
build=$2
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
# The run's own home, so that no tool reads or writes the user's.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache"
export XDG_DATA_HOME="$work/home/.local/share"
mkdir -p "$HOME"

failed=0
problem() {
  echo "FAULT ($mode): $*" >&2
  failed=1
}

# (CMake itself reads a backslash in DESTDIR as a folder separator, so there is none here.)
dest="$work/stage/a&b|c d'e\"f;g[1]"
list="$work/installed files.txt"
for mode in "with the list of installed files" "without the list"; do
  rm -rf "$work/stage" "$list"
  if ! make -C "$src" --no-print-directory install BUILD="$build" DESTDIR="$dest" \
       INSTALLED="$list" >"$work/install.log" 2>&1; then
    problem "make install failed: $(cat "$work/install.log")"
    continue
  fi
  # What CMake installed, under DESTDIR, is what the list names.
  # (CMake ends its list without a line end.)
  expected=$(while IFS= read -r f || [ -n "$f" ]; do printf '%s\n' "$dest$f"; done <"$build/install_manifest.txt" | sort)
  recorded=$(sort "$list")
  [ "$recorded" = "$expected" ] || problem "the list names:
$recorded
instead of:
$expected"
  for f in bin/tapevault bin/varnel-client share/doc/tapevault/copyright; do
    [ -f "$dest/usr/local/$f" ] || problem "$f is not installed under DESTDIR"
  done
  missing=$(printf '%s\n' "$expected" | while IFS= read -r f; do [ -e "$f" ] || printf '%s\n' "$f"; done)
  [ -z "$missing" ] || problem "installed files are not where the list says: $missing"

  # Another program's file in a shared folder stays.
  printf '[Desktop Entry]\n' >"$dest/usr/local/share/applications/other.desktop"
  [ "$mode" = "without the list" ] && rm -f "$list"
  if ! make -C "$src" --no-print-directory uninstall BUILD="$build" DESTDIR="$dest" \
       INSTALLED="$list" >"$work/uninstall.log" 2>&1; then
    problem "make uninstall failed: $(cat "$work/uninstall.log")"
    continue
  fi
  left=$(cd "$dest" && find . -type f | sort)
  [ "$left" = "./usr/local/share/applications/other.desktop" ] ||
    problem "after make uninstall the staging folder holds:
$left"
  [ ! -e "$dest/usr/local/lib/tapevault" ] || problem "the private library folder is left"
  [ ! -e "$list" ] || problem "the list of installed files is left"
done
exit $failed
