#!/usr/bin/env bash
# Makes WenQuanYi Micro Hei known to a wine prefix, so the window's Chinese
# texts show under wine: a fresh prefix has no face with those glyphs. It
# stands in for the form's "MS Sans Serif" and is the message boxes' face.
# Real Windows links its own fonts and needs none of this.
#   scripts/wine-fonts.sh WINEPREFIX
set -euo pipefail
prefix=$1
face="WenQuanYi Micro Hei"
export WINEPREFIX=$prefix WINEDEBUG=-all
[ -d "$prefix/drive_c" ] || wineboot --init >/dev/null 2>&1
mkdir -p "$prefix/drive_c/windows/Fonts"
cp /usr/share/fonts/truetype/wqy/wqy-microhei.ttc "$prefix/drive_c/windows/Fonts/"
# Marlett draws the caption buttons where wine paints the frames itself (its
# desktop); Debian's wine does not load it from its own folder.
cp /usr/share/wine/fonts/marlett.ttf "$prefix/drive_c/windows/Fonts/"
# The message and caption fonts are LOGFONTWs: height -12, weight 400, default
# character set, then the face in 32 UTF-16 characters. The caption font shows
# the prompt's Chinese caption where wine draws the frames itself (its desktop).
message_font=$(python3 -c '
import struct, sys
face = sys.argv[1].encode("utf-16-le").ljust(64, b"\0")
print(",".join("%02x" % b for b in struct.pack("<5i8B", -12, 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 0, 0) + face))
' "$face")
cat >"$prefix/mosaiku-fonts.reg" <<REG
REGEDIT4

[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts]
"$face & WenQuanYi Micro Hei Mono (TrueType)"="wqy-microhei.ttc"
"Marlett (TrueType)"="marlett.ttf"

[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes]
"MS Sans Serif"="$face"

[HKEY_CURRENT_USER\\Control Panel\\Desktop\\WindowMetrics]
"MessageFont"=hex:$message_font
"CaptionFont"=hex:$message_font
"SmCaptionFont"=hex:$message_font
REG
wine regedit /S "$prefix/mosaiku-fonts.reg"
wineserver -w
