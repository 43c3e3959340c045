// The web page in headless Chromium: the same bytes as ombrel-cli, the
// flows a user meets, and that nothing leaves the page.
import assert from "node:assert/strict";
import {mkdirSync, rmSync} from "node:fs";
import {join} from "node:path";
import {after, before, describe, test} from "node:test";

import {blackJpeg, blackPng, choose, cliBytes, cliRun, cutShort, downloaded, jpegTurned, largePhoto, launch, openPage, photo,
        pngWithAlpha, serve, setField, siteDir, storedPicture, textFile, work} from "./site.mjs";

let site, browser;
before(async () => {
  site = await serve();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  site?.server.close();
  // The pictures made for the tests, a 48 MP photo among them.
  rmSync(work, {recursive: true, force: true});
});

// A phone's 48 MP photo (8000 × 6000, turned by its EXIF), made once for
// the tests that need one.
let photo48 = null;
const phonePhoto48 = () => (photo48 ??= jpegTurned("48mp.jpg", largePhoto("48mp-plain.jpg", 8000, 6000)));

async function desktop(options = {}) {
  return openPage(browser, site.origin, {viewport: {width: 1280, height: 900}, locale: "en-US", ...options});
}

describe("the same bytes as ombrel-cli", () => {
  test("a JPEG with orientation 6, as 1inch in 20-50 KB", async () => {
    const input = jpegTurned("turned.jpg");
    const {context, page, outside} = await desktop();
    await choose(page, input);
    await setField(page, "#kbMin", 20);
    await setField(page, "#kbMax", 50);
    const {name, bytes} = await downloaded(page);
    assert.equal(name, "turned-295x413.jpg");
    assert.deepEqual(bytes, cliBytes(input, ["--preset", "1inch", "--kb", "20-50"]));
    // Upright: the preview's box is of the turned picture (480 wide, 640 high).
    assert.deepEqual(await page.evaluate(() => [document.getElementById("preview").naturalWidth,
                                                document.getElementById("preview").naturalHeight]), [480, 640]);
    assert.deepEqual(outside, []);
    await context.close();
  });

  test("a PNG with alpha, as 2inch without a range", async () => {
    const input = pngWithAlpha("alpha.png");
    const {context, page} = await desktop();
    await page.selectOption("#preset", "2inch");
    await choose(page, input);
    const {bytes} = await downloaded(page);
    assert.deepEqual(bytes, cliBytes(input, ["--preset", "2inch"]));
    await context.close();
  });

  // Each kind the page reads besides JPEG and PNG, by each of its readers'
  // ways. HEIC photos are read by the module fetched for them, and shown by
  // its preview (`upright`: its size): a grid of tiles, one stored with a
  // quarter turn, one with alpha.
  const kinds = [
    {title: "a lossy WebP, as small2inch in 10-30 KB", make: () => photo("lossy.webp", 700, 900, ["-quality", "80"]),
     preset: "small2inch", kb: [10, 30]},
    {title: "a lossless WebP with alpha, as 1inch", preset: "1inch",
     make: () => photo("alpha.webp", 500, 700, ["-alpha", "set", "-channel", "A", "-evaluate", "set", "60%", "+channel",
                                               "-define", "webp:lossless=true"])},
    {title: "a 24-bit BMP, as 2inch in 20-50 KB", make: () => photo("plain.bmp", 640, 800, ["-type", "TrueColor"], "BMP3"),
     preset: "2inch", kb: [20, 50]},
    {title: "an 8-bit BMP with a palette, as 1inch", preset: "1inch",
     make: () => photo("palette.bmp", 400, 560, ["-colors", "200", "-type", "Palette", "-compress", "none"], "BMP3")},
    {title: "a HEIC photo of tiles, as 1inch in 20-50 KB", make: () => storedPicture("portrait.heic"), preset: "1inch",
     kb: [20, 50], upright: [48, 64]},
    {title: "a HEIC photo stored with a quarter turn, as 2inch", preset: "2inch", upright: [24, 40],
     make: () => storedPicture("gradient-40x24-quarter-turn.heic")},
    {title: "a HEIC photo with alpha, as small2inch", preset: "small2inch", upright: [40, 24],
     make: () => storedPicture("gradient-40x24-alpha.heic")},
  ];
  for (const {title, make, preset, kb, upright} of kinds) {
    test(title, async () => {
      const input = make();
      const {context, page, outside} = await desktop();
      await page.selectOption("#preset", preset);
      await choose(page, input);
      assert.equal(await page.isVisible("#resultView"), true, await page.textContent("#error"));
      if (kb) {
        await setField(page, "#kbMin", kb[0]);
        await setField(page, "#kbMax", kb[1]);
      }
      const {bytes} = await downloaded(page);
      assert.deepEqual(bytes, cliBytes(input, ["--preset", preset, ...(kb ? ["--kb", kb.join("-")] : [])]));
      if (upright) {
        await page.waitForFunction(() => document.getElementById("preview").complete);
        assert.deepEqual(await page.evaluate(() => [document.getElementById("preview").naturalWidth,
                                                    document.getElementById("preview").naturalHeight]), upright);
      }
      assert.deepEqual(outside, []);
      await context.close();
    });
  }

  test("a small flat picture padded up to the range's minimum", async () => {
    const input = photo("flat.png", 300, 420, ["-blur", "0x30"]);
    const {context, page} = await desktop();
    await choose(page, input);
    await setField(page, "#kbMin", 60);
    await setField(page, "#kbMax", 80);
    const {bytes} = await downloaded(page);
    assert.ok(bytes.length >= 60 * 1024 && bytes.length <= 80 * 1000, `${bytes.length} bytes`);
    assert.deepEqual(bytes, cliBytes(input, ["--preset", "1inch", "--kb", "60-80"]));
    await context.close();
  });

  test("a crop box moved by the arrow keys, with stretch's and DPI's settings as typed", async () => {
    const input = photo("wide.jpg", 900, 500);
    const {context, page} = await desktop();
    await choose(page, input);
    await setField(page, "#dpi", 350);
    await page.focus("#box");
    const before = await page.evaluate(() => Number(document.body.dataset.converted));
    await page.keyboard.press("ArrowRight");
    await page.keyboard.press("Shift+ArrowRight");
    await page.waitForFunction((count) => Number(document.body.dataset.converted) > count, before);
    const box = await page.evaluate(() => window.ombrelLastRequest.box);
    assert.ok(box && box.left > 0, JSON.stringify(box));
    const {bytes} = await downloaded(page);
    const crop = `${box.left},${box.top},${box.width},${box.height}`;
    assert.deepEqual(bytes, cliBytes(input, ["--preset", "1inch", "--dpi", "350", "--crop", crop]));
    await context.close();
  });
});

