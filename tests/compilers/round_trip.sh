#!/usr/bin/env bash
# cquote's output compiled back to the input's bytes by every C and C++
# compiler installed here, in several language modes (lib/round_trip.sh),
# for every fixture of round_trip_fixtures.
#
# Usage: round_trip.sh CQUOTE ROUND_TRIP_FIXTURES
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/round_trip.sh"
