#!/usr/bin/env bash
# Runs a command inside a private D-Bus session with a throw-away, unlocked GNOME keyring, so
# that the Secret Service tests run instead of skipping, without touching the user's keyrings.
#   tests/unit/run_with_keyring.sh build/release/tests/unit_tests
#   tests/unit/run_with_keyring.sh ctest --preset release
set -euo pipefail

if [[ $# -eq 0 ]]; then
  echo "usage: $0 COMMAND [ARGUMENT...]" >&2
  exit 2
fi

if [[ -z "${TESSELLON_IN_KEYRING_SESSION:-}" ]]; then
  exec env TESSELLON_IN_KEYRING_SESSION=1 dbus-run-session -- "$0" "$@"
fi

data_home=$(mktemp -d)
trap 'rm -rf "$data_home"' EXIT
export XDG_DATA_HOME="$data_home"
# The daemon ends with the session bus; its control socket address is all it prints.
eval "$(printf '%s' throwaway | gnome-keyring-daemon --unlock --components=secrets)"
export GNOME_KEYRING_CONTROL
"$@"
