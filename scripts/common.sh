# Shared by the set-up scripts: installs the Debian packages the build needs.
ORDWICK_PACKAGES="cmake g++ make qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev"

ordwick_install_packages() {
    local missing=()
    for package in $ORDWICK_PACKAGES "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed' ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}

ordwick_build() {
    cmake -S "$ORDWICK_ROOT" -B "$ORDWICK_ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build "$ORDWICK_ROOT/build" -j "$(nproc)"
}
