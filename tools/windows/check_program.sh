#!/usr/bin/env bash
# Checks a Windows program of the cross builds without running it:
#   check_program.sh PROGRAM.exe 32|64 [gui]
# - the image is PE32 (32-bit x86) or PE32+ (x86-64);
# - with "gui" (quellor-detector): a GUI program (no console) that draws its
#   layered windows with GDI+, asks with MessageBoxW, talks HTTP through
#   WinHTTP, and may import the system DLLs those need; without it a
#   console program (quellor-report) with the detection's DLLs alone;
# - it imports from Windows' own DLLs only, so it runs on its own (a missing
#   -static would leave libwinpthread-1.dll or libstdc++-6.dll behind);
# - it makes the detection's system calls (COM and WMI, the registry, the
#   storage query, the IP Helper), so the Windows probes are inside;
# - it carries our resources (res/windows/): icon group 128 with its images,
#   the version record 1.0.0.1 naming the product, the manifest, the PNGs.
set -euo pipefail
program=$1
bits=$2
kind=${3:-console}
case $bits in
  32) objdump=i686-w64-mingw32-objdump format=pei-i386 magic='010b	(PE32)' ;;
  64) objdump=x86_64-w64-mingw32-objdump format=pei-x86-64 magic='020b	(PE32+)' ;;
  *) echo "usage: $0 PROGRAM.exe 32|64 [gui]" >&2; exit 2 ;;
esac
case $kind in
  console) subsystem='00000003	(Windows CUI)'
    system_dlls='^(advapi32|iphlpapi|kernel32|msvcrt|ole32|oleaut32)\.dll$' ;;
  gui) subsystem='00000002	(Windows GUI)'
    system_dlls='^(advapi32|gdi32|gdiplus|imm32|iphlpapi|kernel32|msvcrt|oleacc|ole32|oleaut32|shell32|shlwapi|urlmon|user32|winhttp)\.dll$' ;;
  *) echo "usage: $0 PROGRAM.exe 32|64 [gui]" >&2; exit 2 ;;
esac

fail() {
  echo "$program: $*" >&2
  exit 1
}

headers=$("$objdump" -p "$program")
grep -q "file format $format\$" <<<"$headers" || fail "not a $format image"
grep -q "^Magic"$'\t\t\t'"$magic" <<<"$headers" || fail "optional header is not $magic"
grep -q "^Subsystem"$'\t\t'"$subsystem" <<<"$headers" || fail "its subsystem is not $subsystem"

# "DLL Name: X" starts each DLL's list of imported functions.
imports=$(awk '/DLL Name:/ { dll = tolower($3); print dll; next }
               dll && NF == 3 && $2 ~ /^[0-9]+$/ { print dll " " $3 }' <<<"$headers")
while read -r dll; do
  [[ $dll =~ $system_dlls ]] || fail "imports $dll, which Windows does not have"
done < <(grep -v ' ' <<<"$imports")

for call in 'ole32.dll CoInitializeEx' 'ole32.dll CoInitializeSecurity' \
            'ole32.dll CoCreateInstance' 'ole32.dll CoSetProxyBlanket' \
            'oleaut32.dll VariantClear' 'advapi32.dll RegOpenKeyExA' \
            'advapi32.dll RegQueryValueExA' 'kernel32.dll GetSystemInfo' \
            'kernel32.dll CreateFileA' 'kernel32.dll DeviceIoControl' \
            'iphlpapi.dll GetAdaptersInfo'; do
  grep -qx "$call" <<<"$imports" || fail "does not call ${call#* } of ${call% *}"
done
if [ "$kind" = gui ]; then
  for call in 'gdiplus.dll GdiplusStartup' 'user32.dll UpdateLayeredWindow' 'user32.dll MessageBoxW' \
              'ole32.dll OleInitialize' 'winhttp.dll WinHttpOpen' 'winhttp.dll WinHttpSendRequest' \
              'oleacc.dll LresultFromObject' 'user32.dll NotifyWinEvent'; do
    grep -qx "$call" <<<"$imports" || fail "does not call ${call#* } of ${call% *}"
  done
fi
# The resource directory as objdump prints it: one "TYPE NAME" line per
# resource, ids in hexadecimal as objdump writes them (0x00000e is
# RT_GROUP_ICON, 0x000003 RT_ICON, 0x000010 RT_VERSION, 0x000018
# RT_MANIFEST), a named type by its name.
resources=$(awk '/^The .rsrc Resource Directory section/ { on = 1; next }
  on && /^$/ { on = 0 }
  on && /^[0-9a-f]+   Entry: / {
    if ($3 == "ID:") { type = $4; sub(/,$/, "", type) }
    else { type = $0; sub(/.*\]: /, "", type); sub(/, Value.*/, "", type) }
    next
  }
  on && /^[0-9a-f]+     Entry: ID: / { name = $4; sub(/,$/, "", name); print type, name }' <<<"$headers")
grep -qx '0x00000e 0x000080' <<<"$resources" || fail "has no icon group 128"
[ "$(grep -c '^0x000003 ' <<<"$resources")" -ge 9 ] || fail "has fewer than nine icon images"
grep -qx '0x000010 0x000001' <<<"$resources" || fail "has no version record"
grep -qx '0x000018 0x000001' <<<"$resources" || fail "has no manifest"
grep -qx 'PNG 0x000082' <<<"$resources" || fail "has no PNG resource 130"

# The version record's content, in the bytes of the resource section:
# VS_FIXEDFILEINFO's signature, structure version and file version 1.0.0.1
# (little-endian words), and the product name in UTF-16LE.
section=$(mktemp)
trap 'rm -f "$section"' EXIT
"${objdump%objdump}objcopy" -O binary --only-section=.rsrc "$program" "$section"
bytes=$(od -An -v -tx1 "$section" | tr -d ' \n')
[[ $bytes == *bd04effe000001000000010001000000* ]] || fail "its version record is not 1.0.0.1"
title=$(sed -n 's/.*kWindowTitle\[\] = "\([^"]*\)";.*/\1/p' "$(dirname "$0")/../../res/Texts.h")
[ -n "$title" ] || fail "no window title in res/Texts.h"
product_name=$(printf '%s' "$title" | iconv -f UTF-8 -t UTF-16LE | od -An -v -tx1 | tr -d ' \n')
[[ $bytes == *"$product_name"* ]] || fail "its version record does not name $title"

echo "$program: $format, imports from $(grep -v ' ' <<<"$imports" | tr '\n' ' ')"
