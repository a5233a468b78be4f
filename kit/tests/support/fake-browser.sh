#!/bin/sh
# A browser for the sign-in tests, in place of xdg-open: follows the account
# server's redirects over HTTP, signs in as EMAIL at its login step, notes
# the drovanel:// address it ends on in RECORD and hands that address to
# the hand-off program.
#   fake-browser.sh HANDOFF EMAIL RECORD URL
set -eu
handoff=$1 email=$2 record=$3 url=$4
login=$(curl -sS -o /dev/null -w '%{redirect_url}' "$url")
back=$(curl -sS -o /dev/null -w '%{redirect_url}' "$login&email=$email")
printf '%s\n' "$back" >"$record"
exec "$handoff" "$back"
