#!/usr/bin/env bash
# Fetches one Debian source package at a pinned version and unpacks it into a folder of its own:
#   tools/debian-source.sh PACKAGE VERSION DEST
# DEST/PACKAGE-UPSTREAM (for example third_party/box2d-2.4.1) then holds the upstream source with
# Debian's patches applied. Nothing happens when it is already there at that version. apt's
# signed indexes check the files' hashes; the version is checked against the pin before unpacking.
# The deb-src line lives in its own sources file, for the suite the machine runs.
set -euo pipefail

if [ $# -ne 3 ]; then
  echo "usage: $0 PACKAGE VERSION DEST" >&2
  exit 2
fi
package=$1 version=$2 dest=$3
upstream=${version#*:}
upstream=${upstream%-*}
target="$dest/$package-$upstream"
stamp="$target/.debian-version"

if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$version" ]; then
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive

# dpkg-source unpacks what apt-get source fetches.
if ! command -v dpkg-source > /dev/null; then
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends dpkg-dev
fi

# apt-get source needs a deb-src line of the same suite; ours stays in a file of its own.
sources=/etc/apt/sources.list.d/fizz-deb-src.sources
if ! apt-cache showsrc "$package" 2>/dev/null | grep -q "^Version: $version\$"; then
  . /etc/os-release
  if [ ! -f "$sources" ]; then
    echo "setup: adding Debian's source packages for $VERSION_CODENAME ($sources)"
    $sudo tee "$sources" > /dev/null <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $VERSION_CODENAME $VERSION_CODENAME-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  fi
  $sudo apt-get update -qq
fi
if ! apt-cache showsrc "$package" | grep -q "^Version: $version\$"; then
  echo "setup: Debian offers no source package $package $version (it offers:" \
    "$(apt-cache showsrc "$package" | sed -n 's/^Version: //p' | tr '\n' ' '))" >&2
  exit 1
fi

echo "setup: fetching the source package $package $version into $dest"
work=$(mktemp -d "${TMPDIR:-/tmp}/fizz-source-XXXXXX")
trap 'rm -rf "$work"' EXIT
# apt downloads as its own user where it can write.
if [ "$(id -u)" -eq 0 ] && id _apt > /dev/null 2>&1; then
  chown _apt "$work"
fi
(cd "$work" && apt-get source -qq --download-only "$package=$version" > /dev/null)
dsc=$(ls "$work"/*.dsc)
if ! grep -q "^Version: $version\$" "$dsc"; then
  echo "setup: $dsc is not version $version" >&2
  exit 1
fi
# dpkg-source checks the tarballs against the checksums of the .dsc, which apt checked against
# the signed index; the .dsc's own signature needs Debian's keyring, which the machine may lack.
dpkg-source -x "$dsc" "$work/unpacked" > /dev/null 2> "$work/unpack.log" || {
  cat "$work/unpack.log" >&2
  exit 1
}
mkdir -p "$dest"
rm -rf "$target"
mv "$work/unpacked" "$target"
echo "$version" > "$stamp"
