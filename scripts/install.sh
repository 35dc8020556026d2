#!/usr/bin/env bash
# Installs Kelpo for the current user with the same install rules as the Debian package, under
# the prefix ~/.local:
#   the programs        ~/.local/bin/kelpo, kelpo-report and kelpo-catalogue (installed once),
#                       their metafile converter in ~/.local/lib/kelpo/
#   the sample          ~/.local/share/kelpo/sample/ (read-only; the first start copies it)
#   the desktop entry   ~/.local/share/applications/kelpo.desktop, icons, manual pages
# Your catalogue (Kelpo.db, Pictures/, backups/) lives in ${XDG_DATA_HOME:-~/.local/share}/kelpo;
# installing again or uninstalling never touches it.
#
# Usage: scripts/install.sh [--from BUILD_FOLDER] [--uninstall]
#   --from       install what an existing build made instead of building in Release first
#   --uninstall  remove everything installed; the catalogue is named and kept
set -euo pipefail
source_root="$(cd "$(dirname "$0")/.." && pwd)"

prefix="$HOME/.local"
catalogue="${XDG_DATA_HOME:-$HOME/.local/share}/kelpo"
# What this script installed, file by file, so uninstalling removes exactly that.
manifest="$prefix/share/kelpo/installed-files"
desktop_file="$prefix/share/applications/kelpo.desktop"

mode=install
build=""
while [ $# -gt 0 ]; do
  case "$1" in
    --uninstall) mode=uninstall ;;
    --from)
      [ $# -ge 2 ] || { echo "install.sh: --from needs a build folder" >&2; exit 2; }
      build="$(cd "$2" && pwd)"
      shift ;;
    -h | --help) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "install.sh: unknown option $1 (see --help)" >&2; exit 2 ;;
  esac
  shift
done

refresh_desktop() {
  # Menus and icon caches pick the change up at once where the desktop keeps such caches.
  if command -v update-desktop-database >/dev/null; then
    update-desktop-database -q "$prefix/share/applications" 2>/dev/null || true
  fi
  if command -v gtk-update-icon-cache >/dev/null && [ -f "$prefix/share/icons/hicolor/index.theme" ]; then
    gtk-update-icon-cache -q -t "$prefix/share/icons/hicolor" 2>/dev/null || true
  fi
}

# Files an earlier version of this script installed: program copies inside the catalogue
# folder and launchers in ~/.local/bin that started them.
remove_old_layout() {
  for program in kelpo kelpo-report; do
    rm -f "$catalogue/$program"
    if [ -f "$prefix/bin/$program" ] && grep -q "^# Kelpo launcher:" "$prefix/bin/$program" 2>/dev/null; then
      rm -f "$prefix/bin/$program"
    fi
  done
}

remove_installed() {
  if [ -f "$manifest" ]; then
    while IFS= read -r file; do
      # Only files below the prefix, and never the catalogue.
      case "$file" in
        "$prefix"/*) ;;
        *) continue ;;
      esac
      case "$file" in
        "$catalogue"/Kelpo.db | "$catalogue"/Pictures/* | "$catalogue"/backups/*) continue ;;
      esac
      rm -f "$file"
    done <"$manifest"
    rm -f "$manifest"
  fi
  rm -rf "$prefix/share/kelpo/sample"
  rmdir "$prefix/lib/kelpo" 2>/dev/null || true
  rmdir "$prefix/share/kelpo" 2>/dev/null || true
}

if [ "$mode" = uninstall ]; then
  remove_old_layout
  remove_installed
  refresh_desktop
  if [ -e "$catalogue/Kelpo.db" ] || [ -d "$catalogue/Pictures" ]; then
    echo "Kelpo is uninstalled. Your catalogue stays where it was:"
    [ -e "$catalogue/Kelpo.db" ] && echo "  $catalogue/Kelpo.db"
    [ -d "$catalogue/Pictures" ] && echo "  $catalogue/Pictures/"
    [ -d "$catalogue/backups" ] && echo "  $catalogue/backups/"
    echo "Delete $catalogue yourself to remove the recipes too."
  else
    echo "Kelpo is uninstalled."
  fi
  exit 0
fi

if [ -z "$build" ]; then
  cd "$source_root"
  source scripts/deps.sh
  kelpo_install "${KELPO_BUILD_PACKAGES[@]}"
  build="$source_root/build-release"
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
  cmake --build "$build"
fi
[ -f "$build/cmake_install.cmake" ] || { echo "install.sh: $build is no build folder" >&2; exit 1; }

remove_old_layout
# An upgrade replaces what the last install put there; the sample is read-only.
[ -d "$prefix/share/kelpo/sample" ] && chmod -R u+w "$prefix/share/kelpo/sample"
remove_installed
cmake --install "$build" --prefix "$prefix" >/dev/null
mkdir -p "$(dirname "$manifest")"
cp "$build/install_manifest.txt" "$manifest"

# The menu entry starts the installed program by its full path, whether or not ~/.local/bin is
# on the PATH.
desktop_exec() { printf '"%s"' "$(printf '%s' "$1" | sed 's/[\\"`$]/\\\\&/g')"; }
sed_literal() { printf '%s' "$1" | sed 's/[|&\\]/\\&/g'; }
sed -i "s|^Exec=.*|Exec=$(sed_literal "$(desktop_exec "$prefix/bin/kelpo")")|" "$desktop_file"
refresh_desktop

if [ -e "$catalogue/Kelpo.db" ]; then
  echo "Keeping your catalogue $catalogue/Kelpo.db"
else
  echo "Your catalogue will be $catalogue/Kelpo.db, a copy of the sample made at the first start."
fi
echo "Kelpo is installed in $prefix/bin"
echo "Start it from the desktop menu (Kelpo 菜谱) or with: $prefix/bin/kelpo"
case ":$PATH:" in
  *":$prefix/bin:"*) ;;
  *) echo "Note: $prefix/bin is not on your PATH; add it to start kelpo by name." ;;
esac
