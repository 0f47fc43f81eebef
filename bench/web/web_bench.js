// What the web build costs, in Debian's Chromium on this machine, each figure beside its goal: the
// page's bytes as a server sends them gzipped, the time from navigation to the first frame on the
// canvas (the median of 9 loads from 127.0.0.1), and the renderer's CPU over 10 s on the idle title and
// in a running level-1 game, beside that of a page that only wakes as often as a game ticks.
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

// CPU seconds of the browser's renderer processes so far, every thread of them, from the kernel's
// nanosecond counts (/proc/PID/task/TID/schedstat).
function rendererSeconds() {
  let seconds = 0;
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      if (!fs.readFileSync(`/proc/${entry}/cmdline`, 'latin1').includes('--type=renderer')) continue;
      for (const thread of fs.readdirSync(`/proc/${entry}/task`))
        seconds += Number(fs.readFileSync(`/proc/${entry}/task/${thread}/schedstat`, 'latin1').split(' ')[0]) / 1e9;
    } catch (error) {
      // gone meanwhile
    }
  }
  return seconds;
}

async function cpuOver(ms) {
  const before = rendererSeconds();
  await pause(ms);
  return (rendererSeconds() - before) / (ms / 1000) * 100;
}

// A page doing nothing but waking 30 times a second, as the game's timer does: the least a ticking
// game can cost in this browser.
const tickingPage = '<!DOCTYPE html><title>ticks</title><script>(function tick() { setTimeout(tick, 33); })();</script>';

async function main() {
  const puppeteer = require(path.join(path.resolve(nodeModules), 'puppeteer-core'));
  const bytes = pageBytes();
  const server = await serve(site, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await launchChromium(puppeteer, findChromium() || 'chromium');
  try {
    const page = await browser.newPage();
    await page.setViewport({width: 1024, height: 768});
    // The start's own work (the program compiled again in the background, collections) settles first.
    await page.goto(url);
    await pause(10000);
    const title = await cpuOver(windowMs);
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Enter');
    await pause(500);
    const game = await cpuOver(windowMs);
    const firstFrames = [];
    for (let i = 0; i < loads; ++i) {
      await page.goto(url);
      await page.waitForFunction(() => performance.getEntriesByName('zandrop-first-frame').length > 0);
      firstFrames.push(await page.evaluate(() => performance.getEntriesByName('zandrop-first-frame')[0].startTime));
    }
    const reference = fs.mkdtempSync(path.join(require('os').tmpdir(), 'zandrop-ticks-'));
    fs.writeFileSync(path.join(reference, 'index.html'), tickingPage);
    const ticking = await serve(reference, 0);
    await page.goto(`http://127.0.0.1:${ticking.address().port}/`);
    await pause(1000);
    const ticks = await cpuOver(windowMs);
    ticking.close();
    fs.rmSync(reference, {recursive: true, force: true});

    const rows = [
      ['page bytes, gzipped', `${(bytes.total / 1e6).toFixed(2)} MB (${bytes.files.join(', ')})`, '<= 1.5 MB',
       bytes.total <= 1.5e6],
      ['navigation to first frame', `${median(firstFrames).toFixed(0)} ms (median of ${loads}; ${Math.min(...firstFrames).toFixed(0)} to ${Math.max(...firstFrames).toFixed(0)})`,
       '<= 150 ms', median(firstFrames) <= 150],
      ['renderer CPU, idle title', `${title.toFixed(2)} % of a core`, '0.0 %', title < 0.05],
      ['renderer CPU, level-1 game', `${game.toFixed(2)} % of a core (a page that only wakes 30 times a second: ${ticks.toFixed(2)} %)`,
       '<= 1 %', game <= 1],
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
