// The page: a photo chosen, dropped or pasted, converted by the module as
// the settings change, the result shown, downloaded or shared. Every text
// comes from the module's catalogue; no byte of the photo leaves the page.
// The module works in a worker of its own (convert-worker.js), so that the
// page answers the user while a large photo is read or converted.
"use strict";

(() => {
  const $ = (id) => document.getElementById(id);
  const ui = {
    language: $("language"), file: $("file"), source: $("source"), preset: $("preset"),
    width: $("width"), height: $("height"), kbMin: $("kbMin"), kbMax: $("kbMax"), dpi: $("dpi"),
    error: $("error"), progress: $("progress"), photoView: $("photoView"), stage: $("stage"), preview: $("preview"),
    box: $("box"), resultView: $("resultView"), result: $("result"), status: $("status"), actual: $("actual"),
    download: $("download"), share: $("share"),
  };
  let worker = null;
  let language = (navigator.language || "").toLowerCase().startsWith("zh") ? "zh" : "en";
  // Both languages' texts and presets, asked once, so that the switch
  // changes the page at once.
  const languages = ["zh", "en"];
  const catalogues = {};
  const presetLists = {};
  let texts = {};
  let presets = [];
  // The loaded photo: its upright size, its name, and the box the user moved
  // (null while the job's own centred box is used).
  let photo = null;
  let movedBox = null;
  let resultUrl = null;
  let previewUrl = null;
  let resultFile = null;
  let timer = 0;
  // Bumped by every new photo and every change of a setting: an answer to
  // an older question is not shown. One conversion runs at a time; of those
  // asked meanwhile only the newest waits (`queued`).
  let generation = 0;
  let photos = 0;
  let running = false;
  let queued = null;

  // Questions to the worker by number, each answered once.
  let questions = 0;
  const waiting = new Map();

  function startWorker() {
    worker = new Worker("convert-worker.js");
    worker.onmessage = ({data}) => {
      // A line while the question waits (the HEIF module being fetched).
      if ("progress" in data) {
        if (waiting.has(data.id)) showProgress(texts[data.progress]);
        return;
      }
      const asker = waiting.get(data.id);
      waiting.delete(data.id);
      if (!asker) return;
      if ("failed" in data) asker.reject(new Error(data.failed));
      else asker.resolve(data.answer);
    };
  }

  // `transfer`: buffers handed over to the worker rather than copied.
  function ask(call, args, transfer = []) {
    return new Promise((resolve, reject) => {
      const id = ++questions;
      waiting.set(id, {resolve, reject});
      worker.postMessage({id, call, args}, transfer);
    });
  }

  // A call that failed inside the module (a trap, memory the browser would
  // not give) leaves it in no state to trust: a fresh one takes its place,
  // the questions still open are dropped, and the photo is to be chosen
  // again.
  function moduleFailed() {
    worker.terminate();
    waiting.clear();
    startWorker();
    clearTimeout(timer);
    ++generation;
    photo = null;
    running = false;
    queued = null;
    ui.photoView.hidden = true;
    showError(texts.memoryFailure);
  }

  const fit = () => document.querySelector('input[name="fit"]:checked').value;

  function applyTexts() {
    texts = catalogues[language];
    document.documentElement.lang = language === "zh" ? "zh-CN" : "en";
    document.title = texts.title;
    for (const element of document.querySelectorAll("[data-text]")) element.textContent = texts[element.dataset.text];
    ui.box.setAttribute("aria-label", texts.cropBox);
    ui.language.value = language;
    const chosen = ui.preset.options.length ? ui.preset.value : "1inch";
    presets = presetLists[language];
    ui.preset.replaceChildren(new Option(texts.presetCustom, ""));
    for (const preset of presets) {
      const option = new Option(preset.label, preset.name);
      option.title = preset.tip;
      ui.preset.add(option);
    }
    ui.preset.value = chosen;
  }

  function showProgress(text) {
    ui.progress.textContent = text;
    ui.progress.hidden = false;
  }

  function showError(text) {
    ui.error.textContent = text;
    ui.error.hidden = false;
    ui.resultView.hidden = true;
    dropResult();
  }

  function dropResult() {
    if (resultUrl) URL.revokeObjectURL(resultUrl);
    resultUrl = null;
    resultFile = null;
    ui.download.removeAttribute("href");
    ui.download.removeAttribute("download");
  }

  // A whole number above 0, or null for an empty box when `optional`;
  // undefined when the box holds anything else.
  function number(input, optional) {
    const text = input.value.trim();
    if (text === "" && optional) return null;
    if (!/^[0-9]{1,9}$/.test(text) || Number(text) < 1) return undefined;
    return Number(text);
  }

  // The largest box of the target's shape, centred, in the upright photo.
  function fullBox(width, height) {
    let boxWidth = photo.width, boxHeight = photo.height;
    if (photo.width * height > photo.height * width) boxWidth = Math.max(1, Math.round(photo.height * width / height));
    else boxHeight = Math.max(1, Math.round(photo.width * height / width));
    return {left: Math.floor((photo.width - boxWidth) / 2), top: Math.floor((photo.height - boxHeight) / 2),
            width: boxWidth, height: boxHeight};
  }

  function currentBox() {
    const width = number(ui.width), height = number(ui.height);
    if (!photo || !width || !height) return null;
    const box = fullBox(width, height);
    if (movedBox) {
      box.left = Math.min(Math.max(0, movedBox.left), photo.width - box.width);
      box.top = Math.min(Math.max(0, movedBox.top), photo.height - box.height);
    }
    return box;
  }

  function drawBox() {
    const box = currentBox();
    ui.box.hidden = !box || fit() !== "crop";
    if (ui.box.hidden) return;
    const scale = ui.preview.clientWidth / photo.width;
    Object.assign(ui.box.style, {left: box.left * scale + "px", top: box.top * scale + "px",
                                 width: box.width * scale + "px", height: box.height * scale + "px"});
    const range = Math.max(photo.width - box.width, photo.height - box.height);
    const at = photo.width - box.width > 0 ? box.left : box.top;
    ui.box.setAttribute("aria-valuenow", range > 0 ? Math.round(at * 100 / range) : 0);
  }

  function request() {
    const width = number(ui.width), height = number(ui.height);
    if (!width || !height) return {problem: texts.targetTooSmall};
    const minKb = number(ui.kbMin, true), maxKb = number(ui.kbMax, true), dpi = number(ui.dpi, true);
    if (minKb === undefined || maxKb === undefined || dpi === undefined) return {problem: texts.numbersInvalid};
    return {width, height, minKb, maxKb, dpi: dpi || 0, fit: fit(), method: 4, language,
            box: fit() === "crop" && movedBox ? currentBox() : null};
  }

  function convertSoon() {
    clearTimeout(timer);
    if (!photo) return;
    ++generation;
    ui.status.textContent = texts.converting;
    timer = setTimeout(convertNow, 200);
  }

  function convertNow() {
    clearTimeout(timer);
    if (!photo) return;
    const asked = request();
    const mine = ++generation;
    if (asked.problem) return show(asked, {ok: false, message: asked.problem});
    queued = {asked, mine};
    ui.status.textContent = texts.converting;
    pump();
  }

  async function pump() {
    if (running || !queued) return;
    const {asked, mine} = queued;
    queued = null;
    running = true;
    let outcome;
    try {
      outcome = await ask("convert", [asked]);
    } catch {
      return moduleFailed();
    }
    running = false;
    if (mine === generation) show(asked, outcome);
    pump();
  }

  function show(asked, outcome) {
    window.ombrelLastRequest = asked;
    if (outcome.photoRefused) {
      photo = null;
      ui.photoView.hidden = true;
    }
    if (!outcome.ok) return showError(outcome.message);
    ui.error.hidden = true;
    dropResult();
    const name = `${photo.stem}-${asked.width}x${asked.height}.jpg`;
    resultFile = new File([outcome.jpeg], name, {type: "image/jpeg"});
    resultUrl = URL.createObjectURL(resultFile);
    ui.result.src = resultUrl;
    ui.result.alt = texts.result;
    ui.download.href = resultUrl;
    ui.download.download = name;
    ui.status.textContent = `${outcome.sizeText} · ${outcome.pixelsText}`;
    ui.share.hidden = !(navigator.canShare && navigator.canShare({files: [resultFile]}));
    ui.resultView.hidden = false;
    document.body.dataset.converted = String(Number(document.body.dataset.converted || 0) + 1);
  }

  async function take(file) {
    if (!file) return;
    clearTimeout(timer);
    const mine = ++photos;
    ++generation;
    photo = null;
    movedBox = null;
    queued = null;
    // The line about the photo before is no longer about the one shown.
    ui.error.hidden = true;
    const bytes = new Uint8Array(await file.arrayBuffer());
    let loaded;
    try {
      loaded = await ask("load", [bytes, language], [bytes.buffer]);
    } catch {
      ui.progress.hidden = true;
      return moduleFailed();
    }
    // Another photo was chosen meanwhile.
    if (mine !== photos) return;
    ui.progress.hidden = true;
    if (!loaded.ok) {
      ui.photoView.hidden = true;
      return showError(loaded.heifUnavailable ? texts.heifUnavailable : loaded.message);
    }
    ui.error.hidden = true;
    const dot = file.name ? file.name.lastIndexOf(".") : -1;
    photo = {width: loaded.width, height: loaded.height,
             stem: (dot > 0 ? file.name.slice(0, dot) : file.name) || "photo"};
    if (previewUrl) URL.revokeObjectURL(previewUrl);
    // A HEIC photo is shown by the module's preview of it: most browsers
    // show no HEIC themselves.
    previewUrl = URL.createObjectURL(loaded.preview ? new Blob([loaded.preview], {type: "image/jpeg"}) : file);
    ui.preview.src = previewUrl;
    ui.preview.alt = file.name || texts.photo;
    ui.photoView.hidden = false;
    ui.preview.onload = drawBox;
    convertNow();
  }

  // The crop box follows a mouse, a finger or a pen.
  function dragBox() {
    let start = null;
    ui.box.addEventListener("pointerdown", (event) => {
      const box = currentBox();
      if (!box) return;
      start = {x: event.clientX, y: event.clientY, left: box.left, top: box.top};
      ui.box.setPointerCapture(event.pointerId);
      event.preventDefault();
    });
    ui.box.addEventListener("pointermove", (event) => {
      if (!start) return;
      const scale = photo.width / ui.preview.clientWidth;
      movedBox = {left: Math.round(start.left + (event.clientX - start.x) * scale),
                  top: Math.round(start.top + (event.clientY - start.y) * scale)};
      drawBox();
    });
    const end = () => {
      if (!start) return;
      start = null;
      convertSoon();
    };
    ui.box.addEventListener("pointerup", end);
    ui.box.addEventListener("pointercancel", end);
    ui.box.addEventListener("keydown", (event) => {
      const steps = {ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1]};
      const step = steps[event.key];
      const box = currentBox();
      if (!step || !box) return;
      event.preventDefault();
      const by = Math.max(1, Math.round(Math.max(photo.width, photo.height) / (event.shiftKey ? 10 : 100)));
      movedBox = {left: box.left + step[0] * by, top: box.top + step[1] * by};
      drawBox();
      convertSoon();
    });
  }

  function wire() {
    ui.language.addEventListener("change", () => {
      language = ui.language.value;
      applyTexts();
      convertNow();
    });
    ui.file.addEventListener("change", () => take(ui.file.files[0]));
    ui.source.addEventListener("dragover", (event) => event.preventDefault());
    ui.source.addEventListener("drop", (event) => {
      event.preventDefault();
      take(event.dataTransfer.files[0]);
    });
    document.addEventListener("paste", (event) => {
      const item = [...event.clipboardData.items].find((entry) => entry.kind === "file");
      if (item) take(item.getAsFile());
    });
    ui.preset.addEventListener("change", () => {
      const preset = presets.find((entry) => entry.name === ui.preset.value);
      if (!preset) return;
      ui.width.value = preset.width;
      ui.height.value = preset.height;
      ui.dpi.value = preset.dpi;
      movedBox = null;
      drawBox();
      convertSoon();
    });
    for (const input of [ui.width, ui.height, ui.dpi]) {
      input.addEventListener("input", () => {
        const preset = presets.find((entry) => entry.name === ui.preset.value);
        if (preset && (String(preset.width) !== ui.width.value || String(preset.height) !== ui.height.value ||
                       String(preset.dpi) !== ui.dpi.value)) ui.preset.value = "";
      });
    }
    for (const input of [ui.width, ui.height, ui.kbMin, ui.kbMax, ui.dpi]) {
      input.addEventListener("input", () => {
        drawBox();
        convertSoon();
      });
    }
    for (const radio of document.querySelectorAll('input[name="fit"]')) {
      radio.addEventListener("change", () => {
        drawBox();
        convertSoon();
      });
    }
    ui.actual.addEventListener("click", () => {
      const actual = ui.result.classList.toggle("actual");
      ui.actual.setAttribute("aria-pressed", String(actual));
      ui.actual.textContent = actual ? texts.viewFit : texts.viewActual;
    });
    ui.download.addEventListener("click", (event) => {
      if (!resultUrl) event.preventDefault();
    });
    ui.share.addEventListener("click", () => {
      if (resultFile) navigator.share({files: [resultFile]}).catch(() => {});
    });
    window.addEventListener("resize", drawBox);
    dragBox();
  }

  startWorker();
  // Each module's heap and what it keeps of the photo, for the tests and
  // the bench.
  window.ombrelMemory = () => ask("memory", []);
  Promise.all(languages.map((name) => Promise.all([ask("catalogue", [name]), ask("presets", [name])])))
    .then((tables) => {
      languages.forEach((name, at) => {
        [catalogues[name], presetLists[name]] = tables[at];
      });
      applyTexts();
      wire();
      document.body.dataset.ready = "1";
    });
  if ("serviceWorker" in navigator && location.protocol !== "file:") navigator.serviceWorker.register("sw.js");
})();
