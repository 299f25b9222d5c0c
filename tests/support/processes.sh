# The processes a system test starts, and how it waits for them. Sourced by the test scripts.
#
# Every process runs in a session of its own under `timeout`, so it ends by itself even when the
# test is killed before its traps run; the test's EXIT trap stops every one, newest first (a JACK
# client must close before its server goes), and waits until each is gone. Waits poll for the thing
# awaited, with a bound generous enough for a loaded machine, and name what did not happen.
#
#   start NAME SECONDS COMMAND...    run COMMAND in the background, its output in "$scratch/NAME.log"
#   wait_until SECONDS WHAT COMMAND...
#                                    poll COMMAND until it succeeds; after SECONDS, print what did not
#                                    happen and every log, and return 1
#   start_jack_server [OPTION...]    a dummy-driver JACK server of a unique name, with the jackd
#                                    options given, waited for until it accepts clients;
#                                    JACK_DEFAULT_SERVER names it to the clients
#                                    (DRAVLEN_JACKD may name another program to run as the server)
#   start_display                    an X server of its own (Xvfb picks a free display itself), waited
#                                    for until it is ready; DISPLAY names it
#   stop NAME                        stop the process started under NAME now (as at the end)
#   show_logs                        every started process's output
#   before_stopping                  if the test defines it, run first when the test ends
#
# "$scratch" is the test's own temporary folder, removed when it ends.

scratch=$(mktemp -d "${TMPDIR:-/tmp}/dravlen-test.XXXXXXXX")
# The names in the order they were started, and each one's session (the id of its leader).
started_names=()
declare -A session_of

# How long a stopped process may take to end before it is killed.
readonly stop_grace_seconds=10

start() {
    local name=$1 seconds=$2
    shift 2
    # setsid makes the background job (never a group leader here) the leader of a new session whose
    # id is its pid; timeout's own KILL comes after stop's, which gives a process time to end cleanly.
    setsid timeout -k $((stop_grace_seconds + 5)) "$seconds" "$@" <&0 > "$scratch/$name.log" 2>&1 &
    session_of[$name]=$!
    started_names+=("$name")
}

# Everything a started process runs stays in the session setsid made for it (a program may move its
# children to process groups of their own, but not out of the session). Until setsid has run, the
# leader's own pid stands for it.
signal_session() {
    pkill "-$1" -s "$2" 2> /dev/null || kill "-$1" "$2" 2> /dev/null
}

# Whether the process started under NAME, or anything it started, is still running.
running() {
    local session=${session_of[$1]:-}
    [ -n "$session" ] && { pgrep -s "$session" > /dev/null 2>&1 || kill -0 "$session" 2> /dev/null; }
}

show_logs() {
    local log
    for log in "$scratch"/*.log; do
        [ -s "$log" ] || continue
        echo "--- $(basename "$log" .log):"
        tail -n 40 "$log"
    done
}

wait_until() {
    local seconds=$1 what=$2
    shift 2
    local deadline=$((SECONDS + seconds))
    until "$@" > /dev/null 2>&1; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            echo "FAIL: $what did not happen within $seconds s"
            show_logs
            return 1
        fi
        sleep 0.1
    done
}

stop() {
    local name=$1 deadline
    running "$name" || return 0
    signal_session TERM "${session_of[$name]}"
    deadline=$((SECONDS + stop_grace_seconds))
    while running "$name" && [ "$SECONDS" -lt "$deadline" ]; do
        sleep 0.05
    done
    if running "$name"; then
        echo "$name did not end within $stop_grace_seconds s of being told to; killed"
        signal_session KILL "${session_of[$name]}" || true
    fi
}

stop_all() {
    local i
    # A test may first let its processes end of their own accord (close their input, say).
    if declare -F before_stopping > /dev/null; then
        before_stopping
    fi
    for ((i = ${#started_names[@]} - 1; i >= 0; i--)); do
        stop "${started_names[$i]}"
    done
    wait 2> /dev/null || true
    # What clients stopped without closing left of our (stopped) server.
    [ -z "${JACK_DEFAULT_SERVER:-}" ] || rm -f /dev/shm/jack_sem.*_"$JACK_DEFAULT_SERVER"_*
    [ -n "${KEEP_SCRATCH:-}" ] || rm -rf "$scratch"
}
trap stop_all EXIT

start_jack_server() {
    # A name of this run alone, so no other server is ever taken for ours. JACK has eight server
    # slots for the whole machine, and a server that dies without cleaning up keeps its slot: the
    # server is only ever stopped with TERM (see stop), and its clients before it.
    export JACK_DEFAULT_SERVER="dravlen-$(basename "$0" .sh)-$$-$RANDOM"
    export JACK_NO_AUDIO_RESERVATION=1
    # A client never starts a server of its own with whatever settings it finds.
    export JACK_NO_START_SERVER=1
    start jackd 600 "${DRAVLEN_JACKD:-jackd}" --no-realtime "$@" --name "$JACK_DEFAULT_SERVER" \
        -d dummy -r 48000 -p 256 < /dev/null
    # jack_wait --wait polls the server itself (its --check answers 0 whether a server runs or
    # not); it is asked a second at a time, so a server that died is noticed at once.
    jack_accepts_clients() {
        running jackd || return 2
        timeout -k 2 10 jack_wait --wait --timeout 1 > /dev/null 2>&1
    }
    local deadline=$((SECONDS + 60)) status
    until jack_accepts_clients; do
        status=$?
        if [ "$status" -eq 2 ] || [ "$SECONDS" -ge "$deadline" ]; then
            echo "FAIL: the JACK server $JACK_DEFAULT_SERVER ended or did not accept clients within 60 s"
            show_logs
            grep -q "Too many servers" "$scratch/jackd.log" &&
                echo "JACK's server slots are taken by servers that died without cleaning up; with no" \
                     "JACK server running, removing /dev/shm/jack-shm-registry frees them"
            return 1
        fi
    done
}

start_display() {
    # Xvfb chooses a free display itself and writes its number once it accepts connections. It keeps
    # what clients made (atoms, properties) when the last one leaves, as a desktop's server does.
    start xvfb 600 Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3> "$scratch/display" < /dev/null
    wait_until 60 "the X server starting" test -s "$scratch/display" || return 1
    export DISPLAY=":$(head -n 1 "$scratch/display")"
}
