# Sourced by the scripts that run wine. Wine keeps a prefix's server socket in
# the temporary folder, in a folder named in the prefix's file "wineserver"
# (shared by the copies of that prefix) and there in one named for the
# prefix's device and inode. It makes them again when they are missing and
# leaves them behind when the server ends.
#   remove_wine_server_folder PREFIX   waits for that prefix's server to end
#                                      and removes its folders
remove_wine_server_folder() {
  local prefix="$1" name folder
  [ -f "$prefix/wineserver" ] || return 0
  WINEPREFIX="$prefix" wineserver -w 2>/dev/null || true
  name="$(cat "$prefix/wineserver")"
  folder="${TMPDIR:-/tmp}/$name"
  [[ "$name" == wine-* && "$name" != */* && -d "$folder" ]] || return 0
  rm -rf "$folder/server-$(stat -c %D "$prefix")-$(printf %x "$(stat -c %i "$prefix")")"
  rmdir "$folder" 2>/dev/null || true
}
