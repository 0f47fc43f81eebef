// The site in a real headless Chromium, played as a person plays it: served from 127.0.0.1, a game
// from the title to a new high score with the keyboard on a desktop-sized page, then one with taps on
// the screen and the page's buttons at a phone's size, a second tab that must not start, and after a
// reload the title showing both names, pixel for pixel as the desktop build draws it.
//   node browser_test.js SITE NODE_MODULES SCREENSHOTS FRAME_RECORD
// Chromium is found on PATH or in ZANDROP_CHROMIUM. Where it is missing or cannot start, the test
// says so and ends with code 77 (skipped), never as passed.
'use strict';
const {execFileSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {serve} = require('../serve.js');
const {findChromium, launchChromium} = require('./chromium.js');

const [site, nodeModules, screenshots, frameRecord] = process.argv.slice(2);
const skipped = 77;
const width = 176;
const height = 240;
// The title's list of best scores, and the colour the newest entry is shown in.
const scoreList = {left: 32, top: 115, right: 190, bottom: 157};
const lightYellow = [255, 255, 128];

let failures = 0;
function check(condition, what) {
  if (!condition) {
    failures += 1;
    console.log(`FAILED: ${what}`);
  }
}

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The canvas's pixels as [red, green, blue] rows, read back from the page.
async function canvasPixels(page) {
  const data = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    return Array.from(canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data);
  });
  return data;
}

function countNear(pixels, area, colour, tolerance) {
  let count = 0;
  for (let y = area.top; y < area.bottom; ++y) {
    for (let x = area.left; x < Math.min(area.right, width); ++x) {
      const at = (y * width + x) * 4;
      if (colour.every((value, i) => Math.abs(pixels[at + i] - value) <= tolerance)) count += 1;
    }
  }
  return count;
}

// Waits until the screen has stood still for `stillMs`, at most `limitMs`; false when it never did.
async function settle(page, stillMs, limitMs) {
  const start = Date.now();
  let last = await canvasPixels(page);
  let since = Date.now();
  while (Date.now() - start < limitMs) {
    await pause(150);
    const now = await canvasPixels(page);
    if (now.some((value, i) => value !== last[i])) {
      last = now;
      since = Date.now();
    } else if (Date.now() - since >= stillMs) {
      return true;
    }
  }
  return false;
}

async function waitForClass(page, name, limitMs) {
  try {
    await page.waitForFunction((wanted) => document.body.classList.contains(wanted), {timeout: limitMs}, name);
    return true;
  } catch (error) {
    return false;
  }
}

// Where a screen pixel lies on the page, in the page's own pixels.
async function onPage(page, x, y) {
  const box = await page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return {left: r.left, top: r.top, width: r.width, height: r.height};
  });
  return {x: box.left + (x + 0.5) * box.width / width, y: box.top + (y + 0.5) * box.height / height};
}

async function centreOf(page, selector) {
  const element = await page.$(selector);
  const box = await element.boundingBox();
  return {x: box.x + box.width / 2, y: box.y + box.height / 2};
}

// Every piece dropped all the way (Down twice in quick succession) until the well is full, then the
// end of the game's animation.
async function loseGame(page, down) {
  for (let piece = 0; piece < 30; ++piece) {
    await down();
    await pause(60);
    await down();
    await pause(300);
  }
  check(await settle(page, 1500, 20000), 'the lost game comes to rest');
}

async function shoot(page, name) {
  await page.screenshot({path: path.join(screenshots, `${name}.png`)});
}

// What the page keeps in the browser for the settings file.
async function storedRegistry(page) {
  return page.evaluate(() => {
    for (let i = 0; i < localStorage.length; ++i) {
      const key = localStorage.key(i);
      if (key.endsWith('/registry.reg')) return localStorage.getItem(key);
    }
    return '';
  });
}

function utf16Hex(text) {
  return Array.from(text).map((c) => c.charCodeAt(0).toString(16).padStart(2, '0') + ',00').join(',');
}

