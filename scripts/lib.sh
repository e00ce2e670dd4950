# Shared by the scripts: installs what scripts/packages lists and is missing.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
JOBS="${JOBS:-$(nproc)}"
# The compiler cache lives in the build tree unless the caller names one, so the stages of a
# fresh clone share their objects (the other editions recompile only what sees the edition) and
# nothing outside the tree decides what a run compiles. Its own configuration file is not
# read, hence the paths relative to the tree and the working folder (every build folder's
# differs) left out of the hash.
export CCACHE_DIR="${CCACHE_DIR:-$ROOT/build/ccache}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$ROOT}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"

# ensure_packages [list file]: scripts/packages by default.
ensure_packages() {
    local list="${1:-$ROOT/scripts/packages}"
    local wanted missing=()
    wanted=$(sed 's/#.*//' "$list" | grep -v '^\s*$')
    for p in $wanted; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "installing: ${missing[*]}"
        local sudo=""
        [ "$(id -u)" -eq 0 ] || sudo="sudo"
        $sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
    fi
}

# configure <build-dir> [cmake args...]
# A compiler cache and a faster linker when they are installed; warnings stop the build when
# ORVANTA_WERROR is ON, and the libraries compile in batches when ORVANTA_UNITY is ON
# (scripts/test and scripts/fuzz set both unless the caller did).
configure() {
    local dir="$1"; shift
    local launcher=()
    if command -v ccache >/dev/null; then
        launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    fi
    # lld links the large sanitizer executables in a fraction of ld's time.
    if command -v ld.lld >/dev/null; then
        launcher+=(-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld)
    fi
    cmake -S "$ROOT" -B "$dir" -G Ninja "${launcher[@]}" -DORVANTA_WERROR="${ORVANTA_WERROR:-OFF}" \
        -DORVANTA_UNITY="${ORVANTA_UNITY:-OFF}" "$@" >/dev/null
}
