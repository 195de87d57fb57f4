#!/usr/bin/env bash
# Makes quellor-site_<version>_<arch>.deb from a build folder, apart from the
# players' tool: the program, its man page, the systemd unit and the
# settings' template (cmake --install's "site" component), and maintainer
# scripts that give the service its own user, its folder under
# /var/lib/quellor-site and a settings file readable by that user alone.
#   make_deb.sh BUILD_DIR OUT_DIR VERSION
set -euo pipefail
build=$1
out=$2
version=$3
here=$(cd "$(dirname "$0")" && pwd)

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
root=$stage/root
DESTDIR=$root cmake --install "$build" --component site --prefix /usr >/dev/null
strip --strip-unneeded "$root/usr/bin/quellor-site"
gzip -9n "$root/usr/share/man/man1/quellor-site.1"

# The libraries' packages, as dpkg-shlibdeps finds them.
mkdir -p "$stage/shlibs/debian"
printf 'Source: quellor-site\n\nPackage: quellor-site\nArchitecture: any\n' >"$stage/shlibs/debian/control"
depends=$(cd "$stage/shlibs" && dpkg-shlibdeps -O "$root/usr/bin/quellor-site" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')

arch=$(dpkg --print-architecture)
mkdir -p "$root/DEBIAN"
cat >"$root/DEBIAN/control" <<CONTROL
Package: quellor-site
Version: $version
Architecture: $arch
Maintainer: ${QUELLOR_PACKAGE_MAINTAINER:-Quellor}
Section: net
Priority: optional
Depends: $depends, adduser
Suggests: postgresql
Installed-Size: $(du -sk "$root/usr" | cut -f1)
Description: receiving side of the game Quellor's hardware-report tool
 quellor-site answers the signed request that Quellor-电脑配置检测器 sends,
 verifies it and keeps every accepted report durably (SQLite by default,
 PostgreSQL for several receivers behind a load balancer) before it sends
 the player's browser on to the success page. The players' phone numbers and
 e-mail addresses stay in a table of their own that no page reads.
CONTROL
install -m 0755 "$here/postinst" "$here/prerm" "$here/postrm" "$root/DEBIAN/"
mkdir -p "$out"
dpkg-deb --root-owner-group -Zxz --build "$root" "$out/quellor-site_${version}_$arch.deb" >/dev/null
echo "$out/quellor-site_${version}_$arch.deb"
