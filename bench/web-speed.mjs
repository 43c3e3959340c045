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
// (goal: at most 2.5). Then the site's size, each file and all of them
// gzip-compressed (goal: at most 1.5 MB).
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
// phone's photo does rather than as a smooth drawing.
function phonePhoto() {
  const plain = join(work, "phone-plain.jpg");
  const run = spawnSync("convert", ["-size", "1000x750", "plasma:fractal", "-seed", "3", "-resize", "4000x3000!",
                                    "-attenuate", "0.4", "+noise", "Gaussian", "-quality", "92", plain],
                        {encoding: "utf8"});
  if (run.status !== 0) throw new Error(`convert: ${run.stderr}`);
  return jpegTurned("phone-12mp.jpg", plain);
}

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
          if (data.id !== mine) return;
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

function siteSize() {
  let raw = 0, packed = 0;
  const rows = [];
  for (const name of readdirSync(siteDir).sort()) {
    const bytes = readFileSync(join(siteDir, name));
    const gz = gzipSync(bytes, {level: 9}).length;
    raw += bytes.length;
    packed += gz;
    rows.push(`  ${name.padEnd(22)} ${String(bytes.length).padStart(9)} ${String(gz).padStart(9)}`);
  }
  return {raw, packed, rows};
}

const input = phonePhoto();
const site = await serve();
const browser = await launch();
let times;
try {
  times = await measure(browser, site.origin, input);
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
const size = siteSize();
console.log(`site ${siteDir}:                bytes      gzip`);
for (const row of size.rows) console.log(row);
console.log(`  all                    ${String(size.raw).padStart(9)} ${String(size.packed).padStart(9)}` +
            `   (goal at most ${SIZE_GOAL / 1e6} MB gzip: ${size.packed <= SIZE_GOAL ? "met" : "NOT met"})`);
