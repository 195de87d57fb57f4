#!/usr/bin/env bash
# Checks a Windows program of the cross builds without running it:
#   check_program.sh PROGRAM.exe 32|64
# - the image is PE32 (32-bit x86) or PE32+ (x86-64);
# - it imports from Windows' own DLLs only, so it runs on its own (a missing
#   -static would leave libwinpthread-1.dll or libstdc++-6.dll behind);
# - it makes the detection's system calls (COM and WMI, the registry, the
#   storage query, the IP Helper), so the Windows probes are inside.
set -euo pipefail
program=$1
bits=$2
case $bits in
  32) objdump=i686-w64-mingw32-objdump format=pei-i386 magic='010b	(PE32)' ;;
  64) objdump=x86_64-w64-mingw32-objdump format=pei-x86-64 magic='020b	(PE32+)' ;;
  *) echo "usage: $0 PROGRAM.exe 32|64" >&2; exit 2 ;;
esac

fail() {
  echo "$program: $*" >&2
  exit 1
}

headers=$("$objdump" -p "$program")
grep -q "file format $format\$" <<<"$headers" || fail "not a $format image"
grep -q "^Magic"$'\t\t\t'"$magic" <<<"$headers" || fail "optional header is not $magic"

# "DLL Name: X" starts each DLL's list of imported functions.
imports=$(awk '/DLL Name:/ { dll = tolower($3); print dll; next }
               dll && NF == 3 && $2 ~ /^[0-9]+$/ { print dll " " $3 }' <<<"$headers")
system_dlls='^(advapi32|iphlpapi|kernel32|msvcrt|ole32|oleaut32)\.dll$'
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
echo "$program: $format, imports from $(grep -v ' ' <<<"$imports" | tr '\n' ' ')"