// Three low scores kept in the browser as a player's earlier games left them, so that a game of
// dropped pieces makes the table.
const lowScores = 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Zandrop]\n"HighScores"=hex:' +
  [[3, 'Ann'], [2, 'Bob'], [1, 'Cy']].map(([score, name]) => {
    const bytes = [score, 0, 0, 0];
    for (let i = 0; i < 16; ++i) bytes.push(i < name.length ? name.charCodeAt(i) : 0, 0);
    return bytes.map((b) => b.toString(16).padStart(2, '0')).join(',');
  }).join(',') + '\n';

async function withKeys(page, url) {
  await page.setViewport({width: 1024, height: 768});
  await page.goto(url);
  check(await waitForClass(page, 'running', 20000), 'the title shows on the desktop-sized page');
  check(countNear(await canvasPixels(page), scoreList, [255, 255, 255], 40) > 100, 'the title lists the best scores');
  // Left for a page of the same site without the game, which stores what it holds as it goes.
  await page.goto(url + 'no-game-here');
  await pause(1000);
  check((await storedRegistry(page)).includes(utf16Hex('Yolane')), 'the first run stored the default table as it ended');
  await page.evaluate((text) => {
    localStorage.setItem('zandrop:/home/web_user/.config/zandrop/registry.reg', text);
  }, lowScores);
  await page.goto(url);
  check(await waitForClass(page, 'running', 20000), 'the title shows again');
  const title = await canvasPixels(page);
  const scale = await page.evaluate(() => document.getElementById('screen').getBoundingClientRect().width / 176);
  check(scale === 3, `the screen at three times its size on a 1024 x 768 page (${scale})`);

  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Enter');
  await pause(1500);
  const game = await canvasPixels(page);
  check(game.some((value, i) => value !== title[i]), 'Return starts the game chosen');
  await shoot(page, 'web_desktop_game');
  // The page losing the focus pauses the game; the right soft key goes on with it.
  await page.evaluate(() => window.dispatchEvent(new Event('blur')));
  check(await settle(page, 1500, 5000), 'the game stands still once the page has lost the focus');
  await page.evaluate(() => window.dispatchEvent(new Event('focus')));
  const paused = await canvasPixels(page);
  await pause(1200);
  check((await canvasPixels(page)).every((value, i) => value === paused[i]), 'and stays paused when it comes back');
  await page.keyboard.press('F2');
  await pause(1200);
  check((await canvasPixels(page)).some((value, i) => value !== paused[i]), 'F2 goes on with the game');
  const scrolled = await page.evaluate(() => window.scrollY);
  await loseGame(page, () => page.keyboard.press('ArrowDown'));
  check(await page.evaluate(() => window.scrollY) === scrolled, 'the arrows do not scroll the page');

  await page.keyboard.press('Space');
  await pause(800);
  await page.keyboard.type('Kay');
  await shoot(page, 'web_desktop_name');
  await page.keyboard.press('F1');
  await pause(1000);
  const after = await canvasPixels(page);
  check(countNear(after, scoreList, lightYellow, 24) > 20, 'the new score shows highlighted on the title');
  await shoot(page, 'web_desktop_title');
}

