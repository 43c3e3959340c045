// The module's own thread. Reading and converting a large photo takes
// seconds of wasm; here it does not hold up the page, which keeps answering
// the user's keys, drags and typing meanwhile. The page asks by message
// ({id, call, args}) and gets one answer per question ({id, answer} or
// {id, failed}), in the order asked: a call runs to its end before the next
// one starts, so a load is never overtaken by a conversion asked after it.
"use strict";

importScripts("ombrel_web.js");

const loading = OmbrelModule();
const calls = new Set(["catalogue", "presets", "load", "convert"]);

self.onmessage = async ({data: {id, call, args}}) => {
  try {
    const module = await loading;
    if (!calls.has(call)) throw new Error(`no call ${call}`);
    const answer = module[call](...args);
    // The JPEG's bytes move to the page rather than being copied.
    self.postMessage({id, answer}, answer && answer.jpeg ? [answer.jpeg.buffer] : []);
  } catch (error) {
    self.postMessage({id, failed: String(error)});
  }
};
