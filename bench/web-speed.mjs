// The form job in the browser against ombrel-cli, in one run (bench/web-speed).
//
// A 12 MP phone photo (4000 × 3000, EXIF orientation 6, as a phone held
// upright saves it) to 1inch within 20-50 KB:
//   native   ombrel-cli PHOTO -o OUT --preset 1inch --kb 20-50, start to exit
//   page     the page's own flow in headless Chromium: the photo given to the
//            file box, to the result shown (read, checked and converted in
//            the page's worker)
//   module   the same two calls (load, convert) timed inside the worker, so
//            that the page's share is seen apart from the module's
// Medians of RUNS runs each, and the page's time divided by the native one
// (goal: at most 2.5). Then a 12 MP HEIC photo (4032 × 3024, as a phone
// saves it, encoded here by ImageMagick) the same way: ombrel-cli, the
// page's first HEIC photo (the HEIF module fetched from the local server and
// compiled; the median of a fresh page each run) and the next ones; then a
// 12 MP PNG (8 bits a channel) and a 12 MP lossy WebP (4000 × 3000, also by ImageMagick) in
// the page beside ombrel-cli. Then each module's heap (wasm memory only
// grows, so its size is the module's peak) after a photo of each kind is
// loaded, converted, and converted again with other settings, in a worker of
// the bench's own that calls the module directly; with the module kept
// fresh for each kind. Then the site's size, each file and all of them
// gzip-compressed: what a first visit loads (goal: at most 1.5 MB) and the
// HEIF module, fetched only with a HEIF photo.
import {spawnSync} from "node:child_process";
import {copyFileSync, readdirSync, readFileSync, rmSync} from "node:fs";
import {join} from "node:path";
import {gzipSync} from "node:zlib";

import {cli, jpegTurned, launch, openPage, serve, siteDir, work} from "../tests/web/site.mjs";

const RUNS = Number(process.env.RUNS || 9);
const GOAL = 2.5;
const SIZE_GOAL = 1.5e6;
const job = ["--preset", "1inch", "--kb", "20-50"];

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = (value) => `${value.toFixed(0)} ms`;

// Detail and a little noise, so that it decodes and compresses as a
// phone's photo does rather than as a smooth drawing; written in the kind
// `name`'s extension says.
function noisyPhoto(name, width, height, seed, quality, extra = []) {
  const file = join(work, name);
  const run = spawnSync("convert", ["-size", `${width / 4}x${height / 4}`, "plasma:fractal", "-seed", String(seed),
                                    "-resize", `${width}x${height}!`, "-attenuate", "0.4", "+noise", "Gaussian",
                                    "-quality", String(quality), ...extra, file],
                        {encoding: "utf8"});
  if (run.status !== 0) throw new Error(`convert: ${run.stderr}`);
  return file;
}

const phonePhoto = () => jpegTurned("phone-12mp.jpg", noisyPhoto("phone-plain.jpg", 4000, 3000, 3, 92));
const phoneHeic = () => noisyPhoto("phone-12mp.heic", 4032, 3024, 5, 80);
// 8 bits a channel, as a phone's screenshot or an edited photo is saved.
const phonePng = () => noisyPhoto("phone-12mp.png", 4000, 3000, 7, 90, ["-depth", "8"]);
const phoneWebp = () => noisyPhoto("phone-12mp.webp", 4000, 3000, 9, 85);

function nativeTime(input) {
  const start = process.hrtime.bigint();
  const done = spawnSync(cli, [input, "-q", "-o", join(work, "native.jpg"), ...job]);
  const took = Number(process.hrtime.bigint() - start) / 1e6;
  if (done.status !== 0) throw new Error(`ombrel-cli: ${done.stderr}`);
  return took;
}

// The page's flow, from the file box to the result shown.
async function pageTime(page, input) {
  const before = await page.evaluate(() => Number(document.body.dataset.converted || 0));
  const start = process.hrtime.bigint();
  await page.setInputFiles("#file", input);
  await page.waitForFunction((count) => Number(document.body.dataset.converted || 0) > count, before, {polling: 5});
  return Number(process.hrtime.bigint() - start) / 1e6;
}