// The line under the result: the size as ombrel-cli prints it for the same
// photo and settings (a form's file in exact bytes, with its KiB or its
// padding, and the quality), then the pixels; in the page's language, and
// in the other one after a switch.
describe("the size line, as ombrel-cli prints it", () => {
  const cases = [
    {title: "a range met", make: () => photo("sized.jpg", 600, 800), kb: [20, 50]},
    {title: "a range padded up to its minimum", make: () => photo("flat-sized.png", 300, 420, ["-blur", "0x30"]),
     kb: [60, 80]},
    {title: "no range", make: () => photo("plain-sized.jpg", 600, 800)},
  ];
  for (const {title, make, kb} of cases) {
    test(`${title}, in Chinese, then in English`, async () => {
      const input = make();
      const args = ["--preset", "1inch", ...(kb ? ["--kb", kb.join("-")] : [])];
      const {context, page} = await desktop({locale: "zh-CN"});
      await choose(page, input);
      if (kb) {
        await setField(page, "#kbMin", kb[0]);
        await setField(page, "#kbMax", kb[1]);
      }
      const chinese = cliRun(input, args, "zh");
      assert.deepEqual((await downloaded(page)).bytes, chinese.bytes);
      assert.equal(await page.textContent("#status"), `${chinese.sizeLine} · 295×413`);
      const before = await page.evaluate(() => Number(document.body.dataset.converted));
      await page.selectOption("#language", "en");
      await page.waitForFunction((count) => Number(document.body.dataset.converted) > count, before);
      assert.equal(await page.textContent("#status"), `${cliRun(input, args, "en").sizeLine} · 295×413`);
      await context.close();
    });
  }
});

