# Sourced by the benchmark scripts, from the repository's top folder, after
# `photo` and `default_photo` are set: installs the reference tools (and the
# default photo's package) where missing, builds the converter if needed, and
# makes a work folder that goes away with the script.

need=(libjpeg-turbo-progs time bc hyperfine)
[ "$photo" = "$default_photo" ] && need+=(mate-backgrounds)
missing=()
for package in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

converter=build/bin/mosaiku-convert
[ -x "$converter" ] || { scripts/install-deps.sh build && scripts/build.sh build; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

median() { tr ' ' '\n' | grep -v '^$' | sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
