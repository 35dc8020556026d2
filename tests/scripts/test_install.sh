#!/usr/bin/env bash
# The per-user install, from the programs a build made, in a temporary HOME: the programs are
# installed once, Kelpo started from another directory shows its catalogue window and makes
# the user's catalogue from the sample; kelpo-report reads that catalogue by default;
# installing again keeps the user's recipes and pictures; uninstalling keeps and names the
# catalogue. Then the package's layout (the same install rules under another prefix, read-only)
# started by two users: each gets a catalogue of their own and no copy of the programs.
#
# Usage: test_install.sh SOURCE_ROOT BUILD_FOLDER
set -euo pipefail
root="$1"
build="$2"
work="$(mktemp -d)"
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
export HOME="$work/home"
unset XDG_DATA_HOME
mkdir -p "$HOME" "$work/elsewhere"
folder="$HOME/.local/share/kelpo"
bin="$HOME/.local/bin"
sample="$folder/sample"

# An earlier layout: program copies in the catalogue folder, a launcher in ~/.local/bin.
mkdir -p "$folder" "$bin"
echo "an old program" >"$folder/kelpo"
printf '#!/bin/sh\n# Kelpo launcher: old\n' >"$bin/kelpo"

# ---- install
bash "$root/scripts/install.sh" --from "$build" >"$work/install.log" 2>&1 ||
  fail "install: $(cat "$work/install.log")"
for file in kelpo kelpo-report kelpo-catalogue; do
  cmp -s "$build/bin/$file" "$bin/$file" || fail "$bin/$file is not the built program"
  [ ! -e "$folder/$file" ] || fail "a copy of $file is left in the catalogue folder"
done
# The metafile converter is a helper where the programs look for it, not a command.
helper="$HOME/.local/lib/kelpo/kelpo-metafile-converter"
cmp -s "$build/bin/kelpo-metafile-converter" "$helper" || fail "the metafile converter is not at $helper"
[ ! -e "$bin/kelpo-metafile-converter" ] || fail "the metafile converter is installed as a command"
cmp -s "$build/bin/Kelpo.db" "$sample/Kelpo.db" || fail "the sample catalogue is not installed"
[ ! -w "$sample/Kelpo.db" ] || [ "$(id -u)" -eq 0 ] || fail "the sample is writable"
[ "$(stat -c %a "$sample/Kelpo.db")" = 444 ] || fail "the sample is not read-only data"
pictures=$(find "$build/bin/Pictures" -type f | wc -l)
[ "$(find "$sample/Pictures" -type f | wc -l)" -eq "$pictures" ] || fail "sample pictures missing"
[ ! -e "$folder/Kelpo.db" ] || fail "the catalogue was made before the first start"
desktop="$HOME/.local/share/applications/kelpo.desktop"
grep -qx "Name=Kelpo 菜谱" "$desktop" || fail "desktop entry name"
grep -qx "Exec=\"$bin/kelpo\"" "$desktop" || fail "desktop entry command: $(grep Exec "$desktop")"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "desktop entry does not validate"
fi
for size in 16 48 256; do
  icon="$HOME/.local/share/icons/hicolor/${size}x${size}/apps/kelpo.png"
  file "$icon" | grep -q "PNG image data, $size x $size" || fail "icon $size: $(file "$icon")"
done

# ---- the first start, from another directory, shows the window on the user's own catalogue
(
  cd "$work/elsewhere"
  unset QT_QPA_PLATFORM
  xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    "$1" >"$2" 2>&1 & pid=$!
    shown=""
    for _ in $(seq 1 150); do
      if xwininfo -root -tree | grep -q "Kelpo V1.5"; then shown=yes; break; fi
      sleep 0.2
    done
    kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true
    [ -n "$shown" ]' _ "$bin/kelpo" "$work/kelpo.log"
) || fail "no catalogue window from $work/elsewhere: $(cat "$work/kelpo.log")"
cmp -s "$sample/Kelpo.db" "$folder/Kelpo.db" || fail "the first start made no catalogue"
[ -w "$folder/Kelpo.db" ] || fail "the user's catalogue is not writable"
[ "$(find "$folder/Pictures" -type f | wc -l)" -eq "$pictures" ] || fail "pictures not copied"
[ ! -e "$work/elsewhere/Kelpo.db" ] || fail "Kelpo made a catalogue in the current directory"

