#!/bin/sh
# Installs the sign-in component into a temporary prefix and checks that
# the entry is there and the handler cache names it for drovanel://.
#   install_test.sh CMAKE BUILD_DIR DATADIR LIBEXECDIR
set -eu
cmake=$1 build=$2 datadir=$3 libexecdir=$4
tmp=$(mktemp -d "${TMPDIR:-/tmp}/drovanel-install-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
"$cmake" --install "$build" --component signin --prefix "$tmp" >/dev/null
apps=$tmp/$datadir/applications
test -x "$tmp/$libexecdir/drovanel/drovanel-auth-handoff"
test -f "$apps/app.quillnest.drovanel.signin.desktop"
grep -qx 'x-scheme-handler/drovanel=app.quillnest.drovanel.signin.desktop;' "$apps/mimeinfo.cache"
