# Shared by the project's scripts: package installation and the CMake build.
# Sourced, not run.

TAVRIN_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Installs every package of scripts/packages.txt that is not installed yet. Quiet when all is there.
tavrin_ensure_packages() {
    local wanted missing=()
    mapfile -t wanted < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' "$TAVRIN_ROOT/scripts/packages.txt" | grep -v '^$')
    for pkg in "${wanted[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing missing packages: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# tavrin_build DIR [cmake options...]: configures DIR with Ninja and builds all of it.
# TAVRIN_BUILD_TARGET names one target to build instead.
tavrin_build() {
    local dir=$1
    shift
    cmake -S "$TAVRIN_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="${TAVRIN_BUILD_TYPE:-RelWithDebInfo}" "$@" >/dev/null
    cmake --build "$dir" ${TAVRIN_BUILD_TARGET:+--target "$TAVRIN_BUILD_TARGET"} -- -j"$(nproc)"
}
