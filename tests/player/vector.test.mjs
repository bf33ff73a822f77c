// Vector slides as Ruffle draws them, against the PDF page they come from
// drawn by poppler: faithful at the frame's size, sharper than pictures at
// four times its pixels; and the movie's fonts and fallbacks.
import { test, before } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { execFileSync, spawnSync } from "node:child_process";
import { PNG } from "pngjs";
import { parseSwf } from "swf-parser";
import { TagType } from "swf-types/tags/_type";
import { openSession, movieFolder, sleep, Viewer } from "./harness.mjs";

const binaryDir = process.env.SLIDEWELL_BINARY_DIR;
const fixtures = path.join(binaryDir, "tests", "player", "fixtures");
const PDF = path.join(fixtures, "vector.pdf");
const DECK = path.join(path.dirname(new URL(import.meta.url).pathname), "fixtures", "vector.fodp");
const makeMovie = path.join(binaryDir, "tests", "export", "make_vector_movie");
const slidewell = path.join(binaryDir, "cli", "slidewell");
const W = 640, H = 480, SLIDES = 4;
const session = openSession();
let refs;

before(() => {
  refs = path.join(movieFolder(), "vector-ref");
  fs.mkdirSync(refs);
  execFileSync(makeMovie, [PDF, path.join(movieFolder(), "vector.swf"), "vector", path.join(refs, "page")]);
  execFileSync(makeMovie, [PDF, path.join(movieFolder(), "pictures.swf"), "pictures"]);
});

// Grey levels of an RGB(A) image, row by row.
function grey(data, width, height, channels) {
  const g = new Float32Array(width * height);
  for (let i = 0; i < width * height; i++)
    g[i] = 0.299 * data[i * channels] + 0.587 * data[i * channels + 1] + 0.114 * data[i * channels + 2];
  return g;
}

function readPpm(file) {
  const bytes = fs.readFileSync(file);
  const [, w, h] = bytes.toString("latin1", 0, 32).match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
  const header = bytes.toString("latin1", 0, 32).match(/^P6\s+\d+\s+\d+\s+255\s/)[0].length;
  return { width: +w, height: +h, grey: grey(bytes.subarray(header), +w, +h, 3) };
}

// A Gaussian blur of one pixel (sigma 1), each way.
function blur({ width, height, grey: g }) {
  const k = [0.054, 0.244, 0.403, 0.244, 0.054];
  const pass = (src, dx, dy) => {
    const out = new Float32Array(src.length);
    for (let y = 0; y < height; y++)
      for (let x = 0; x < width; x++) {
        let v = 0;
        for (let t = -2; t <= 2; t++) {
          const sx = Math.min(width - 1, Math.max(0, x + t * dx)), sy = Math.min(height - 1, Math.max(0, y + t * dy));
          v += k[t + 2] * src[sy * width + sx];
        }
        out[y * width + x] = v;
      }
    return out;
  };
  return { width, height, grey: pass(pass(g, 1, 0), 0, 1) };
}

// The largest mean grey difference of any 32 x 32 area.
function worstArea(a, b) {
  let worst = 0;
  for (let y0 = 0; y0 + 32 <= a.height; y0 += 16)
    for (let x0 = 0; x0 + 32 <= a.width; x0 += 16) {
      let sum = 0;
      for (let y = y0; y < y0 + 32; y++)
        for (let x = x0; x < x0 + 32; x++) sum += Math.abs(a.grey[y * a.width + x] - b.grey[y * a.width + x]);
      worst = Math.max(worst, sum / 1024);
    }
  return worst;
}

// The part of a drawing in the clip.
function crop(image, { x, y, width, height }) {
  const out = new Float32Array(width * height);
  for (let r = 0; r < height; r++) out.set(image.grey.subarray((y + r) * image.width + x, (y + r) * image.width + x + width), r * width);
  return { width, height, grey: out };
}

function meanDifference(a, b) {
  let sum = 0;
  for (let i = 0; i < a.grey.length; i++) sum += Math.abs(a.grey[i] - b.grey[i]);
  return sum / a.grey.length;
}

