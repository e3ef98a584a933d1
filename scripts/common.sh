# Shared by the set-up scripts: installs the Debian packages the build needs.
# pkg-config, libfuse3-dev and fuse3 build and mount the tests' fault-injecting file
# system; attr and acl set extended attributes and ACLs in the tests; the file-system
# tools make the loop volumes the reliability suite sifts on; ICU decodes the code pages
# of help documents; the window reads its decoration hints through libxcb, and in a
# Wayland session it needs Qt's Wayland platform plugin, which qt6-base leaves out. The
# window's translations are built with Qt's lupdate and lrelease (qt6-l10n-tools, found by
# CMake through qt6-tools-dev) and joined at run time by Qt's own (qt6-translations-l10n);
# the translation test measures captions in the fonts a Debian desktop falls back to.
ORDWICK_PACKAGES="cmake g++ make qt6-base-dev qt6-base-dev-tools libgl-dev libicu-dev libxcb1-dev pkg-config
    qt6-l10n-tools qt6-tools-dev qt6-translations-l10n fonts-dejavu-core fonts-noto-cjk qt6-wayland libfuse3-dev fuse3 attr acl exfatprogs exfat-fuse dosfstools fusefat ntfs-3g xfsprogs
    btrfs-progs"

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

# ordwick_build [TARGET...]: configures build/ and builds the targets named, or all.
ordwick_build() {
    cmake -S "$ORDWICK_ROOT" -B "$ORDWICK_ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build "$ORDWICK_ROOT/build" -j "$(nproc)" ${1:+--target "$@"}
}
