#!/usr/bin/env bash
# Fails when the window program needs a DLL that neither Windows brings nor
# the zip ships beside it: it is linked statically but for the LGPL's HEIF
# decoders, libheif.dll and libde265.dll.
#   SystemDllsOnly.sh PROGRAM.exe
set -euo pipefail
needed=$(x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^\tDLL Name: //p')
foreign=$(grep -viE '^(kernel32|msvcrt|user32|gdi32|comctl32|comdlg32|shell32|ole32|advapi32|libheif|libde265|api-ms-win-.*)\.dll$' <<<"$needed" || true)
if [ -n "$foreign" ]; then
  echo "$1 needs DLLs that are neither the system's nor shipped: $foreign"
  exit 1
fi
echo "$1 needs only: $(tr '\n' ' ' <<<"$needed")"
