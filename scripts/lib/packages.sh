# shellcheck shell=bash
# The Debian package check that the installers share (scripts/install-deps.sh,
# scripts/windows/install-windows-deps.sh); sourced, not run.

# install_missing_packages PACKAGE...: installs those of the packages that are not installed yet.
# Without root it names them and ends the script that sourced it, since only root may install.
install_missing_packages() {
    local missing=() package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$package")
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    if [ "$(id -u)" -ne 0 ]; then
        echo "These packages are missing: ${missing[*]}" >&2
        echo "Run this script as root (sudo bash $0)." >&2
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt-get update
    apt-get install -y --no-install-recommends "${missing[@]}"
}
