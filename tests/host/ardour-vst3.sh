# Sourced by the Ardour tests of the VST3. Ardour's headless tool lists, and so inserts, only the
# plug-ins its scanner has indexed.
#
#   index_vst3_for_ardour BUNDLE   copy BUNDLE into "$HOME/.vst3" and have Ardour's scanner index it

index_vst3_for_ardour() {
    local bundle=$1
    mkdir -p "$HOME/.vst3"
    cp -R "$bundle" "$HOME/.vst3/"
    # Ardour takes its index of a plug-in as stale unless it is newer than the plug-in, to the second.
    find "$HOME/.vst3" -exec touch -d '-1 minute' {} +
    LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 60 /usr/lib/ardour7/ardour-vst3-scanner -q \
        "$HOME/.vst3/$(basename "$bundle")"
}
