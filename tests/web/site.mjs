// What the page's tests share: the built site served from a local port,
// Debian's Chromium driven by playwright-core with every request outside
// the site refused and recorded, pictures made for the test, and the same
// job run by ombrel-cli.
import {spawnSync} from "node:child_process";
import {mkdtempSync, readFileSync, writeFileSync} from "node:fs";
import {createServer} from "node:http";
import {tmpdir} from "node:os";
import {extname, join, normalize} from "node:path";
import {fileURLToPath} from "node:url";
import {chromium} from "playwright-core";

export const siteDir = process.env.OMBREL_SITE;
export const cli = process.env.OMBREL_CLI;
if (!siteDir || !cli) throw new Error("OMBREL_SITE and OMBREL_CLI must name the site and ombrel-cli (make web-test)");
export const work = mkdtempSync(join(tmpdir(), "ombrel-web-"));

const types = {".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".wasm": "application/wasm",
               ".svg": "image/svg+xml", ".webmanifest": "application/manifest+json"};

// Serves the site; `served` lists every path asked for.
export function serve() {
  const served = [];
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, "http://x").pathname);
    served.push(path);
    const file = normalize(join(siteDir, path === "/" ? "index.html" : path));
    if (!file.startsWith(siteDir)) return response.writeHead(403).end();
    try {
      const body = readFileSync(file);
      response.writeHead(200, {"Content-Type": types[extname(file)] || "application/octet-stream"}).end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => {
    resolve({server, served, origin: `http://127.0.0.1:${server.address().port}`});
  }));
}

export async function launch() {
  return chromium.launch({executablePath: process.env.OMBREL_CHROMIUM || "/usr/bin/chromium",
                          args: ["--no-sandbox", "--disable-gpu"]});
}

// A page of the site in a context of its own. `outside` collects every
// request for anything but the site's files, each refused.
export async function openPage(browser, origin, options = {}) {
  const context = await browser.newContext({acceptDownloads: true, ...options});
  const outside = [];
  const requests = [];
  await context.route("**/*", (route) => {
    const url = route.request().url();
    if (url.startsWith(origin + "/")) return route.continue();
    outside.push(url);
    return route.abort();
  });
  const page = await context.newPage();
  page.on("request", (request) => requests.push(request.url()));
  await page.goto(origin + "/index.html");
  await page.waitForSelector("body[data-ready]");
  return {context, page, outside, requests};
}

// Gives the page a photo and waits for its conversion (or its error line).
export async function choose(page, file) {
  const before = await page.evaluate(() => Number(document.body.dataset.converted || 0));
  await page.setInputFiles("#file", file);
  await page.waitForFunction((count) => Number(document.body.dataset.converted || 0) > count ||
                                        !document.getElementById("error").hidden, before);
}

// Sets a box of the form and waits for the conversion that follows.
export async function setField(page, selector, value) {
  const before = await page.evaluate(() => Number(document.body.dataset.converted || 0));
  await page.fill(selector, String(value));
  await page.waitForFunction((count) => Number(document.body.dataset.converted || 0) > count ||
                                        !document.getElementById("error").hidden, before);
}

// The bytes the Download button saves.
export async function downloaded(page) {
  const [download] = await Promise.all([page.waitForEvent("download"), page.click("#download")]);
  return {name: download.suggestedFilename(), bytes: readFileSync(await download.path())};
}

// ombrel-cli's JPEG for the same job, and the size line it prints, in
// `language` ("zh" or "en").
export function cliRun(input, args, language = "en") {
  const out = join(work, `cli-${Math.random().toString(36).slice(2)}.jpg`);
  const env = {...process.env, LC_ALL: language === "zh" ? "zh_CN.UTF-8" : "C.UTF-8"};
  const run = spawnSync(cli, [input, "-o", out, ...args], {encoding: "utf8", env});
  if (run.status !== 0) throw new Error(`ombrel-cli ${args.join(" ")}: ${run.stderr}`);
  return {bytes: readFileSync(out), sizeLine: run.stdout.trimEnd()};
}

export function cliBytes(input, args) {
  return cliRun(input, args).bytes;
}

