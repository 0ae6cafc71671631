# Sourced by the scripts: where the cache, the cross-built libraries and the Wine prefix live.
# Everything here is outside the source tree and survives a fresh clone.
VELTRANE_CACHE=${VELTRANE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/veltrane}
WIN32_PREFIX=${WIN32_PREFIX:-$VELTRANE_CACHE/win32-i686}
export WINEPREFIX=${VELTRANE_WINEPREFIX:-$VELTRANE_CACHE/wineprefix}
export WINEARCH=win32
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml="
export VELTRANE_CACHE WIN32_PREFIX
