// The module's own thread. Reading and converting a large photo takes
// seconds of wasm; here it does not hold up the page, which keeps answering
// the user's keys, drags and typing meanwhile. The page asks by message
// ({id, call, args}) and gets one answer per question ({id, answer} or
// {id, failed}), in the order asked: a call runs to its end before the next
// one starts, so a load is never overtaken by a conversion asked after it.
//
// Two modules: the first reads every kind but HEIF and is loaded at once;
// the second, with HEIF, is half as large again and fetched only for the
// first HEIF photo, which the first module hands on ({otherModule:
// "heif"}). Meanwhile the page is told ({id, progress: "heifLoading"}); a
// module that cannot be fetched is answered {ok: false, heifUnavailable:
// true}, and the next HEIF photo tries again. Conversions go to the module
// that loaded the photo, which keeps what it read of it; the other one is
// told to forget its photo before. `memory` tells each module's heap, for
// the tests and the bench.
"use strict";

importScripts("ombrel_web.js");

const first = OmbrelModule();
let heif = null;
// The HEIF module once it has been had.
let heifReady = null;
let holder = first;
const calls = new Set(["catalogue", "presets", "load", "convert", "memory"]);

function heifModule() {
  if (!heif) {
    heif = new Promise((resolve) => {
      importScripts("ombrel_web_heif.js");
      resolve(OmbrelHeifModule());
    });
    heif.catch(() => {
      heif = null;
    });
  }
  return heif;
}

async function load(id, args) {
  const answer = (await first).load(...args);
  if (answer.otherModule !== "heif") {
    holder = first;
    // The HEIF module's photo, if it held one, is not the page's any more.
    if (heifReady) heifReady.forget();
    return answer;
  }
  self.postMessage({id, progress: "heifLoading"});
  let module;
  try {
    module = await heifModule();
  } catch {
    return {ok: false, heifUnavailable: true};
  }
  heifReady = module;
  holder = module;
  return module.load(...args);
}

async function memory() {
  return {first: (await first).memoryUse(), heif: heifReady ? heifReady.memoryUse() : null};
}

async function answer({id, call, args}) {
  try {
    if (!calls.has(call)) throw new Error(`no call ${call}`);
    const module = await (call === "convert" ? holder : first);
    const outcome = call === "load" ? await load(id, args) : call === "memory" ? await memory() : module[call](...args);
    // The JPEG's and the preview's bytes move to the page rather than
    // being copied.
    const moved = outcome ? [outcome.jpeg, outcome.preview].filter(Boolean).map((bytes) => bytes.buffer) : [];
    self.postMessage({id, answer: outcome}, moved);
  } catch (error) {
    self.postMessage({id, failed: String(error)});
  }
}

// One question at a time, to its end: a load that waits for the HEIF module
// is not overtaken by the questions after it.
let asked = Promise.resolve();
self.onmessage = ({data}) => {
  asked = asked.then(() => answer(data));
};