// Each slide of the movie as Ruffle draws it at that device scale, within
// the clip (page pixels).
async function slides(movie, scale, count, clip = { x: 0, y: 0, width: W, height: H }) {
  const page = await session.browser.newPage({ viewport: { width: W, height: H }, deviceScaleFactor: scale });
  await page.goto(`http://127.0.0.1:${session.server.address().port}/stage`);
  await page.evaluate(([m, w, h]) => window.show(m, w, h), [movie, W, H]);
  for (let t = Date.now(); !(await page.evaluate(() => window.player.readyState === 2)); await sleep(50))
    if (Date.now() - t > 30000) throw new Error(`${movie} did not load`);
  const v = new Viewer(page, W, H, false);
  const shots = [];
  await sleep(1500);
  await v.focus();
  for (let i = 1; i <= count; i++) {
    if (i > 1) {
      await v.key("ArrowRight");
      // Past the cross-fade.
      await sleep(1500);
    }
    const png = PNG.sync.read(await page.screenshot({ clip, timeout: 120000 }));
    shots.push({ width: png.width, height: png.height, grey: grey(png.data, png.width, png.height, 4) });
  }
  await page.context().close();
  return shots;
}

test("every slide at the frame's size is the PDF page, the fallback included", async (t) => {
  const shots = await slides("vector.swf", 1, SLIDES);
  shots.forEach((shot, i) => {
    const worst = worstArea(blur(shot), blur(readPpm(path.join(refs, `page-${i + 1}-1.ppm`))));
    t.diagnostic(`slide ${i + 1}: worst 32 x 32 area ${worst.toFixed(1)} grey levels`);
    assert.ok(worst <= 40, `slide ${i + 1}: an area differs by ${worst.toFixed(1)} grey levels`);
  });
});

test("at four times the pixels vector slides are sharper than pictures", async (t) => {
  // The top left quarter, where each slide has shapes or text.
  const clip = { x: 0, y: 0, width: W / 2, height: H / 2 };
  const vector = await slides("vector.swf", 4, SLIDES - 1, clip);
  const pictures = await slides("pictures.swf", 4, SLIDES - 1, clip);
  vector.forEach((shot, i) => {
    const ref = crop(readPpm(path.join(refs, `page-${i + 1}-4.ppm`)), { x: 0, y: 0, width: W * 2, height: H * 2 });
    const v = meanDifference(shot, ref), p = meanDifference(pictures[i], ref);
    t.diagnostic(`slide ${i + 1}: mean grey difference vectors ${v.toFixed(2)}, pictures ${p.toFixed(2)}`);
    assert.ok(v < p * 0.7, `slide ${i + 1}: vectors differ by ${v.toFixed(2)}, pictures by ${p.toFixed(2)}`);
  });
});

test("slidewell convert --vector: one font per face, the fallback told", () => {
  const dir = fs.mkdtempSync(path.join(movieFolder(), "vector-convert-"));
  fs.mkdirSync(path.join(dir, "config"));
  const env = { ...process.env, XDG_CONFIG_HOME: path.join(dir, "config"), TMPDIR: dir };
  const run = (args) => spawnSync(slidewell, ["convert", "--set", "OpenDest=0", "--no-html", ...args, DECK],
    { env, encoding: "utf8" });
  const r = run(["--vector", "-o", path.join(dir, "vector")]);
  assert.equal(r.status, 0, r.stderr);
  assert.match(r.stderr, /Slide 4 is drawn as a picture: it holds a dashed line\./);
  assert.equal(run(["-o", path.join(dir, "pictures")]).status, 0);
  const movie = parseSwf(fs.readFileSync(path.join(dir, "vector", "vector.swf")));
  const fonts = movie.tags.filter((t) => t.type === TagType.DefineFont && t.glyphs?.length);
  const names = fonts.map((f) => f.fontName);
  assert.ok(names.length >= 5, `faces: ${names}`);
  assert.equal(new Set(names).size, names.length, `a face written twice: ${names}`);
  // Three slides are sprites of their own, the fourth a picture's shape.
  const sprite = movie.tags.filter((t) => t.tags).at(-1);
  assert.equal(sprite.frameCount, SLIDES);
  const placed = sprite.tags.filter((t) => t.type === TagType.PlaceObject && t.characterId).map((t) => t.characterId);
  const kinds = placed.map((id) => movie.tags.find((t) => t.id === id)?.type);
  assert.deepEqual(kinds, [TagType.DefineSprite, TagType.DefineSprite, TagType.DefineSprite, TagType.DefineShape]);
});
