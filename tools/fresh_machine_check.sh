#!/usr/bin/env bash
# Tries the README's two commands as a newcomer's fresh Debian 12 machine
# would run them: builds a clean Debian 12 root with debootstrap from the
# mirror this machine's apt is configured with, copies the checkout in (its
# files, no build folder) and runs tools/run.sh, then tools/test.sh --quick,
# inside it as root, printing the time of each. Run it before a change to an
# install list or to what a script requires lands; it needs root, the
# network and about 5 GB, and takes a while (it is not part of CI).
#   tools/fresh_machine_check.sh [--keep] [FOLDER]
# FOLDER (default build-fresh/) holds the root and the logs of each command;
# the root is removed at the end unless --keep is given.
set -euo pipefail
cd "$(dirname "$0")/.."
checkout=$PWD

keep=false
if [ "${1:-}" = --keep ]; then
  keep=true
  shift
fi
folder=${1:-build-fresh}
[ "$(id -u)" -eq 0 ] || { echo "fresh_machine_check.sh: run it as root (debootstrap, chroot, mount)" >&2; exit 2; }
command -v debootstrap >/dev/null || {
  echo "Installing debootstrap" >&2
  apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends debootstrap >/dev/null
}

# The configured Debian mirror: the first deb entry for bookworm, in the
# deb822 form of Debian 12's images or the one-line form.
mirror=$(python3 - <<'EOF'
import glob, re
for path in sorted(glob.glob("/etc/apt/sources.list.d/*.sources")):
    for stanza in open(path, encoding="utf-8").read().split("\n\n"):
        fields = dict(re.findall(r"^([\w-]+):\s*(.*)$", stanza, re.M))
        if "deb" in fields.get("Types", "").split() and "bookworm" in fields.get("Suites", "").split():
            print(fields["URIs"].split()[0]); raise SystemExit
for path in ["/etc/apt/sources.list"] + sorted(glob.glob("/etc/apt/sources.list.d/*.list")):
    try:
        lines = open(path, encoding="utf-8").read().splitlines()
    except OSError:
        continue
    for line in lines:
        words = re.sub(r"\[[^]]*\]", "", line).split()
        if len(words) >= 3 and words[0] == "deb" and words[2] == "bookworm":
            print(words[1]); raise SystemExit
EOF
)
[ -n "$mirror" ] || { echo "fresh_machine_check.sh: no Debian 12 (bookworm) mirror in apt's sources" >&2; exit 1; }

mkdir -p "$folder"
folder=$(cd "$folder" && pwd)
root=$folder/root
logs=$folder/logs

unmount_all() {
  local point
  for point in sys dev proc; do
    if mountpoint -q "$root/$point"; then umount -R "$root/$point" 2>/dev/null || umount -R -l "$root/$point"; fi
  done
}
finish() {
  unmount_all
  if ! $keep && [ -d "$root" ]; then rm -rf --one-file-system "$root"; fi
}
trap finish EXIT
trap 'exit 130' INT TERM HUP

unmount_all
rm -rf --one-file-system "$root" "$logs"
mkdir -p "$root" "$logs"

echo "Debian 12 from $mirror into $root"
start=$(date +%s)
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$logs/debootstrap.log" 2>&1 ||
  { tail -n 20 "$logs/debootstrap.log" >&2; exit 1; }
echo "debootstrap: $(($(date +%s) - start)) s"

# The machine's apt sources as a fresh Debian 12 image has them: the
# release, its updates and its security archive, from the same mirrors.
python3 - "$root" <<'EOF'
import glob, re, sys
root = sys.argv[1]
stanzas = []
for path in sorted(glob.glob("/etc/apt/sources.list.d/*.sources")):
    for stanza in open(path, encoding="utf-8").read().split("\n\n"):
        fields = dict(re.findall(r"^([\w-]+):\s*(.*)$", stanza, re.M))
        suites = fields.get("Suites", "").split()
        if "deb" in fields.get("Types", "").split() and any(s.startswith("bookworm") for s in suites):
            stanzas.append(stanza.strip())
if stanzas:
    with open(f"{root}/etc/apt/sources.list.d/debian.sources", "w", encoding="utf-8") as out:
        out.write("\n\n".join(stanzas) + "\n")
    open(f"{root}/etc/apt/sources.list", "w").close()
EOF
cp /etc/resolv.conf "$root/etc/resolv.conf"
# A network that inspects TLS gives its machines authorities of its own
# (here, in /usr/local/share/ca-certificates, and NODE_EXTRA_CA_CERTS for
# Node.js, which keeps its own list): a fresh machine on it has them too.
# Debian's ca-certificates takes them in when the scripts install it.
if [ -d /usr/local/share/ca-certificates ]; then
  mkdir -p "$root/usr/local/share/ca-certificates"
  cp -a /usr/local/share/ca-certificates/. "$root/usr/local/share/ca-certificates/"
fi
extra_environment=()
[ -n "${NODE_EXTRA_CA_CERTS:-}" ] && extra_environment+=("NODE_EXTRA_CA_CERTS=$NODE_EXTRA_CA_CERTS")
mount -t proc proc "$root/proc"
mount --rbind /dev "$root/dev"
mount --make-rslave "$root/dev"
# A machine's hardware as the program and its tests read it.
mount --rbind /sys "$root/sys"
mount --make-rslave "$root/sys"

# The checkout's files as a clone has them (tracked, and new ones not yet
# ignored; the fixtures' links too, which point nowhere here), without build
# folders.
mkdir "$root/checkout"
git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' file; do
    if [ -e "$file" ] || [ -L "$file" ]; then printf '%s\0' "$file"; fi
  done | tar -c --null -T - -f - | tar -x -f - -C "$root/checkout"

run_inside() {
  local name=$1
  shift
  local begin status=0
  begin=$(date +%s)
  chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root TERM=dumb LANG=C.UTF-8 \
    "${extra_environment[@]}" /bin/bash -c 'cd /checkout && "$@"' bash "$@" >"$logs/$name.log" 2>&1 </dev/null || status=$?
  local seconds=$(($(date +%s) - begin))
  printf '%s: %d min %02d s, exit status %d (log: %s)\n' "$*" $((seconds / 60)) $((seconds % 60)) "$status" \
    "$logs/$name.log"
  if [ "$status" -ne 0 ]; then
    tail -n 30 "$logs/$name.log" >&2
    return "$status"
  fi
}

status=0
run_inside run tools/run.sh || status=$?
if [ "$status" -eq 0 ]; then run_inside test-quick tools/test.sh --quick || status=$?; fi
[ "$status" -eq 0 ] && echo "Both commands passed on a fresh Debian 12 root."
exit "$status"
