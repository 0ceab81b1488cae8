# shellcheck shell=bash disable=SC2154  # the variables below are the sourcing script's
# Builds the C libraries of a cross build from Debian's source packages of the
# very versions the Linux build links; sourced by scripts/build-windows.sh and
# scripts/build-web.sh, which set beforehand:
#   libraries       entries NAME:DEV_PACKAGE[:READS[:PATCHES]] (comma-separated
#                   lists), built in that order
#   cache, work     the build's cache folder and its scratch folder in it
#   build_settings  what else a change of must rebuild every library (the
#                   compiler, its flags, a recipe number...)
#   patches         the folder of the PATCHES named (only where some are)
#   say             a function that reports a step
# and define build_NAME for each library (see build_libraries).

# apt with a sources list and state folders of our own: deb-src stanzas made
# from the machine's own deb stanzas, so that nothing here names a host.
apt_dir=$cache/apt
apt_options=(-o "Dir::Etc::sourcelist=$apt_dir/deb-src.sources" -o Dir::Etc::sourceparts=-
             -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
             -o "APT::Sandbox::User=$(id -un)")
apt_ready=
prepare_apt() {
  [ -n "$apt_ready" ] && return
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$apt_dir/deb-src.sources"
  else
    # One-line form: the list keeps the one-line syntax under a .list name.
    apt_options[1]="Dir::Etc::sourcelist=$apt_dir/deb-src.list"
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >"$apt_dir/deb-src.list"
  fi
  say "reading the source package index"
  apt-get "${apt_options[@]}" update -qq
  apt_ready=1
}

# Unpacks a source package (Debian patches applied) into $source. Where the
# installed version's source cannot be had (the security archive lists its
# sources but serves none here), the newest version that can is taken and the
# difference said.
unpack_source() {
  local name=$1 version=$2 folder=$cache/sources/$1
  if [ "$(cat "$folder/version" 2>/dev/null)" != "$version" ] && [ ! -f "$folder/instead-of-$version" ]; then
    prepare_apt
    local candidates
    candidates=$( (echo "$version"
      apt-cache "${apt_options[@]}" showsrc --only-source "$name" | sed -n 's/^Version: //p' | sort -urV |
        { grep -vxF "$version" || true; }) )
    local take
    for take in $candidates; do
      rm -rf "$folder" && mkdir -p "$folder"
      if (cd "$folder" && apt-get "${apt_options[@]}" source -qq "$name=$take" >"$work/source.log" 2>&1); then
        echo "$take" >"$folder/version"
        [ "$take" != "$version" ] && touch "$folder/instead-of-$version"
        break
      fi
    done
    [ -f "$folder/version" ] || { cat "$work/source.log"; say "no source package of $name"; exit 1; }
  fi
  source=$(find "$folder" -mindepth 1 -maxdepth 1 -type d | head -1)
}

# A library's key names what its build depends on: its version, the text of
# its build function and of the helpers it calls, its patches, the build's
# settings and the keys of the libraries it reads. Each library is built once
# per key into a folder of its own under $cache/libraries, so changing one
# recipe rebuilds that library and those built on it, and the others are
# reused. The programs are built against a prefix that merges the libraries'
# folders (hard links; the paths in text files such as .pc files rewritten),
# named by all the keys: $prefix.
declare -A wanted_version key home library_patches
library_keys() {
  local entry name dev_package reads patch_names recipe_text patch keys_read other all_keys=
  for entry in "${libraries[@]}"; do
    IFS=: read -r name dev_package reads patch_names <<<"$entry"
    wanted_version[$name]=$(dpkg-query -W -f='${Version}' "$dev_package")
    library_patches[$name]=${patch_names//,/ }
    recipe_text=$(declare -f "build_${name//[-.]/_}")
    [[ $recipe_text == *cmake_library* ]] && recipe_text+=$(declare -f cmake_library)
    [[ $recipe_text == *compiled_library* ]] && recipe_text+=$(declare -f compiled_library)
    for patch in ${library_patches[$name]}; do recipe_text+=$(cat "$patches/$patch.patch"); done
    keys_read=
    for other in ${reads//,/ }; do keys_read+=" ${key[$other]}"; done
    key[$name]=$(printf '%s\n' "${wanted_version[$name]}" "$recipe_text" "${build_settings[@]}" "$keys_read" |
      sha256sum | cut -c1-16)
    home[$name]=$cache/libraries/$name-${wanted_version[$name]#*:}-${key[$name]}
    all_keys+=" ${key[$name]}"
  done
  prefix=$cache/prefix-$(echo "$all_keys" | sha256sum | cut -c1-16)
}

# Copies a library's folder into the prefix: binary files as hard links, text
# files naming the library's folder with the prefix's name instead.
merge_into_prefix() {
  local from=$1 file
  (cd "$from" && find . -type f -o -type l) | while read -r file; do
    mkdir -p "$prefix/${file%/*}"
    if [ ! -L "$from/$file" ] && grep -qIF "$from" "$from/$file"; then
      sed "s|$from|$prefix|g" "$from/$file" >"$prefix/$file"
    else
      cp -Pl "$from/$file" "$prefix/$file"
    fi
  done
}

# Builds the libraries whose folders are missing and merges them all into
# $prefix. build_NAME builds a library from the source folder it is given and
# installs it into $destination, the library's own folder; what it reads of
# the libraries built before it is in $prefix. Where the script defines
# ready_source, it is called with the library's name to put $source where the
# build should take it from (a patched copy, say) and that place is removed
# after the build.
build_libraries() {
  local entry name start
  # One build of the libraries at a time, whichever clone runs it.
  exec 9>"$cache/lock"
  flock 9
  if [ ! -f "$prefix/stamps/complete" ]; then
    rm -rf "$prefix" && mkdir -p "$prefix/stamps"
    for entry in "${libraries[@]}"; do
      name=${entry%%:*}
      destination=${home[$name]}
      if [ ! -f "$destination/stamps/$name" ]; then
        unpack_source "$name" "${wanted_version[$name]}"
        local unpacked=$source
        declare -F ready_source >/dev/null && ready_source "$name"
        say "building $name $(cat "$cache/sources/$name/version") ($(date +%T))"
        start=$SECONDS
        rm -rf "$destination" && mkdir -p "$destination"
        # Started apart and waited for, so that the first failing command ends the step (set -e).
        "build_${name//[-.]/_}" "$source" >"$work/$name.log" 2>&1 &
        if ! wait $!; then
          tail -40 "$work/$name.log"
          say "building $name failed; the whole log is $work/$name.log"
          exit 1
        fi
        mkdir -p "$destination/stamps"
        cp "$source"/debian/copyright "$destination/stamps/$name.copyright"
        # Written last: a folder without it is a build that did not finish.
        cat "$cache/sources/$name/version" >"$destination/stamps/$name"
        [ "$source" != "$unpacked" ] && rm -rf "$source"
        say "built $name in $((SECONDS - start)) s"
      fi
      merge_into_prefix "$destination"
    done
    touch "$prefix/stamps/complete"
  fi
  flock -u 9

  say "libraries in $prefix"
  for entry in "${libraries[@]}"; do
    name=${entry%%:*}
    if [ "$(cat "$prefix/stamps/$name")" != "${wanted_version[$name]}" ]; then
      say "NOTE: $name ${wanted_version[$name]} (installed) has no source package to fetch; built $(cat "$prefix/stamps/$name") instead"
    fi
  done
}
