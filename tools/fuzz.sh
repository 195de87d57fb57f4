#!/usr/bin/env bash
# Runs the libFuzzer targets (tests/fuzz/), each seeded from the fixtures.
#   tools/fuzz.sh [SECONDS] [TARGET...]
# SECONDS per target (default 600), every target by default; two run at a
# time. Builds them first in build-sanitize/ (tools/sanitize_build.sh) unless
# QUELLOR_FUZZ_NO_BUILD=1. Corpora grow in build-sanitize/fuzz/corpus/,
# findings land in build-sanitize/fuzz/findings/. Prints the executions of
# each target; fails when any target finds something.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-600}
[ $# -gt 0 ] && shift
all_targets=(fuzz_compact_writer fuzz_url_encode fuzz_validation fuzz_submission_url
             fuzz_machine_text fuzz_cpuinfo fuzz_os_release fuzz_cpu_list fuzz_udev_database
             fuzz_pci_ids fuzz_hwdb fuzz_glob fuzz_sysfs_binary fuzz_site_request fuzz_survey_report)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all_targets[@]}")

[ "${QUELLOR_FUZZ_NO_BUILD:-0}" = 1 ] || tools/sanitize_build.sh "${targets[@]}"

build=build-sanitize
work=$build/fuzz
fixtures=tests/detect/fixtures
mkdir -p "$work/corpus" "$work/findings" "$work/logs"
export LSAN_OPTIONS="suppressions=$PWD/tools/sanitizers/lsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# Seeds: copies of fixture files, some with a prefix the target reads first.
seed() {  # seed DIR PREFIX FILE...
  local dir=$1 prefix=$2 file
  shift 2
  for file in "$@"; do
    [ -f "$file" ] || continue
    { printf "$prefix"; cat "$file"; } >"$dir/$(echo "$file" | tr '/' '_')"
  done
}

make_seeds() {  # make_seeds TARGET DIR
  local target=$1 dir=$2
  case $target in
    fuzz_compact_writer | fuzz_url_encode)
      seed "$dir" "" tools/sample-report.json ;;
    fuzz_submission_url)
      seed "$dir" '13800138000\nplayer@qq.com\n' tools/sample-report.json
      printf '1|123456789\nx y+z@mail.example.com\x16\n""' >"$dir/failed-detection" ;;
    fuzz_validation)
      for text in 13800138000 17712345678 '1|123456789' 12345678901 a@b.cn li.lei_01@mail.example.cn \
                  'x y+z@mail.example.com' 'a@b.c.d' '@b.cn' li.ming@my-mail.com 'a@b-.cn'; do
        printf '%s' "$text" >"$dir/$(printf '%s' "$text" | tr -c 'A-Za-z0-9' _)"
      done ;;
    fuzz_machine_text)
      seed "$dir" "" $fixtures/*/etc/os-release $fixtures/*/proc/cpuinfo \
        $fixtures/*/proc/driver/nvidia/gpus/*/information ;;
    fuzz_cpuinfo) seed "$dir" "" $fixtures/*/proc/cpuinfo ;;
    fuzz_os_release) seed "$dir" "" $fixtures/*/etc/os-release $fixtures/*/usr/lib/os-release ;;
    fuzz_cpu_list) seed "$dir" "" $fixtures/*/sys/devices/system/cpu/online ;;
    fuzz_udev_database) seed "$dir" "" $fixtures/*/run/udev/data/* ;;
    fuzz_pci_ids)  # vendor and device first, then the database
      seed "$dir" '\x10\x02\x73\xbf' $fixtures/*/usr/share/misc/pci.ids
      seed "$dir" '\x80\x86\x15\x72' $fixtures/*/usr/share/misc/pci.ids ;;
    fuzz_hwdb) seed "$dir" "" $fixtures/*/usr/lib/udev/hwdb.bin ;;
    fuzz_glob)
      printf 'pci:v00008086d00009A4?*\0pci:v00008086d00009A49sv000017AA' >"$dir/question"
      printf 'pci:v0000*d0000[0-9A-F]A49*\0pci:v00008086d00009A49' >"$dir/bracket"
      printf '*[[:digit:]]\\*\0abc7*' >"$dir/class" ;;
    fuzz_site_request)  # the first byte: 0 a target, 1 a query, 2 phone, e-mail and report to sign
      printf '\x00/pztest/success.html' >"$dir/page"
      printf '\x01PhoneNumber=1%%7c123456789&Email=a%%40b.cn&data=%%7b%%22checksum%%22%%3a%%22x%%22%%7d&md=1' >"$dir/query"
      seed "$dir" '\x0213800138000\nplayer@qq.com\n' tools/sample-report.json
      printf '\x0213800138000\na@b.cn\n{"DiskDriver":{"SerialNumber":"S"},"PlayerInfo":{"Email":"a@b.cn","PhoneNumber":"13800138000"}}\n' \
        >"$dir/signed" ;;
    fuzz_survey_report)  # the tool's report as sent, and as a Chinese Windows sends it (GBK captions)
      seed "$dir" "" tools/sample-report.json
      printf '{"Win32_VideoController":[{"Caption":"NVIDIA GeForce RTX 3060 \xcf\xd4\xbf\xa8","AdapterRAM":-1048576}],"Win32_OperatingSystem":[{"Caption":"Microsoft Windows 10 \xd7\xa8\xd2\xb5\xb0\xe6","OSArchitecture":"64 \xce\xbb"}]}\n' \
        >"$dir/gbk" ;;
    fuzz_sysfs_binary)  # the first byte chooses the parser
      seed "$dir" '\x00' $fixtures/*/sys/firmware/dmi/entries/*/raw
      seed "$dir" '\x01' $fixtures/*/sys/block/*/device/vpd_pg80
      seed "$dir" '\x02' $fixtures/*/run/udev/data/b* ;;
  esac
}

run() {  # run TARGET: one target for the budget; its log in $work/logs
  local target=$1 seeds
  seeds=$(mktemp -d)
  make_seeds "$target" "$seeds"
  mkdir -p "$work/corpus/$target"
  local status=0
  "$build/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$work/findings/$target-" \
    "$work/corpus/$target" "$seeds" >"$work/logs/$target.log" 2>&1 || status=$?
  rm -rf "$seeds"
  return $status
}

failed=()
pids=()
names=()
for target in "${targets[@]}"; do
  run "$target" &
  pids+=($!)
  names+=("$target")
  # Two at a time: one per core of a small machine.
  if [ ${#pids[@]} -ge 2 ]; then
    wait "${pids[0]}" || failed+=("${names[0]}")
    pids=("${pids[@]:1}")
    names=("${names[@]:1}")
  fi
done
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || failed+=("${names[$i]}")
done

printf '%-22s %12s %10s\n' target executions per-second
for target in "${targets[@]}"; do
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/logs/$target.log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/logs/$target.log")
  printf '%-22s %12s %10s\n' "$target" "${executions:-?}" "${rate:-?}"
done
if [ ${#failed[@]} -gt 0 ]; then
  for target in "${failed[@]}"; do
    echo "== $target found something; log: $work/logs/$target.log" >&2
    tail -n 40 "$work/logs/$target.log" >&2
  done
  exit 1
fi