// The module's two calls, in a worker of the bench's own beside the page's.
async function moduleTimes(page) {
  return page.evaluate(async () => {
    if (!window.benchAsk) {
      const worker = new Worker("convert-worker.js");
      let id = 0;
      window.benchAsk = (call, args) => new Promise((resolve) => {
        const mine = ++id;
        worker.addEventListener("message", function answered({data}) {
          if (data.id !== mine || "progress" in data) return;
          worker.removeEventListener("message", answered);
          resolve(data.answer);
        });
        worker.postMessage({id: mine, call, args});
      });
    }
    const bytes = new Uint8Array(await document.getElementById("file").files[0].arrayBuffer());
    const request = {width: 295, height: 413, minKb: 20, maxKb: 50, dpi: 300, fit: "crop", method: 4,
                     language: "en", box: null};
    const start = performance.now();
    await window.benchAsk("load", [bytes, "en"]);
    const loaded = performance.now();
    const outcome = await window.benchAsk("convert", [request]);
    if (!outcome.ok) throw new Error(outcome.message);
    return {load: loaded - start, convert: performance.now() - loaded};
  });
}

// The three in turn, run after run, so that the machine's load weighs on
// each alike; the first round warms the file cache and the module.
async function measure(browser, origin, input) {
  // A box given the file it holds already tells no change.
  const copy = join(work, "phone-12mp-copy.jpg");
  copyFileSync(input, copy);
  const {context, page} = await openPage(browser, origin, {viewport: {width: 1280, height: 900}, locale: "en-US"});
  await page.fill("#kbMin", "20");
  await page.fill("#kbMax", "50");
  const times = {native: [], page: [], load: [], convert: []};
  for (let run = 0; run <= RUNS; ++run) {
    const native = nativeTime(input);
    const shown = await pageTime(page, run % 2 ? input : copy);
    const module = await moduleTimes(page);
    if (run === 0) continue;
    times.native.push(native);
    times.page.push(shown);
    times.load.push(module.load);
    times.convert.push(module.convert);
  }
  await context.close();
  return times;
}

// Another kind in the page beside ombrel-cli, run after run, in one page.
async function measureKind(browser, origin, input) {
  const copy = join(work, `copy-${input.split("/").pop()}`);
  copyFileSync(input, copy);
  const {context, page} = await openPage(browser, origin, {viewport: {width: 1280, height: 900}, locale: "en-US"});
  await page.fill("#kbMin", "20");
  await page.fill("#kbMax", "50");
  const times = {native: [], page: []};
  for (let run = 0; run <= RUNS; ++run) {
    const native = nativeTime(input);
    const shown = await pageTime(page, run % 2 ? input : copy);
    if (run === 0) continue;
    times.native.push(native);
    times.page.push(shown);
  }
  await context.close();
  return times;
}

// The module's heap in MB after each of its calls for one photo: load,
// convert (1inch in 20-50 KB), convert again (2inch), in a fresh module.
// The worker is the bench's own, and it fetches the photo, both served in
// place of files of the site.
const heapWorker = `importScripts("ombrel_web.js");
  self.onmessage = async ({data: {heif, requests}}) => {
    const bytes = new Uint8Array(await (await fetch("bench-photo")).arrayBuffer());
    if (heif) importScripts("ombrel_web_heif.js");
    const module = await (heif ? OmbrelHeifModule() : OmbrelModule());
    const heap = () => module.HEAPU8.length / 1048576;
    const after = {start: heap()};
    const loaded = module.load(bytes, "en");
    if (!loaded.ok) return self.postMessage({failed: loaded.message});
    after.load = heap();
    for (const [at, request] of requests.entries()) {
      const outcome = module.convert(request);
      if (!outcome.ok) return self.postMessage({failed: outcome.message});
      after["convert" + (at + 1)] = heap();
    }
    self.postMessage({after});
  };`;

async function heapOf(browser, origin, input, heif) {
  const {context, page} = await openPage(browser, origin, {serviceWorkers: "block"});
  await context.route("**/bench-heap-worker.js",
                      (route) => route.fulfill({contentType: "text/javascript", body: heapWorker}));
  await context.route("**/bench-photo", (route) => route.fulfill({contentType: "application/octet-stream",
                                                                  body: readFileSync(input)}));
  const answer = await page.evaluate((heif) => new Promise((resolve) => {
    const worker = new Worker("bench-heap-worker.js");
    worker.onmessage = ({data}) => resolve(data);
    const request = {width: 295, height: 413, minKb: 20, maxKb: 50, dpi: 300, fit: "crop", method: 4,
                     language: "en", box: null};
    worker.postMessage({heif, requests: [request, {...request, width: 413, height: 579}]});
  }), heif);
  await context.close();
  if (answer.failed) throw new Error(answer.failed);
  return answer.after;
}

const onDemand = (name) => name.startsWith("ombrel_web_heif.");

