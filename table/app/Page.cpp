// The page the server hands to a browser: one canvas at the top-left with a fixed 8-pixel
// margin, drawn 1:1 from raw RGBA frames (no smoothing, no scaling: the canvas' CSS size is its
// pixel size), clicks and mouse moves sent back in canvas pixels. On a screen with a device
// scale the browser draws the canvas larger: pixelated, or with its default smoothing.
#include "table/app/TableSite.h"

namespace marivo::app {

namespace {

constexpr const char* kRenderingMark = "@RENDERING@";

const std::string& PageTemplate() {
  static const std::string page = R"html(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Marivo</title>
<style>
html, body { margin: 0; padding: 0; background: #e4e6eb; overflow: hidden; }
#game { position: absolute; left: 8px; top: 8px; display: block; cursor: pointer;
        @RENDERING@
        user-select: none; -webkit-user-select: none; }
</style>
</head>
<body>
<canvas id="game" width="760" height="560" style="width: 760px; height: 560px"></canvas>
<script>
"use strict";
const canvas = document.getElementById("game");
const ctx = canvas.getContext("2d", { alpha: false });
ctx.imageSmoothingEnabled = false;
let shownVersion = -1;
let loading = false;
let again = false;

async function loadFrame() {
  if (loading) { again = true; return; }
  loading = true;
  try {
    do {
      again = false;
      const r = await fetch("/frame", { cache: "no-store" });
      if (!r.ok) break;
      const w = Number(r.headers.get("X-Width"));
      const h = Number(r.headers.get("X-Height"));
      const version = Number(r.headers.get("X-Version"));
      const pixels = new Uint8ClampedArray(await r.arrayBuffer());
      if (w > 0 && h > 0 && pixels.length === w * h * 4) {
        if (canvas.width !== w || canvas.height !== h) {
          canvas.width = w; canvas.height = h;
          canvas.style.width = w + "px"; canvas.style.height = h + "px";
          ctx.imageSmoothingEnabled = false;
        }
        ctx.putImageData(new ImageData(pixels, w, h), 0, 0);
        shownVersion = version;
      }
    } while (again);
  } catch (e) {
    // The server went away; the next poll tries again.
  }
  loading = false;
}

// Canvas pixel under the mouse (also right when the page is zoomed).
function canvasPoint(ev) {
  const box = canvas.getBoundingClientRect();
  return {
    x: Math.floor((ev.clientX - box.left) * canvas.width / box.width),
    y: Math.floor((ev.clientY - box.top) * canvas.height / box.height),
  };
}

function post(path, point) {
  return fetch(path, {
    method: "POST", cache: "no-store",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify(point),
  });
}

canvas.addEventListener("click", async (ev) => {
  if (ev.button !== 0) return;
  try { await post("/click", canvasPoint(ev)); } catch (e) {}
  loadFrame();
});

let hoverBusy = false;
let hoverNext = null;
async function sendHover(point) {
  hoverBusy = true;
  try {
    const r = await post("/hover", point);
    const answer = await r.json();
    if (answer.changed) loadFrame();
  } catch (e) {}
  hoverBusy = false;
  if (hoverNext) { const p = hoverNext; hoverNext = null; sendHover(p); }
}
canvas.addEventListener("mousemove", (ev) => {
  const p = canvasPoint(ev);
  if (hoverBusy) hoverNext = p; else sendHover(p);
});
canvas.addEventListener("contextmenu", (ev) => ev.preventDefault());
canvas.addEventListener("dragstart", (ev) => ev.preventDefault());

// Changes made by another client (a test, a second tab) show within a moment.
setInterval(async () => {
  if (loading) return;
  try {
    const r = await fetch("/version", { cache: "no-store" });
    if (r.ok && Number(await r.text()) !== shownVersion) loadFrame();
  } catch (e) {}
}, 300);

loadFrame();
</script>
</body>
</html>
)html";
  return page;
}

std::string WithRendering(const char* rendering) {
  std::string page = PageTemplate();
  page.replace(page.find(kRenderingMark), std::string(kRenderingMark).size(), rendering);
  return page;
}

}  // namespace

const std::string& TablePageHtml(bool smoothed) {
  static const std::string pixelated =
      WithRendering("image-rendering: pixelated; image-rendering: crisp-edges;");
  static const std::string smooth = WithRendering("image-rendering: auto;");
  return smoothed ? smooth : pixelated;
}

}  // namespace marivo::app
