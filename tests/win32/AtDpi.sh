#!/usr/bin/env bash
# Runs the window's scale tests (the form's and the probe's) in a wine prefix of their own whose screen is
# at DPI dots per inch: wine reads it from the user's desktop settings.
#   AtDpi.sh DPI PREFIX win32_tests.exe
set -euo pipefail
dpi=$1 prefix=$2 tests=$3
work="$(mktemp -d)"
source "$(dirname "$0")/../../scripts/wine-server-folder.sh"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all
trap 'wineserver -k 2>/dev/null || true; remove_wine_server_folder "$WINEPREFIX"; rm -rf "$work"' EXIT
cp -a "$prefix" "$WINEPREFIX"
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
MOSAIKU_TEST_DPI=$dpi wine "$tests" --gtest_filter='DpiTest.*:*AtEveryScale'