function siteSize() {
  const first = {raw: 0, packed: 0}, heif = {raw: 0, packed: 0};
  const rows = [];
  for (const name of readdirSync(siteDir).sort()) {
    const bytes = readFileSync(join(siteDir, name));
    const gz = gzipSync(bytes, {level: 9}).length;
    const sum = onDemand(name) ? heif : first;
    sum.raw += bytes.length;
    sum.packed += gz;
    rows.push(`  ${name.padEnd(22)} ${String(bytes.length).padStart(9)} ${String(gz).padStart(9)}` +
              (onDemand(name) ? "   (with a HEIF photo only)" : ""));
  }
  return {first, heif, rows};
}

// A HEIC photo in a fresh page (its HEIF module not yet loaded), then twice
// more in the same page, run after run, beside ombrel-cli.
async function measureHeic(browser, origin, input) {
  const copy = join(work, "phone-12mp-copy.heic");
  copyFileSync(input, copy);
  const times = {native: [], first: [], next: []};
  for (let run = 0; run <= RUNS; ++run) {
    const native = nativeTime(input);
    const {context, page} = await openPage(browser, origin, {viewport: {width: 1280, height: 900}, locale: "en-US",
                                                             serviceWorkers: "block"});
    await page.fill("#kbMin", "20");
    await page.fill("#kbMax", "50");
    const first = await pageTime(page, input);
    const next = [await pageTime(page, copy), await pageTime(page, input)];
    await context.close();
    if (run === 0) continue;
    times.native.push(native);
    times.first.push(first);
    times.next.push(...next);
  }
  return times;
}

const input = phonePhoto();
const heic = phoneHeic();
const others = [["PNG", phonePng()], ["WebP (lossy)", phoneWebp()]];
const site = await serve();
const browser = await launch();
let times, heicTimes;
const otherTimes = [];
const heaps = [];
try {
  times = await measure(browser, site.origin, input);
  heicTimes = await measureHeic(browser, site.origin, heic);
  for (const [kind, file] of others) otherTimes.push([kind, await measureKind(browser, site.origin, file)]);
  const kinds = [["JPEG", input, false], ["HEIC", heic, true], ...others.map(([kind, file]) => [kind, file, false])];
  for (const [kind, file, heif] of kinds) heaps.push([kind, await heapOf(browser, site.origin, file, heif)]);
} finally {
  await browser.close();
  site.server.close();
  rmSync(work, {recursive: true, force: true});
}
const native = median(times.native);
const page = median(times.page);
const ratio = page / native;
console.log(`12 MP phone JPEG (4000 × 3000, orientation 6) to 1inch in 20-50 KB, medians of ${RUNS}:`);
console.log(`  ombrel-cli            ${ms(native)}`);
console.log(`  page (Chromium)       ${ms(page)}   module: load ${ms(median(times.load))} + convert ` +
            `${ms(median(times.convert))}`);
console.log(`  page / ombrel-cli     ${ratio.toFixed(2)} x   (goal at most ${GOAL}: ${ratio <= GOAL ? "met" : "NOT met"})`);
const heicNative = median(heicTimes.native);
console.log(`12 MP phone HEIC (4032 × 3024) to 1inch in 20-50 KB, medians of ${RUNS}:`);
console.log(`  ombrel-cli            ${ms(heicNative)}`);
console.log(`  page, first HEIC      ${ms(median(heicTimes.first))}   (the HEIF module fetched and compiled)`);
console.log(`  page, the next ones   ${ms(median(heicTimes.next))}   ` +
            `(${(median(heicTimes.next) / heicNative).toFixed(2)} x ombrel-cli)`);
for (const [kind, kindTimes] of otherTimes) {
  const kindNative = median(kindTimes.native);
  console.log(`12 MP ${kind} (4000 × 3000) to 1inch in 20-50 KB, medians of ${RUNS}:`);
  console.log(`  ombrel-cli            ${ms(kindNative)}`);
  console.log(`  page (Chromium)       ${ms(median(kindTimes.page))}   ` +
              `(${(median(kindTimes.page) / kindNative).toFixed(2)} x ombrel-cli)`);
}
console.log("module heap (MB) after:  start   load  convert  2nd convert");
for (const [kind, after] of heaps) {
  const sizes = [after.start, after.load, after.convert1, after.convert2].map((mb) => mb.toFixed(0).padStart(7));
  console.log(`  ${kind.padEnd(20)} ${sizes.join("  ")}`);
}
const size = siteSize();
console.log(`site ${siteDir}:                bytes      gzip`);
for (const row of size.rows) console.log(row);
console.log(`  first visit            ${String(size.first.raw).padStart(9)} ${String(size.first.packed).padStart(9)}` +
            `   (goal at most ${SIZE_GOAL / 1e6} MB gzip: ${size.first.packed <= SIZE_GOAL ? "met" : "NOT met"})`);
console.log(`  HEIF module            ${String(size.heif.raw).padStart(9)} ${String(size.heif.packed).padStart(9)}`);
