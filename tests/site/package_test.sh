#!/usr/bin/env bash
# quellor-site's own package (site/packaging/make_deb.sh): exactly the
# program (stripped), its man page, the systemd unit and the settings'
# template; the libraries' packages and adduser as dependencies, which
# apt-get could resolve here; maintainer scripts that make the service's
# user, folder and a settings file only that user reads; a unit that runs as
# that user with those settings.
# Usage: package_test.sh BUILD_DIR SOURCE_DIR VERSION. Exits 77 without the tools.
set -euo pipefail
build=$1
source_dir=$2
version=$3
for tool in dpkg-deb dpkg-shlibdeps readelf; do
  command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

deb=$("$source_dir/site/packaging/make_deb.sh" "$build" "$work" "$version")
[ "$(basename "$deb")" = "quellor-site_${version}_$(dpkg --print-architecture).deb" ] || fail "named $(basename "$deb")"
dpkg-deb -x "$deb" "$work/root"
expected="usr/bin/quellor-site
usr/lib/systemd/system/quellor-site.service
usr/share/man/man1/quellor-site.1.gz
usr/share/quellor-site/environment.example"
diff <(echo "$expected") <(cd "$work/root" && find . -type f -printf '%P\n' | sort) ||
  fail "the package's files differ (< expected, > found)"
if readelf -S "$work/root/usr/bin/quellor-site" | grep -q '\.symtab'; then fail "the program is not stripped"; fi
[ "$(dpkg-deb -f "$deb" Package)" = quellor-site ] || fail "package name"
depends=$(dpkg-deb -f "$deb" Depends)
for package in libmicrohttpd12 libpq5 libsqlite3-0 libjsoncpp25 libssl3 adduser; do
  [[ ", $depends," == *", $package"[\ ,]* ]] || fail "Depends lacks $package: $depends"
done
if [[ "$depends" == *libgtk* ]]; then fail "the site depends on GTK: $depends"; fi

dpkg-deb -e "$deb" "$work/control"
for script in postinst prerm postrm; do
  [ -x "$work/control/$script" ] || fail "no $script"
  sh -n "$work/control/$script" || fail "$script does not parse"
done
grep -q 'adduser --system --group --home /var/lib/quellor-site' "$work/control/postinst" || fail "postinst makes no user"
grep -q -- '-o quellor-site -g quellor-site -m 0600 .*environment' "$work/control/postinst" ||
  fail "postinst does not make the settings file the user's alone"

unit=$work/root/usr/lib/systemd/system/quellor-site.service
for line in User=quellor-site EnvironmentFile=/etc/quellor-site/environment StateDirectory=quellor-site \
            'ExecStart=/usr/bin/quellor-site serve' RestartPreventExitStatus=2; do
  grep -qx "$line" "$unit" || fail "the unit lacks $line"
done
if command -v systemd-analyze >/dev/null && [ -d /run/systemd/system ]; then
  systemd-analyze verify "$unit" || fail "systemd-analyze does not accept the unit"
fi
# The template names every setting the program reads.
for name in QUELLOR_SITE_ROOT QUELLOR_SIGNING_SECRET QUELLOR_MACHINE_KEY QUELLOR_SITE_LISTEN QUELLOR_SITE_STORE; do
  grep -q "$name=" "$work/root/usr/share/quellor-site/environment.example" || fail "the template lacks $name"
done
zcat "$work/root/usr/share/man/man1/quellor-site.1.gz" | grep -q '^\.SH SETTINGS' || fail "the man page has no settings"
if command -v apt-get >/dev/null; then
  apt-get -s -o Debug::NoLocking=1 install "$deb" >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log" >&2; fail "apt-get cannot install the package"; }
fi
echo "$(basename "$deb"): $(du -k "$deb" | cut -f1) KiB; Depends: $depends"
