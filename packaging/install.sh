#!/bin/sh
# Installs Dravlen 2 Lite from this archive for the current user: the VST3 into ~/.vst3, the LV2
# into ~/.lv2, the programs into ~/.local/bin, and the presets, menu entry, icon and manual into
# ~/.local/share. Each plug-in bundle carries the libraries a distribution may lack. Presets the
# user already has under the same name are kept. Run it again to update; --uninstall removes it.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
local_dir="$HOME/.local"
data_dir="$local_dir/share"
presets="$data_dir/ZLM/presets/Dravlen2Lite"
desktop="$data_dir/applications/com.zolmerton.Dravlen2Lite.desktop"
icon="$data_dir/icons/hicolor/scalable/apps/com.zolmerton.Dravlen2Lite.svg"
manual="$data_dir/man/man1/dravlen2lite-render.1"

remove_installed() {
    for bundle in "$here"/lib/vst3/*.vst3; do rm -rf "$HOME/.vst3/$(basename "$bundle")"; done
    for bundle in "$here"/lib/lv2/*.lv2; do rm -rf "$HOME/.lv2/$(basename "$bundle")"; done
    rm -rf "$local_dir/lib/dravlen2lite"
    rm -f "$local_dir/bin/Dravlen2Lite" "$local_dir/bin/dravlen2lite-render" "$desktop" "$icon" "$manual"
}

if [ "${1:-}" = "--uninstall" ]; then
    remove_installed
    echo "Dravlen 2 Lite removed (your presets in $presets are kept)."
    exit 0
fi

remove_installed
mkdir -p "$HOME/.vst3" "$HOME/.lv2" "$local_dir/bin" "$local_dir/lib" "$presets" \
    "$(dirname "$desktop")" "$(dirname "$icon")" "$(dirname "$manual")"

cp -R "$here"/lib/vst3/*.vst3 "$HOME/.vst3/"
cp -R "$here"/lib/lv2/*.lv2 "$HOME/.lv2/"
cp -R "$here/lib/dravlen2lite" "$local_dir/lib/"
cp "$here/bin/Dravlen2Lite" "$here/bin/dravlen2lite-render" "$local_dir/bin/"
cp "$here/share/icons/hicolor/scalable/apps/com.zolmerton.Dravlen2Lite.svg" "$icon"
cp "$here/share/man/man1/dravlen2lite-render.1" "$manual"
# The menu entry names the program by its full path: ~/.local/bin is not on every PATH.
sed "s|^Exec=.*|Exec=$local_dir/bin/Dravlen2Lite|" \
    "$here/share/applications/com.zolmerton.Dravlen2Lite.desktop" > "$desktop"

for preset in "$here/share/ZLM/presets/Dravlen2Lite"/*.zlm2; do
    target="$presets/$(basename "$preset")"
    if [ ! -e "$target" ] && [ ! -L "$target" ]; then
        cp "$preset" "$target"
    fi
done

echo "Dravlen 2 Lite installed:"
echo "  VST3        $HOME/.vst3"
echo "  LV2         $HOME/.lv2"
echo "  Standalone  $local_dir/bin/Dravlen2Lite"
echo "  Renderer    $local_dir/bin/dravlen2lite-render"
echo "  Presets     $presets"
