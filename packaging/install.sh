#!/bin/sh
# Installs Dravlen 2 Lite from this archive for the current user: the VST3 into ~/.vst3, the LV2
# into ~/.lv2, the programs into ~/.local/bin, and the presets, menu entry, icon and manuals into
# ~/.local/share. Each plug-in bundle carries the libraries a distribution may lack; the renderer
# takes libsndfile (libsndfile.so.1, on every distribution) from the system. Presets the
# user already has under the same name are kept. Run it again to update; --uninstall removes what
# it installed and nothing the user made: a factory preset the user has changed, the user's own
# presets and any folder that holds them stay.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
local_dir="$HOME/.local"
data_dir="$local_dir/share"
library_dir="$local_dir/lib/dravlen2lite"
presets="$data_dir/ZLM/presets/Dravlen2Lite"
desktop="$data_dir/applications/com.zolmerton.Dravlen2Lite.desktop"
icon="$data_dir/icons/hicolor/scalable/apps/com.zolmerton.Dravlen2Lite.svg"
manuals="$data_dir/man/man1"
# What the last installation put where the user also keeps things: each preset it copied with its
# checksum, and each folder it made. One entry a line: "preset SHA256 PATH" or "folder - PATH".
manifest="$library_dir/installed"

checksum() {
    sha256sum < "$1" | cut -d ' ' -f 1
}

# Removes what the last installation put in place: the listed presets that are still as installed,
# the programs and bundles, then the listed folders that are left empty, the last made first. What
# the user saved or changed stays, and so does the folder holding it.
remove_installed() {
    listed=""
    [ ! -f "$manifest" ] || listed=$(cat "$manifest")
    printf '%s\n' "$listed" | while read -r kind sum path; do
        if [ "$kind" = preset ] && [ -f "$path" ] && [ "$(checksum "$path")" = "$sum" ]; then
            rm -f "$path"
        fi
    done
    for bundle in "$here"/lib/vst3/*.vst3; do rm -rf "$HOME/.vst3/$(basename "$bundle")"; done
    for bundle in "$here"/lib/lv2/*.lv2; do rm -rf "$HOME/.lv2/$(basename "$bundle")"; done
    rm -rf "$library_dir"
    rm -f "$local_dir/bin/Dravlen2Lite" "$local_dir/bin/dravlen2lite-render" "$desktop" "$icon" \
        "$manuals/dravlen2lite-render.1.gz" "$manuals/Dravlen2Lite.1.gz" "$manuals/dravlen2lite-render.1"
    printf '%s\n' "$listed" | sed -n 's/^folder - //p' | sed -n '1!G;h;$p' | while IFS= read -r folder; do
        rmdir "$folder" 2> /dev/null || true
    done
}

# Makes a folder and the folders it lies in, listing each one made; the list is written to the
# manifest once the library folder exists.
made_folders=""
make_folder() {
    if [ ! -d "$1" ]; then
        make_folder "$(dirname "$1")"
        mkdir "$1"
        made_folders="$made_folders$1
"
    fi
}

if [ "${1:-}" = "--uninstall" ]; then
    remove_installed
    echo "Dravlen 2 Lite removed (presets you saved or changed in $presets are kept)."
    exit 0
fi

# An earlier installation's listed folders that are still needed are made again, and listed again.
remove_installed
for folder in "$HOME/.vst3" "$HOME/.lv2" "$local_dir/bin" "$library_dir" "$presets" \
    "$(dirname "$desktop")" "$(dirname "$icon")" "$manuals"; do
    make_folder "$folder"
done
printf '%s' "$made_folders" | sed 's/^/folder - /' > "$manifest"

cp -R "$here"/lib/vst3/*.vst3 "$HOME/.vst3/"
cp -R "$here"/lib/lv2/*.lv2 "$HOME/.lv2/"
cp -R "$here/lib/dravlen2lite/." "$library_dir/"
cp "$here/bin/Dravlen2Lite" "$here/bin/dravlen2lite-render" "$local_dir/bin/"
cp "$here/share/icons/hicolor/scalable/apps/com.zolmerton.Dravlen2Lite.svg" "$icon"
cp "$here/share/man/man1/dravlen2lite-render.1.gz" "$here/share/man/man1/Dravlen2Lite.1.gz" "$manuals/"
# The menu entry names the program by its full path: ~/.local/bin is not on every PATH.
sed "s|^Exec=.*|Exec=$local_dir/bin/Dravlen2Lite|" \
    "$here/share/applications/com.zolmerton.Dravlen2Lite.desktop" > "$desktop"

for preset in "$here/share/ZLM/presets/Dravlen2Lite"/*.zlm2; do
    target="$presets/$(basename "$preset")"
    if [ ! -e "$target" ] && [ ! -L "$target" ]; then
        cp "$preset" "$target"
        echo "preset $(checksum "$target") $target" >> "$manifest"
    fi
done

echo "Dravlen 2 Lite installed:"
echo "  VST3        $HOME/.vst3"
echo "  LV2         $HOME/.lv2"
echo "  Standalone  $local_dir/bin/Dravlen2Lite"
echo "  Renderer    $local_dir/bin/dravlen2lite-render"
echo "  Presets     $presets"
