// Debian's Chromium as the browser test and the bench start it: found on PATH or in
// ZANDROP_CHROMIUM, headless, with a fresh profile, none of its background networking (this
// machine's network is closed), and without its sandbox only when run as root, where it refuses it.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');

function findChromium() {
  const named = process.env.ZANDROP_CHROMIUM;
  if (named) return named;
  for (const folder of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const file = path.join(folder, name);
      try {
        fs.accessSync(file, fs.constants.X_OK);
        return file;
      } catch (error) {
        // not here
      }
    }
  }
  return null;
}

// The browser with a `close()` that also removes its profile.
async function launchChromium(puppeteer, executablePath) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zandrop-chromium-'));
  const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update',
                '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  try {
    const browser = await puppeteer.launch({executablePath, headless: true, userDataDir: profile, args, timeout: 60000});
    const close = browser.close.bind(browser);
    browser.close = async () => {
      await close();
      fs.rmSync(profile, {recursive: true, force: true});
    };
    return browser;
  } catch (error) {
    fs.rmSync(profile, {recursive: true, force: true});
    throw error;
  }
}

module.exports = {findChromium, launchChromium};
