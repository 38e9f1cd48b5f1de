#!/usr/bin/env bash
# Installs the Debian packages named on the command line that are missing.
# Run by play.sh and test.sh; uses sudo when not root.  One dpkg-query asks
# about all of them, so a machine that has everything pays for one call.
# While another program holds the package system's lock (another checkout
# installing, the system's own updates), it waits, saying so, for at most
# LOCK_WAIT_SECONDS (10 minutes).
set -euo pipefail
lock_wait=${LOCK_WAIT_SECONDS:-600}
lock_pause=3

missing_packages() {  # packages...
  local installed pkg
  installed=" $(dpkg-query -W -f='${db:Status-Abbrev}|${Package}\n' "$@" 2>/dev/null |
    sed -n 's/^ii *|//p' | tr '\n' ' ' || true) "
  for pkg in "$@"; do
    [[ "$installed" == *" $pkg "* ]] || echo "$pkg"
  done
}

# apt-get as root, its messages in English so that a lock held by another
# program can be told from other failures.  apt-get gives up at once on such
# a lock, before it changes anything: it is run again until the lock is
# free or the wait is over.
apt_get() {  # apt-get arguments...
  local rc deadline=$((SECONDS + lock_wait)) told=
  while :; do
    rc=0
    "${as_root[@]}" env LC_ALL=C DEBIAN_FRONTEND=noninteractive apt-get "$@" 2>"$errors" || rc=$?
    if [ $rc -eq 0 ] || ! grep -q '^E: Could not get lock' "$errors" || [ $SECONDS -ge $deadline ]; then
      cat "$errors" >&2
      return $rc
    fi
    if [ -z "$told" ]; then
      echo "Waiting for the package lock, held by $(lock_holder "$errors")," \
        "for at most $(as_duration "$lock_wait")..." >&2
      told=yes
    fi
    sleep $lock_pause
  done
}

as_duration() {  # seconds
  if [ $(($1 % 60)) -eq 0 ] && [ "$1" -ge 120 ]; then echo "$(($1 / 60)) minutes"; else echo "$1 seconds"; fi
}

# "process 1234 (apt-get)" as apt names the holder, or the lock's file.
lock_holder() {  # apt's messages
  local line
  line=$(grep -m1 '^E: Could not get lock' "$1")
  if [[ "$line" == *"held by process "* ]]; then
    line=${line#*held by }
    echo "${line%%)*})"
  else
    line=${line#E: Could not get lock }
    echo "${line%% *}"
  fi
}

mapfile -t missing < <(missing_packages "$@")
[ ${#missing[@]} -eq 0 ] && exit 0
as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo)
echo "Installing: ${missing[*]}"
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
