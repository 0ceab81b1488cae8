#!/usr/bin/env bash
# Makes Mosaiku's Windows installer (mosaiku.nsi, with NSIS) from a folder
# laid out as the zip's mosaiku/ folder.
#   packaging/windows/make-installer.sh STAGE VERSION OUTPUT.exe
# The installer installs exactly the files in STAGE, and its uninstaller
# removes exactly those: both lists are written here from the folder.
set -euo pipefail
stage=$(realpath "$1")
version=$2
output=$(realpath -m "$3")
here=$(dirname "$(realpath "$0")")

lists=$(mktemp -d)
trap 'rm -rf "$lists"' EXIT

# Windows' names for a path inside the folder: backslashes.
windows_path() { echo "${1//\//\\}"; }

{
  echo '!macro InstallFiles'
  (cd "$stage" && find . -type d | sort) | while read -r folder; do
    folder=${folder#.}
    echo "  SetOutPath \"\$INSTDIR$(windows_path "$folder")\""
    (cd "$stage/$folder" && find . -maxdepth 1 -type f | sort) | while read -r file; do
      echo "  File \"$stage$folder/${file#./}\""
    done
  done
  echo '  SetOutPath "$INSTDIR"'
  echo '!macroend'
  echo '!macro RemoveFiles'
  (cd "$stage" && find . -type f | sort) | while read -r file; do
    echo "  Delete \"\$INSTDIR$(windows_path "${file#.}")\""
  done
  # Deepest first, each only when empty.
  (cd "$stage" && find . -mindepth 1 -type d | sort -r) | while read -r folder; do
    echo "  RMDir \"\$INSTDIR$(windows_path "${folder#.}")\""
  done
  echo '!macroend'
} >"$lists/files.nsh"

mkdir -p "$(dirname "$output")"
makensis -V2 -DSTAGE="$stage" -DFILES="$lists/files.nsh" -DVERSION="$version" -DOUTFILE="$output" \
  "$here/mosaiku.nsi"