// `coder` names ImageMagick's writer where the name's extension does not
// say enough (BMP3: the plain Windows bitmap, without V4/V5 headers).
function magick(args, name, coder = "") {
  const file = join(work, name);
  const run = spawnSync("convert", [...args, coder ? `${coder}:${file}` : file], {encoding: "utf8"});
  if (run.status !== 0) throw new Error(`convert: ${run.stderr}`);
  return file;
}

// A photo-like picture: smooth colours with detail, so that sizes and
// qualities vary as a photo's do.
export function photo(name, width, height, extra = [], coder = "") {
  return magick(["-size", `${width}x${height}`, "plasma:fractal", "-seed", "7", "-blur", "0x1", ...extra], name, coder);
}

export function pngWithAlpha(name) {
  return magick(["-size", "480x640", "gradient:rgba(255,0,0,0.1)-rgba(0,0,255,0.9)", "-define",
                 "png:color-type=6"], name);
}

// A JPEG whose EXIF says its rows are stored turned (orientation 6: the
// upright picture is the stored one turned 90° clockwise).
export function jpegTurned(name, plainFile = photo(`plain-${name}`, 640, 480)) {
  const plain = readFileSync(plainFile);
  // APP1 "Exif", little-endian TIFF, one IFD of one entry: Orientation = 6.
  const tiff = Buffer.from([0x49, 0x49, 0x2a, 0x00, 0x08, 0x00, 0x00, 0x00, 0x01, 0x00, 0x12, 0x01, 0x03, 0x00,
                            0x01, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00]);
  const body = Buffer.concat([Buffer.from("Exif\0\0", "binary"), tiff]);
  const app1 = Buffer.concat([Buffer.from([0xff, 0xe1, (body.length + 2) >> 8, (body.length + 2) & 0xff]), body]);
  const file = join(work, name);
  writeFileSync(file, Buffer.concat([plain.subarray(0, 2), app1, plain.subarray(2)]));
  return file;
}

// A photo of `width` × `height`, made at a quarter of that and enlarged,
// which is quicker than ImageMagick's plasma at that size.
export function largePhoto(name, width, height, extra = []) {
  return magick(["-size", `${width / 4}x${height / 4}`, "plasma:fractal", "-seed", "7", "-blur", "0x1",
                 "-resize", `${width}x${height}!`, "-quality", "90", ...extra], name);
}

// A true JPEG, all black, as large as `width` × `height` says: cjpeg
// reads the picture row by row from a stream, so nothing that large is held.
export function blackJpeg(name, width, height) {
  const file = join(work, name);
  const run = spawnSync("sh", ["-c", `{ printf 'P6\\n%d %d\\n255\\n' ${width} ${height}; ` +
                                     `head -c ${width * height * 3} /dev/zero; } | cjpeg > "$1"`, "sh", file],
                        {encoding: "utf8"});
  if (run.status !== 0) throw new Error(`cjpeg: ${run.stderr}`);
  return file;
}

// The first two thirds of a file.
export function cutShort(name, whole) {
  const bytes = readFileSync(whole);
  const file = join(work, name);
  writeFileSync(file, bytes.subarray(0, Math.floor(bytes.length * 2 / 3)));
  return file;
}

// A true PNG, all black, as large as `width` × `height` says, written a
// row at a time (ImageMagick's limits stop short of such a size).
export function blackPng(name, width, height) {
  const file = join(work, name);
  const script = `
import struct, sys, zlib
width, height, path = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
packer = zlib.compressobj(9)
row = bytes(1 + 3 * width)
data = b"".join(packer.compress(row) for _ in range(height)) + packer.flush()
header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
with open(path, "wb") as out:
    out.write(b"\\x89PNG\\r\\n\\x1a\\n" + chunk(b"IHDR", header) + chunk(b"IDAT", data) + chunk(b"IEND", b""))
`;
  const run = spawnSync("python3", ["-c", script, String(width), String(height), file], {encoding: "utf8"});
  if (run.status !== 0) throw new Error(`python3: ${run.stderr}`);
  return file;
}

// A picture stored in tests/pictures (HEIF: the tests encode none).
export function storedPicture(name) {
  return fileURLToPath(new URL(`../pictures/${name}`, import.meta.url));
}

export function textFile(name) {
  const file = join(work, name);
  writeFileSync(file, "this is not a picture\n");
  return file;
}
