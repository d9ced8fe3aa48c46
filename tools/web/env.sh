# Sourced by the web build scripts: Debian's emscripten with a writable cache of our
# own inside the build tree. Expects WEB_BUILD (the build folder) to be set.
EM_HOME="$WEB_BUILD/emscripten"
export EM_CONFIG="$EM_HOME/config"
# The machine's node does not look in Debian's node modules; the optimiser needs acorn.
export NODE_PATH=/usr/share/nodejs
if [ ! -f "$EM_CONFIG" ]; then
  mkdir -p "$EM_HOME"
  # Debian's cache is read-only and frozen; a tree of links to it lets emscripten add
  # the few libraries it still has to build without copying the rest.
  rm -rf "$EM_HOME/cache"
  cp -rs /usr/share/emscripten/cache "$EM_HOME/cache"
  rm -f "$EM_HOME/cache/cache.lock"
  cat >"$EM_CONFIG.tmp" <<CONF
EMSCRIPTEN_ROOT = '/usr/share/emscripten'
LLVM_ROOT = '/usr/bin'
BINARYEN_ROOT = '/usr'
NODE_JS = '/usr/bin/node'
CACHE = '$EM_HOME/cache'
FROZEN_CACHE = False
LLVM_ADD_VERSION = '14'
CLANG_ADD_VERSION = '14'
CONF
  mv "$EM_CONFIG.tmp" "$EM_CONFIG"
fi