describe("flows", () => {
  const refused = [
    {title: "a file of no kind read", make: () => textFile("notes.jpg"),
     line: /not a picture of a kind read; the kinds read are BMP, JPEG, PNG, WebP, HEIC$/},
    {title: "a JPEG cut short in its data", make: () => cutShort("cut.jpg", photo("whole.jpg", 600, 800)),
     line: /^damaged or incomplete data$/},
  ];
  for (const {title, make, line} of refused) {
    test(`${title}: one line, nothing to download`, async () => {
      const {context, page} = await desktop();
      await choose(page, make());
      assert.match(await page.textContent("#error"), line);
      assert.equal(await page.isVisible("#photoView"), false);
      assert.equal(await page.isVisible("#resultView"), false);
      assert.equal(await page.getAttribute("#download", "href"), null);
      await context.close();
    });
  }

  test("a range that cannot be met says so and offers nothing", async () => {
    const {context, page} = await desktop();
    await choose(page, photo("busy.jpg", 1200, 1600, ["-noise", "3"]));
    assert.equal(await page.isVisible("#resultView"), true);
    await setField(page, "#kbMax", 1);
    assert.match(await page.textContent("#error"), /^smallest at 295×413 is [0-9]+ KB at quality 1; the limit is 1 KB$/);
    assert.equal(await page.isVisible("#resultView"), false);
    assert.equal(await page.getAttribute("#download", "href"), null);
    await context.close();
  });

  test("a picture over the cap is refused with the cap, nothing is offered, and the page goes on", async () => {
    // 24000 × 16000 at 3 bytes a pixel is 1.07 GiB: just over the cap.
    const over = blackPng("over-cap.png", 24000, 16000);
    const {context, page} = await desktop();
    await choose(page, photo("before.jpg", 600, 800));
    assert.equal(await page.isVisible("#resultView"), true);
    await choose(page, over);
    assert.equal(await page.textContent("#error"), "too large: 24000 × 16000 needs 1.1 GiB; the limit is 1 GiB");
    assert.equal(await page.isVisible("#resultView"), false);
    assert.equal(await page.isVisible("#photoView"), false);
    assert.equal(await page.getAttribute("#download", "href"), null);
    // The tab lives on: the next photo converts.
    await choose(page, photo("after.jpg", 600, 800));
    assert.equal(await page.isVisible("#error"), false);
    assert.equal(await page.isVisible("#resultView"), true);
    await context.close();
  });

  test("a JPEG too large to hold whole converts as ombrel-cli does, decoded at an eighth", async () => {
    const input = blackJpeg("huge.jpg", 24000, 16000);
    const {context, page} = await desktop();
    await choose(page, input);
    assert.equal(await page.isVisible("#error"), false, await page.textContent("#error"));
    const {bytes} = await downloaded(page);
    assert.deepEqual(bytes, cliBytes(input, ["--preset", "1inch"]));
    await context.close();
  });

  test("a phone's 48 MP photo, turned by its EXIF, converts to ombrel-cli's bytes", async () => {
    const input = phonePhoto48();
    const {context, page} = await desktop();
    await choose(page, input);
    assert.equal(await page.isVisible("#error"), false, await page.textContent("#error"));
    await setField(page, "#kbMin", 20);
    await setField(page, "#kbMax", 50);
    const {bytes} = await downloaded(page);
    assert.deepEqual(bytes, cliBytes(input, ["--preset", "1inch", "--kb", "20-50"]));
    await context.close();
  });

  test("the page answers while a large photo converts, and the newest settings win", async () => {
    // Progressive: each of its scans is a pass over the whole picture, so
    // that its conversion takes long enough to act during it.
    const input = largePhoto("48mp-progressive.jpg", 8000, 6000, ["-interlace", "JPEG"]);
    const {context, page} = await desktop();
    await page.setInputFiles("#file", input);
    // The photo is read and shown, and its conversion to 1inch has begun.
    await page.waitForSelector("#photoView:not([hidden])");
    await page.selectOption("#preset", "2inch");
    // The page took the choice while the conversion ran: no result yet.
    assert.deepEqual(await page.evaluate(() => [document.body.dataset.converted, document.getElementById("width").value]),
                     [undefined, "413"]);
    await page.waitForFunction(() => document.body.dataset.converted);
    // The 1inch result, overtaken by the choice, was never shown.
    assert.deepEqual(await page.evaluate(() => [document.body.dataset.converted, window.ombrelLastRequest.width]),
                     ["1", 413]);
    const {bytes} = await downloaded(page);
    assert.deepEqual(bytes, cliBytes(input, ["--preset", "2inch"]));
    await context.close();
  });

  test("a conversion that fails inside the module: a fresh module, the photo to be chosen again", async () => {
    // The page's worker, but for a 1inch conversion, which fails as a trap
    // inside the module would, leaving it answering nothing more. No
    // service worker, so that this one is served.
    const failing = `importScripts("ombrel_web.js");
      const loading = OmbrelModule();
      let trapped = false;
      self.onmessage = async ({data: {id, call, args}}) => {
        const module = await loading;
        if (trapped) return;
        trapped = call === "convert" && args[0].width === 295;
        if (trapped) return self.postMessage({id, failed: "RuntimeError: unreachable"});
        self.postMessage({id, answer: module[call](...args)});
      };`;
    const {context, page} = await desktop({serviceWorkers: "block"});
    await context.route("**/convert-worker.js", (route) => route.fulfill({contentType: "text/javascript", body: failing}));
    await page.reload();
    await page.waitForSelector("body[data-ready]");
    const input = photo("trap.jpg", 600, 800);
    await choose(page, input);
    assert.equal(await page.textContent("#error"), "Memory allocation failed");
    assert.equal(await page.isVisible("#photoView"), false);
    assert.equal(await page.isVisible("#resultView"), false);
    assert.equal(await page.getAttribute("#download", "href"), null);
    // The fresh module converts the photo chosen again (under another name:
    // the same file again is no change to the file box).
    await page.selectOption("#preset", "2inch");
    const again = photo("trap-again.jpg", 600, 800);
    await choose(page, again);
    assert.equal(await page.isVisible("#error"), false, await page.textContent("#error"));
    const {bytes} = await downloaded(page);
    assert.deepEqual(bytes, cliBytes(again, ["--preset", "2inch"]));
    await context.close();
  });

  // The paths of the HEIF module's files the server was asked for since
  // `start` (its length of `site.served` then).
  const heifModuleServed = (start) => site.served.slice(start).filter((path) => /ombrel_web_heif/.test(path));

  test("the first visit fetches no HEIF module; the first HEIC photo does, with a line while it loads", async () => {
    const start = site.served.length;
    const {context, page} = await desktop({serviceWorkers: "block"});
    await choose(page, photo("before-heic.jpg", 600, 800));
    assert.equal(await page.isVisible("#resultView"), true);
    assert.deepEqual(heifModuleServed(start), []);
    // The module's .wasm is held back until the line has been seen.
    let release;
    const held = new Promise((resolve) => {
      release = resolve;
    });
    await context.route("**/ombrel_web_heif.wasm", async (route) => {
      await held;
      await route.continue();
    });
    const input = storedPicture("portrait.heic");
    const before = await page.evaluate(() => Number(document.body.dataset.converted));
    await page.setInputFiles("#file", input);
    await page.waitForSelector("#progress:not([hidden])");
    assert.equal(await page.textContent("#progress"), "Loading HEIC support…");
    release();
    await page.waitForFunction((count) => Number(document.body.dataset.converted) > count, before);
    assert.equal(await page.isVisible("#progress"), false);
    assert.deepEqual(heifModuleServed(start).sort(), ["/ombrel_web_heif.js", "/ombrel_web_heif.wasm"]);
    assert.deepEqual((await downloaded(page)).bytes, cliBytes(input, ["--preset", "1inch"]));
    // A JPEG after it converts as before, by the first module.
    const after = photo("after-heic.jpg", 600, 800);
    await choose(page, after);
    assert.deepEqual((await downloaded(page)).bytes, cliBytes(after, ["--preset", "1inch"]));
    await context.close();
  });

  // A HEIF module whose script or whose .wasm cannot be fetched: one line,
  // nothing to download, the page goes on, and the next HEIC photo tries
  // again.
  for (const file of ["ombrel_web_heif.js", "ombrel_web_heif.wasm"]) {
    test(`${file} not fetched: said, and the page goes on`, async () => {
      const {context, page} = await desktop({serviceWorkers: "block"});
      await context.route(`**/${file}`, (route) => route.abort());
      await choose(page, storedPicture("portrait.heic"));
      assert.equal(await page.textContent("#error"),
                   "HEIC support could not be loaded: check the connection, then choose the photo again");
      assert.equal(await page.isVisible("#progress"), false);
      assert.equal(await page.isVisible("#photoView"), false);
      assert.equal(await page.isVisible("#resultView"), false);
      assert.equal(await page.getAttribute("#download", "href"), null);
      const jpeg = photo(`after-${file}.jpg`, 600, 800);
      await choose(page, jpeg);
      assert.equal(await page.isVisible("#error"), false, await page.textContent("#error"));
      assert.deepEqual((await downloaded(page)).bytes, cliBytes(jpeg, ["--preset", "1inch"]));
      await context.unroute(`**/${file}`);
      const heic = storedPicture("gradient-40x24-alpha.heic");
      await choose(page, heic);
      assert.equal(await page.isVisible("#error"), false, await page.textContent("#error"));
      assert.deepEqual((await downloaded(page)).bytes, cliBytes(heic, ["--preset", "1inch"]));
      await context.close();
    });
  }

  // The photo read whole on its load stays read in the module that read it,
  // for its conversions; another photo's load, in either module, lets it go.
  // Each result is ombrel-cli's for the photo chosen last and the settings
  // set last: nothing kept of a photo before shows in it.
  test("the photo kept between its load and its conversions: another photo, other settings, memory given back",
       async () => {
    const {context, page} = await desktop({serviceWorkers: "block"});
    const memory = () => page.evaluate(() => window.ombrelMemory());
    const same = async (input, args) => {
      assert.equal(await page.isVisible("#error"), false, await page.textContent("#error"));
      assert.deepEqual((await downloaded(page)).bytes, cliBytes(input, args));
    };
    // Two PNG photos of one size: a kept first one would give its bytes.
    const first = photo("kept-first.png", 600, 800);
    const second = photo("kept-second.png", 600, 800, ["-negate"]);
    await choose(page, first);
    await same(first, ["--preset", "1inch"]);
    // 600 × 800 at 24 bits, rows of 1800 bytes.
    assert.equal((await memory()).first.keptBytes, 1800 * 800);
    await choose(page, second);
    await same(second, ["--preset", "1inch"]);
    await setField(page, "#kbMax", 40);
    await same(second, ["--preset", "1inch", "--kb", "0-40"]);
    // The crop box moved: the kept photo's box is another part of it.
    await page.focus("#box");
    const moved = await page.evaluate(() => Number(document.body.dataset.converted));
    await page.keyboard.press("ArrowRight");
    await page.waitForFunction((count) => Number(document.body.dataset.converted) > count, moved);
    const box = await page.evaluate(() => window.ombrelLastRequest.box);
    assert.ok(box && box.left > 0, JSON.stringify(box));
    const crop = `${box.left},${box.top},${box.width},${box.height}`;
    await same(second, ["--preset", "1inch", "--kb", "0-40", "--crop", crop]);
    // A HEIC photo: the HEIF module keeps it, the first module lets the PNG go.
    const heic = storedPicture("portrait.heic");
    await choose(page, heic);
    await same(heic, ["--preset", "1inch", "--kb", "0-40"]);
    let held = await memory();
    assert.equal(held.first.keptBytes, 0);
    assert.equal(held.heif.keptBytes, 144 * 64);
    const turned = storedPicture("gradient-40x24-quarter-turn.heic");
    await choose(page, turned);
    await same(turned, ["--preset", "1inch", "--kb", "0-40"]);
    await page.fill("#kbMax", "");
    await page.selectOption("#preset", "2inch");
    await page.waitForFunction(() => window.ombrelLastRequest.width === 413 && window.ombrelLastRequest.maxKb === null);
    await same(turned, ["--preset", "2inch"]);
    held = await memory();
    assert.equal(held.heif.keptBytes, 72 * 40);
    // A JPEG, read by the first module: the HEIF module's photo goes, and
    // its memory with it; a JPEG is never kept.
    const jpeg = photo("kept-after.jpg", 600, 800);
    await choose(page, jpeg);
    await same(jpeg, ["--preset", "2inch"]);
    const after = await memory();
    assert.deepEqual([after.first.keptBytes, after.heif.keptBytes], [0, 0]);
    assert.ok(after.heif.inUseBytes <= held.heif.inUseBytes - held.heif.keptBytes,
              `${after.heif.inUseBytes} bytes in use, ${held.heif.inUseBytes} before`);
    // A PNG refused on its load leaves nothing kept of the one before.
    await choose(page, first);
    assert.equal((await memory()).first.keptBytes, 1800 * 800);
    await choose(page, cutShort("kept-cut.png", second));
    assert.match(await page.textContent("#error"), /damaged|incomplete/);
    assert.equal((await memory()).first.keptBytes, 0);
    await context.close();
  });

  test("Chinese or English by the browser's language, and the switch", async () => {
    const chinese = await desktop({locale: "zh-CN"});
    assert.equal(await chinese.page.textContent("h1"), "Ombrel：报名表用的照片");
    assert.equal(await chinese.page.textContent("#download"), "下载");
    await chinese.page.selectOption("#language", "en");
    assert.equal(await chinese.page.textContent("h1"), "Ombrel: a photo for a registration form");
    assert.equal(await chinese.page.getAttribute("html", "lang"), "en");
    await chinese.context.close();
    const english = await desktop({locale: "en-GB"});
    assert.equal(await english.page.textContent(".choose span"), "Choose a photo");
    await english.context.close();
  });

  test("every control has a name in the accessibility tree", async () => {
    const {context, page} = await desktop();
    await choose(page, photo("named.jpg", 600, 800));
    for (const [role, name] of [["combobox", "Size"], ["textbox", "Width (pixels)"], ["textbox", "Largest file (KB)"],
                                ["radio", "Stretch the whole photo"], ["slider", /Part kept/],
                                ["button", "100 %"], ["button", "Download"]])
      assert.equal(await page.getByRole(role, {name}).count(), 1, `${role} ${name}`);
    await context.close();
  });

  test("a phone (390×844, touch) drags the crop box with a finger", async () => {
    const input = photo("phone.jpg", 1600, 1200);
    const {context, page, outside} = await openPage(browser, site.origin,
      {viewport: {width: 390, height: 844}, isMobile: true, hasTouch: true, deviceScaleFactor: 2, locale: "zh-CN"});
    await choose(page, input);
    const frame = await page.locator("#box").boundingBox();
    const client = await context.newCDPSession(page);
    const at = (x, y) => [{x, y}];
    const x = frame.x + frame.width / 2, y = frame.y + frame.height / 2;
    const before = await page.evaluate(() => Number(document.body.dataset.converted));
    await client.send("Input.dispatchTouchEvent", {type: "touchStart", touchPoints: at(x, y)});
    for (let step = 1; step <= 5; ++step)
      await client.send("Input.dispatchTouchEvent", {type: "touchMove", touchPoints: at(x + step * 8, y)});
    await client.send("Input.dispatchTouchEvent", {type: "touchEnd", touchPoints: []});
    await page.waitForFunction((count) => Number(document.body.dataset.converted) > count, before);
    const box = await page.evaluate(() => window.ombrelLastRequest.box);
    assert.ok(box && box.left > 0, JSON.stringify(box));
    const {bytes} = await downloaded(page);
    assert.deepEqual(bytes, cliBytes(input, ["--preset", "1inch", "--crop",
                                             `${box.left},${box.top},${box.width},${box.height}`]));
    // Nothing wider than the screen.
    assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= 390));
    assert.deepEqual(outside, []);
    await context.close();
  });

  test("no request after the page's own files, and it works offline", async () => {
    const start = site.served.length;
    const {context, page, outside, requests} = await desktop();
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    // The service worker keeps the page's files, not the HEIF module's.
    assert.deepEqual(heifModuleServed(start), []);
    const loaded = requests.length;
    await choose(page, photo("quiet.jpg", 800, 1000));
    await setField(page, "#kbMax", 40);
    await downloaded(page);
    const later = requests.slice(loaded).filter((url) => !url.startsWith("blob:"));
    assert.deepEqual(later, []);
    assert.deepEqual(outside, []);
    // A HEIC photo fetches the HEIF module, which is kept from then on.
    await choose(page, storedPicture("gradient-40x24-alpha.heic"));
    assert.equal(await page.isVisible("#resultView"), true, await page.textContent("#error"));
    await context.setOffline(true);
    await page.reload();
    await page.waitForSelector("body[data-ready]");
    await choose(page, photo("offline.jpg", 800, 1000));
    assert.equal(await page.isVisible("#resultView"), true);
    const heic = storedPicture("portrait.heic");
    await choose(page, heic);
    assert.equal(await page.isVisible("#error"), false, await page.textContent("#error"));
    assert.deepEqual((await downloaded(page)).bytes, cliBytes(heic, ["--preset", "1inch"]));
    await context.close();
  });

  test("screenshots of a desktop and a phone in both languages, and of a phone with a HEIC photo", async () => {
    const folder = join(siteDir, "..", "screenshots");
    mkdirSync(folder, {recursive: true});
    const input = photo("portrait.jpg", 1200, 1600);
    for (const [kind, options] of [["desktop", {viewport: {width: 1280, height: 860}}],
                                   ["phone", {viewport: {width: 360, height: 800}, isMobile: true, hasTouch: true}]]) {
      for (const locale of ["zh-CN", "en-US"]) {
        const {context, page} = await openPage(browser, site.origin, {...options, locale});
        await choose(page, input);
        await setField(page, "#kbMin", 20);
        await setField(page, "#kbMax", 50);
        await page.screenshot({path: join(folder, `${kind}-${locale.slice(0, 2)}.png`), fullPage: true});
        await context.close();
      }
    }
    // A phone with a HEIC photo opened, shown by the module's preview.
    const {context, page} = await openPage(browser, site.origin, {viewport: {width: 360, height: 800}, isMobile: true,
                                                                 hasTouch: true, locale: "en-US"});
    await choose(page, storedPicture("portrait.heic"));
    await page.waitForFunction(() => document.getElementById("preview").complete);
    await page.screenshot({path: join(folder, "phone-heic-en.png"), fullPage: true});
    await context.close();
  });
});
