#!/usr/bin/env bash
# Installs the Debian packages named on the command line that are missing.
# Run by play.sh and test.sh; uses sudo when not root.  One dpkg-query asks
# about all of them, so a machine that has everything pays for one call.
set -euo pipefail
installed=" $(dpkg-query -W -f='${db:Status-Abbrev}|${Package}\n' "$@" 2>/dev/null \
  | sed -n 's/^ii *|//p' | tr '\n' ' ' || true) "
missing=()
for pkg in "$@"; do
  [[ "$installed" == *" $pkg "* ]] || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0
as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo)
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
