#!/usr/bin/env bash
# jackd, started late on purpose: a test run with it shows that its clients wait for the server
# instead of racing it, as they must on a machine where the server is slow to come up.
sleep 3
exec jackd "$@"