async function withTaps(page) {
  await page.emulate({
    viewport: {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true},
    userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0 Mobile Safari/537.36',
  });
  await page.reload();
  check(await waitForClass(page, 'running', 20000), 'the title shows at a phone\'s size');
  check(await page.evaluate(() => getComputedStyle(document.getElementById('pad')).display !== 'none'),
        'the phone\'s keys show under the screen');
  const box = await page.evaluate(() => document.getElementById('screen').getBoundingClientRect().width);
  check(box >= 390 * 0.85 && box <= 390, `the screen fills the phone's width (${box} of 390)`);
  const tap = async (point) => page.touchscreen.tap(point.x, point.y);
  const title = await canvasPixels(page);

  // The soft key opens the menu, Back closes it.
  await tap(await onPage(page, 20, 230));
  await pause(500);
  const menu = await canvasPixels(page);
  check(menu.some((value, i) => value !== title[i]), 'a tap on the left soft key opens the menu');
  await tap(await centreOf(page, '#back'));
  await pause(500);
  const back = await canvasPixels(page);
  check(back.every((value, i) => value === title[i]), 'Back closes the menu');
  await shoot(page, 'web_phone_title');

  await tap(await centreOf(page, '#down'));
  await tap(await centreOf(page, '#return'));
  await pause(1500);
  check((await canvasPixels(page)).some((value, i) => value !== title[i]), 'Return on the pad starts the game');
  await shoot(page, 'web_phone_game');
  const down = await centreOf(page, '#down');
  await loseGame(page, () => tap(down));

  await tap(await onPage(page, 88, 110));
  await pause(800);
  check(await page.evaluate(() => document.activeElement && document.activeElement.id === 'typing'),
        'the name field brings up the phone\'s keyboard');
  await page.keyboard.type('Tap');
  await tap(await onPage(page, 20, 230));
  await pause(1000);
  check(countNear(await canvasPixels(page), scoreList, lightYellow, 24) > 20,
        'the score entered by taps shows highlighted on the title');
  check(await page.evaluate(() => document.activeElement.id !== 'typing'), 'the keyboard goes down with the dialog');
}

async function secondTab(browser, url) {
  const other = await browser.newPage();
  await other.goto(url);
  check(await waitForClass(other, 'elsewhere', 20000), 'a second tab says the game is open elsewhere');
  check(!(await other.evaluate(() => document.body.classList.contains('running'))), 'and does not start');
  await other.close();
}

async function afterReload(page) {
  await page.reload();
  check(await waitForClass(page, 'running', 20000), 'the title shows after the reload');
  await pause(500);
  const registry = await storedRegistry(page);
  check(registry.includes(utf16Hex('Kay')) && registry.includes(utf16Hex('Tap')), 'both names are kept');
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'zandrop-title-'));
  try {
    fs.writeFileSync(path.join(work, 'registry.reg'), Buffer.from(registry, 'latin1'));
    execFileSync(frameRecord, ['--title', path.join(work, 'registry.reg'), path.join(work, 'title.raw')]);
    const native = fs.readFileSync(path.join(work, 'title.raw'));
    const shown = await canvasPixels(page);
    let differing = 0;
    for (let i = 0; i < width * height; ++i) {
      // The desktop's pixels are 0xAARRGGBB words, the canvas's red, green, blue, alpha bytes.
      if (shown[i * 4] !== native[i * 4 + 2] || shown[i * 4 + 1] !== native[i * 4 + 1] ||
          shown[i * 4 + 2] !== native[i * 4]) differing += 1;
    }
    check(differing === 0, `the title after the reload as the desktop build draws it: ${differing} pixels differ`);
  } finally {
    fs.rmSync(work, {recursive: true, force: true});
  }
  await shoot(page, 'web_phone_reloaded');
}

async function main() {
  const chromium = findChromium();
  if (!chromium) {
    console.log('skipped: no chromium on PATH (or in ZANDROP_CHROMIUM)');
    return skipped;
  }
  const puppeteer = require(path.join(path.resolve(nodeModules), 'puppeteer-core'));
  fs.mkdirSync(screenshots, {recursive: true});
  const server = await serve(site, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  let browser;
  try {
    browser = await launchChromium(puppeteer, chromium);
  } catch (error) {
    console.log(`skipped: Chromium cannot start: ${error.message.split('\n')[0]}`);
    server.close();
    return skipped;
  }
  try {
    const page = await browser.newPage();
    page.on('pageerror', (error) => check(false, `the page reports: ${error.message}`));
    await withKeys(page, url);
    await withTaps(page);
    await secondTab(browser, url);
    await afterReload(page);
  } finally {
    await browser.close();
    server.close();
  }
  console.log(failures ? `${failures} checks failed` : 'the site played through with keys and with taps');
  return failures ? 1 : 0;
}

main().then((code) => process.exit(code), (error) => {
  console.log(`FAILED: ${error.stack || error}`);
  process.exit(1);
});
