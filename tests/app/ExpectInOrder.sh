#!/bin/sh
# Checks that each pattern (plain text) appears in the event log on a later line than the
# one before; names the first one missing or out of order.
# Usage: ExpectInOrder.sh LOG PATTERN...
set -eu
log=$1
shift
PATTERNS=$(printf '%s\n' "$@") awk '
  BEGIN { n = split(ENVIRON["PATTERNS"], want, "\n"); i = 1 }
  i <= n && index($0, want[i]) { i++ }
  END {
    if (i <= n) { print "event log: missing, or out of order: " want[i]; exit 1 }
  }' "$log"
