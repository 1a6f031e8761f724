#!/usr/bin/env bash
# Installs the Debian 12 packages the station needs to build, run and test. Skips apt
# entirely when everything is already there.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config
    qt6-base-dev qt6-serialport-dev qt6-charts-dev qt6-translations-l10n libqt6sql6-ibase libgl1-mesa-dev
    firebird3.0-server firebird3.0-server-core firebird3.0-utils firebird-dev
    libsodium-dev libgcab-dev libxlsxwriter-dev libjpeg62-turbo-dev
    cabextract
    libgtest-dev libgmock-dev poppler-utils python3 libjpeg-turbo-progs
    qt6-qpa-plugins fonts-dejavu-core fonts-liberation xvfb xauth openbox x11-utils
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "Needs root or sudo to install: ${missing[*]}" >&2; exit 1; }
    SUDO="sudo"
fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
