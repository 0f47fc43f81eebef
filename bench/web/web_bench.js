// What the web build costs, in Debian's Chromium on this machine, each figure beside its goal: the
// page's bytes as a server sends them gzipped, the time from navigation to the first frame on the
// canvas (the median of 9 loads from 127.0.0.1), and the renderer's CPU over 10 s on the idle title and
// in a running level-1 game.
//   node bench/web/web_bench.js SITE NODE_MODULES
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const {serve} = require('../../web/serve.js');
const {findChromium, launchChromium} = require('../../web/test/chromium.js');

const [site, nodeModules] = process.argv.slice(2);
const loads = 9;
const windowMs = 10000;
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function pageBytes() {
  let total = 0;
  const files = [];
  for (const name of fs.readdirSync(site).sort()) {
    const bytes = fs.readFileSync(path.join(site, name));
    const gzipped = zlib.gzipSync(bytes, {level: 9}).length;
    files.push(`${name} ${gzipped}`);
    total += gzipped;
  }
  return {total, files};
}

// CPU seconds of the browser's renderer processes so far, from /proc.
function rendererSeconds(browserPid) {
  const ticks = 100; // USER_HZ on Linux
  let seconds = 0;
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const command = fs.readFileSync(`/proc/${entry}/cmdline`, 'latin1');
      if (!command.includes('--type=renderer')) continue;
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'latin1');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const parent = Number(fields[1]);
      if (parent !== browserPid && !fs.readFileSync(`/proc/${parent}/cmdline`, 'latin1').includes('--type=zygote')) continue;
      seconds += (Number(fields[11]) + Number(fields[12])) / ticks;
    } catch (error) {
      // gone meanwhile
    }
  }
  return seconds;
}

async function cpuOver(browserPid, ms) {
  const before = rendererSeconds(browserPid);
  await pause(ms);
  return (rendererSeconds(browserPid) - before) / (ms / 1000) * 100;
}

async function main() {
  const puppeteer = require(path.join(path.resolve(nodeModules), 'puppeteer-core'));
  const bytes = pageBytes();
  const server = await serve(site, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await launchChromium(puppeteer, findChromium() || 'chromium');
  try {
    const page = await browser.newPage();
    await page.setViewport({width: 1024, height: 768});
    const firstFrames = [];
    for (let i = 0; i < loads + 1; ++i) {
      await page.goto(url);
      await page.waitForFunction(() => performance.getEntriesByName('zandrop-first-frame').length > 0);
      const at = await page.evaluate(() => performance.getEntriesByName('zandrop-first-frame')[0].startTime);
      // The first load fills the caches a player's browser has from then on.
      if (i > 0) firstFrames.push(at);
    }
    await pause(1000);
    const pid = browser.process().pid;
    const title = await cpuOver(pid, windowMs);
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Enter');
    await pause(500);
    const game = await cpuOver(pid, windowMs);

    const rows = [
      ['page bytes, gzipped', `${(bytes.total / 1e6).toFixed(2)} MB (${bytes.files.join(', ')})`, '<= 1.5 MB',
       bytes.total <= 1.5e6],
      ['navigation to first frame', `${median(firstFrames).toFixed(0)} ms (median of ${loads}; ${Math.min(...firstFrames).toFixed(0)} to ${Math.max(...firstFrames).toFixed(0)})`,
       '<= 150 ms', median(firstFrames) <= 150],
      ['renderer CPU, idle title', `${title.toFixed(2)} % of a core`, '0.0 %', title < 0.05],
      ['renderer CPU, level-1 game', `${game.toFixed(2)} % of a core`, '<= 1 %', game <= 1],
    ];
    console.log('\nThe web build in Chromium (headless, software drawing), from 127.0.0.1:');
    for (const [what, measured, goal, met] of rows)
      console.log(`  ${what.padEnd(28)} ${measured}   goal ${goal}${met ? '' : '   NOT MET'}`);
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch((error) => {
  console.error(error.stack || error);
  process.exit(1);
});
