#!/usr/bin/env bash
# tools/install-deps.sh against stand-ins for apt-get, dpkg-query and sudo:
# it waits while another program holds the package lock, and only then.
source "$(dirname "$0")/lib.sh"

mkdir -p "$WORK/bin"
# Nothing is installed unless $WORK/installed says so.
cat > "$WORK/bin/dpkg-query" <<STUB
#!/usr/bin/env bash
cat "$WORK/installed" 2>/dev/null || true
STUB
cat > "$WORK/bin/sudo" <<'STUB'
#!/usr/bin/env bash
exec "$@"
STUB
# Fails as apt-get does while $WORK/locked exists, and as for an unknown
# package when it is named; every call is logged with its locale.
cat > "$WORK/bin/apt-get" <<STUB
#!/usr/bin/env bash
echo "\$LC_ALL \$DEBIAN_FRONTEND \$*" >> "$WORK/calls"
if [ -e "$WORK/locked" ]; then
  echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)" >&2
  echo "E: Unable to lock directory /var/lib/apt/lists/" >&2
  exit 100
fi
if [[ " \$* " == *" nosuch "* ]]; then
  echo "E: Unable to locate package nosuch" >&2
  exit 100
fi
STUB
chmod +x "$WORK/bin"/*
export PATH="$WORK/bin:$PATH"

install_deps() {  # packages... ; sets RC, ERR
  rm -f "$WORK/calls"
  set +e
  ERR=$(timeout 120 bash "$SRC/tools/install-deps.sh" "$@" 2>&1 >/dev/null)
  RC=$?
  set -e
}
calls() { grep -c "$1" "$WORK/calls" || true; }

# The lock is let go after a few seconds: one word about the wait, then
# the list is updated and the package installed.
touch "$WORK/locked"
(sleep 4; rm -f "$WORK/locked") &
LOCK_WAIT_SECONDS=60 install_deps hello
expect_eq "after the wait" 0 "$RC"
expect_eq "the wait is told once" \
  "Waiting for the package lock, held by process 4242 (apt-get), for at most 60 seconds..." "$ERR"
[ "$(calls ' update')" -ge 2 ] || fail "update was not tried again: $(cat "$WORK/calls")"
expect_eq "installed once" "C noninteractive install -y -qq --no-install-recommends hello" \
  "$(grep ' install' "$WORK/calls")"

# Any other failure ends it at once, with apt-get's own words.
install_deps nosuch
expect_eq "other failure" 100 "$RC"
expect_eq "its words" "E: Unable to locate package nosuch" "$ERR"
expect_eq "tried once" 1 "$(calls ' install')"

# A lock that is never let go: it gives up after the wait, with apt-get's words.
touch "$WORK/locked"
LOCK_WAIT_SECONDS=2 install_deps hello
expect_eq "lock never let go" 100 "$RC"
expect_eq "what is said" "Waiting for the package lock, held by process 4242 (apt-get), for at most 2 seconds...
E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)
E: Unable to lock directory /var/lib/apt/lists/" "$ERR"
expect_eq "nothing installed" 0 "$(calls ' install')"

# Everything there: apt-get is not run at all.
echo 'ii |hello' > "$WORK/installed"
install_deps hello
expect_eq "nothing missing" "0 " "$RC $ERR"
[ ! -e "$WORK/calls" ] || fail "apt-get ran with nothing missing: $(cat "$WORK/calls")"

echo "install-deps tests passed"