# kelpo-report reads the user's catalogue without being told where it is.
sqlite3 "$folder/Kelpo.db" \
  "insert into 饮食 (类别, 菜谱, 配料, 方法, 图片, 提示) values
   ('川菜', '我的菜', '料', '法', '\\Pictures\\川菜\\我的菜.jpg', '无')"
(cd "$work/elsewhere" && "$bin/kelpo-report" prepare --recipe 我的菜 "$work/mine.frp" >/dev/null) ||
  fail "kelpo-report does not find the user's recipe"
[ -s "$work/mine.frp" ] || fail "kelpo-report wrote nothing"

# ---- the user adds a picture and replaces a sample picture; an upgrade keeps all
echo "my picture" >"$folder/Pictures/川菜/我的菜.jpg"
replaced="$(find "$folder/Pictures" -type f -name '*.jpg' | grep -v 我的菜 | head -n 1)"
echo "my own version" >"$replaced"
bash "$root/scripts/install.sh" --from "$build" >"$work/install.log" 2>&1 ||
  fail "install again: $(cat "$work/install.log")"
[ "$(sqlite3 "$folder/Kelpo.db" "select 菜谱 from 饮食 where 菜谱 = '我的菜'")" = 我的菜 ] ||
  fail "the added recipe is lost"
[ "$(cat "$folder/Pictures/川菜/我的菜.jpg")" = "my picture" ] || fail "the added picture is lost"
[ "$(cat "$replaced")" = "my own version" ] || fail "a replaced picture was overwritten"
cmp -s "$build/bin/kelpo" "$bin/kelpo" || fail "the program was not replaced"
grep -q "Keeping your catalogue" "$work/install.log" || fail "the kept catalogue is not named"

# ---- uninstall removes what was installed and keeps the catalogue, naming it
bash "$root/scripts/install.sh" --uninstall >"$work/uninstall.log" 2>&1 || fail "uninstall"
for gone in "$bin/kelpo" "$bin/kelpo-report" "$bin/kelpo-catalogue" "$helper" "$sample" "$desktop" \
  "$HOME/.local/share/icons/hicolor/48x48/apps/kelpo.png"; do
  [ ! -e "$gone" ] || fail "$gone is left after uninstalling"
done
[ -e "$folder/Kelpo.db" ] && [ -e "$folder/Pictures/川菜/我的菜.jpg" ] ||
  fail "uninstalling removed the catalogue"
grep -qF "$folder/Kelpo.db" "$work/uninstall.log" || fail "uninstalling does not name the catalogue"

# ---- the package's layout: installed once, read-only; two users, two catalogues
usr="$work/usr"
cmake --install "$build" --prefix "$usr" >/dev/null || fail "installing under $usr"
chmod -R a-w "$usr"
for user in ann bob; do
  export HOME="$work/$user"
  export XDG_DATA_HOME="$HOME/data"
  mkdir -p "$HOME"
  (cd "$work/elsewhere" && "$usr/bin/kelpo-report" prepare --recipe 宫保鸡丁 "$HOME/a.frp" >/dev/null) ||
    fail "$user: first start"
  own="$XDG_DATA_HOME/kelpo"
  cmp -s "$usr/share/kelpo/sample/Kelpo.db" "$own/Kelpo.db" || fail "$user: no catalogue of their own"
  [ -w "$own/Kelpo.db" ] || fail "$user: the catalogue is not writable"
  [ -f "$own/Pictures/川菜/宫保鸡丁.jpg" ] || fail "$user: no sample pictures"
  [ ! -e "$own/kelpo" ] && [ ! -e "$own/kelpo-report" ] || fail "$user: got a copy of the programs"
  sqlite3 "$own/Kelpo.db" "insert into 饮食 (类别, 菜谱) values ('川菜', '$user 的菜')"
  (cd "$work/elsewhere" && "$usr/bin/kelpo-report" prepare --recipe "$user 的菜" "$HOME/b.frp" >/dev/null) ||
    fail "$user: second start lost the catalogue"
done
[ "$(sqlite3 "$work/ann/data/kelpo/Kelpo.db" "select count(*) from 饮食 where 菜谱 like 'bob%'")" = 0 ] ||
  fail "two users share a catalogue"
echo "install checks passed"
