#!/usr/bin/env bash
# Installs Mosaiku with its Windows installer, silently, in a wine prefix of
# its own, checks what it put where, uninstalls it and checks that nothing of
# it is left and that what others had put there is.
#   tests/windows/installer-test.sh STAGE
# STAGE is the folder the zip and the installer are made of
# (build-windows/zip/mosaiku). The test makes its own installer of a copy of
# it; where the window is not built, the converter stands in as mosaiku.exe so
# that the Start menu entry and "Open with" are installed and checked too.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
stage=$1

scratch=$(mktemp -d)
export WINEPREFIX=$scratch/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
source "$root/scripts/wine-server-folder.sh"
trap 'wineserver -k 2>/dev/null || true; remove_wine_server_folder "$WINEPREFIX"; rm -rf "$scratch"' EXIT

failures=0
fail() { echo "installer-test: FAILED: $*"; failures=$((failures + 1)); }

cp -r "$stage" "$scratch/stage"
[ -f "$scratch/stage/mosaiku.exe" ] || cp "$scratch/stage/mosaiku-convert.exe" "$scratch/stage/mosaiku.exe"
"$root/packaging/windows/make-installer.sh" "$scratch/stage" 0.0.0 "$scratch/mosaiku-setup-x64.exe" >/dev/null

wineboot -i >/dev/null 2>&1
wineserver -w
# Runs a program and waits for every process it started (the uninstaller
# runs from a copy of itself in the temporary folder).
run() {
  local status=0
  wine "$@" </dev/null >/dev/null 2>&1 || status=$?
  wineserver -w
  return "$status"
}
registry() { wine reg query "$@" 2>/dev/null | tr -d '\r'; }
has_value() { registry "$1" /v "$2" | grep -qF "$2"; }

program_files="$WINEPREFIX/drive_c/Program Files/Mosaiku"
start_menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Mosaiku.lnk"
classes='HKLM\Software\Classes'
application="$classes\\Applications\\mosaiku.exe"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Mosaiku'
photo_types=(.jpg .jpeg .png .webp .heic .heif .avif .gif)

# What another program has: a default program for .jpg, and its own entry in
# .png's "Open with" list. Both must be as they were, installed and after.
wine reg add "$classes\\.jpg" /ve /d Other.Jpeg /f >/dev/null 2>&1
wine reg add "$classes\\.png\\OpenWithProgids" /v Other.Png /d "" /f >/dev/null 2>&1
wineserver -w
others_unchanged() {
  registry "$classes\\.jpg" /ve | grep -q 'Other\.Jpeg' || fail "$1: the default program of .jpg changed"
  has_value "$classes\\.png\\OpenWithProgids" Other.Png || fail "$1: another program's Open with entry for .png is gone"
}

run "$scratch/mosaiku-setup-x64.exe" /S || fail "the installer ended with status $?"

# Every file of the folder, byte for byte, and the uninstaller beside them.
(cd "$scratch/stage" && find . -type f) | while read -r file; do
  cmp -s "$scratch/stage/$file" "$program_files/$file" || echo "$file"
done >"$scratch/missing"
[ -s "$scratch/missing" ] && fail "installed differently or not at all: $(tr '\n' ' ' <"$scratch/missing")"
[ -f "$program_files/Uninstall.exe" ] || fail "no Uninstall.exe in the install folder"
# Both programs start it for every HEIF file, from their own folder.
[ -f "$program_files/mosaiku-heif-decoder.exe" ] || fail "no mosaiku-heif-decoder.exe beside the programs"
[ -f "$start_menu" ] || fail "no Start menu entry"
grep -qaF 'mosaiku.exe' "$start_menu" 2>/dev/null || fail "the Start menu entry does not start mosaiku.exe"

registry "$application\\shell\\open\\command" /ve | grep -qF 'C:\Program Files\Mosaiku\mosaiku.exe" "%1"' ||
  fail "Applications\\mosaiku.exe does not open a file with the installed window"
registry 'HKLM\Software\Classes\Mosaiku.Photo\shell\open\command' /ve |
  grep -qF 'C:\Program Files\Mosaiku\mosaiku.exe" "%1"' || fail "the Mosaiku.Photo type does not open with the window"
for type in "${photo_types[@]}"; do
  has_value "$application\\SupportedTypes" "$type" || fail "$type is not among the supported types"
  has_value "$classes\\$type\\OpenWithProgids" Mosaiku.Photo || fail "$type does not offer Mosaiku in Open with"
done
registry "$uninstall_key" /v UninstallString | grep -qF 'C:\Program Files\Mosaiku\Uninstall.exe' ||
  fail "Windows' list of programs has no way to uninstall Mosaiku"
others_unchanged "installed"

run "C:\\Program Files\\Mosaiku\\Uninstall.exe" /S || fail "the uninstaller ended with status $?"

[ -e "$program_files" ] && fail "the install folder is still there: $(cd "$program_files" && find . | tr '\n' ' ')"
[ -e "$start_menu" ] && fail "the Start menu entry is still there"
for key in "$application" 'HKLM\Software\Classes\Mosaiku.Photo' "$uninstall_key"; do
  registry "$key" >/dev/null && fail "$key is still there"
done
for type in "${photo_types[@]}"; do
  has_value "$classes\\$type\\OpenWithProgids" Mosaiku.Photo && fail "$type still offers Mosaiku"
done
# A type no one else had anything for loses the keys the installer made.
registry "$classes\\.heic" >/dev/null && fail "an empty .heic key is left"
others_unchanged "uninstalled"
# Whatever the checks above do not name: no trace of Mosaiku in the registry.
grep -i 'mosaiku' "$WINEPREFIX/system.reg" >"$scratch/left" && fail "left in the registry: $(head -5 "$scratch/left")"

if [ "$failures" -ne 0 ]; then
  echo "installer-test: $failures check(s) failed"
  exit 1
fi
echo "installer-test: installed, checked and uninstalled without a trace"
