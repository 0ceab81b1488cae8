# Sourced by the browser tests' scripts: puppeteer-core, as package-lock.json
# pins it, installed from the npm registry into a cache folder keyed by that
# file (no browser is downloaded: the tests drive Debian's). Leaves its
# folder in $puppeteer.
puppeteer_key=$(sha256sum "$here/package-lock.json" | cut -c1-16)
puppeteer_modules=${XDG_CACHE_HOME:-$HOME/.cache}/mosaiku/web-browser-tests/$puppeteer_key
mkdir -p "$(dirname "$puppeteer_modules")"
(
  flock 9
  if [ ! -f "$puppeteer_modules/node_modules/puppeteer-core/package.json" ]; then
    rm -rf "$puppeteer_modules.partial" && mkdir -p "$puppeteer_modules.partial"
    cp "$here/package.json" "$here/package-lock.json" "$puppeteer_modules.partial/"
    (cd "$puppeteer_modules.partial" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
    rm -rf "$puppeteer_modules" && mv "$puppeteer_modules.partial" "$puppeteer_modules"
  fi
) 9>"$(dirname "$puppeteer_modules")/lock"
puppeteer=$puppeteer_modules/node_modules/puppeteer-core
