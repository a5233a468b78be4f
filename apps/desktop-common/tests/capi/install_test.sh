#!/usr/bin/env bash
# Installs the desktop session library into a scratch prefix and builds a C
# program against it through pkg-config, shared and static.
#   install_test.sh <build-dir> <c-source>
set -euo pipefail
build=$1
src=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
pc=$(find "$prefix" -name drovanel-desktop.pc | head -n1)
export PKG_CONFIG_PATH=$(dirname "$pc")
cc -std=c11 -Wall -Wextra -Werror -o "$prefix/shared" "$src" $(pkg-config --cflags --libs drovanel-desktop)
if nm -D --defined-only "$(pkg-config --variable=libdir drovanel-desktop)/libdrovanel_desktop.so" |
    awk '{print $3}' | grep -v '^drv_' | grep -q .; then
  echo "the shared library exports more than drv_ functions" >&2
  exit 1
fi
LD_LIBRARY_PATH=$(pkg-config --variable=libdir drovanel-desktop) "$prefix/shared"
cc -std=c11 -Wall -Wextra -Werror -o "$prefix/static" "$src" \
  $(pkg-config --cflags drovanel-desktop) -Wl,-Bstatic $(pkg-config --libs-only-L drovanel-desktop) \
  -ldrovanel_desktop -ldrovanel_core -Wl,-Bdynamic \
  $(pkg-config --static --libs-only-l drovanel-desktop | sed 's/-ldrovanel_desktop//; s/-ldrovanel_core//')
"$prefix/static"
echo "installed library works shared and static"
