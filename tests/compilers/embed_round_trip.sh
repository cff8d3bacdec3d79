#!/usr/bin/env bash
# cquote-embed's include files compiled back to the input's bytes by every
# compiler that the round trip of cquote's output uses (lib/round_trip.sh),
# for the fixtures of lib/embed_fixtures.sh: the round-trip fixtures and the
# inputs that cquote-embed splits.
#
# Usage: embed_round_trip.sh CQUOTE_EMBED ROUND_TRIP_FIXTURES
set -u
export CQUOTE_ROUND_TRIP_FIXTURES=$2
set -- "$1" "$(cd "$(dirname "${BASH_SOURCE[0]}")/../lib" && pwd)/embed_fixtures.sh"
. "$(dirname "${BASH_SOURCE[0]}")/../lib/round_trip.sh"
