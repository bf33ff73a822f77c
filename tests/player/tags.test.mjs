// The movie writer's typed records as Ruffle draws them: shapes with
// transparent, gradient and bitmap fills, curved edges and a line, glyph
// outlines shown by a coloured text, and a clip layer. The movie comes from
// tests/swf/MakeTagsMovie.cpp, which places each record where the points
// below look.
import { test } from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import { execFileSync } from "node:child_process";
import { openSession, Viewer, movieFolder, diff, rgb, brightness } from "./harness.mjs";

const binaryDir = process.env.SLIDEWELL_BINARY_DIR;
const session = openSession();

// The eight evenly spread stops, and the colour between them at a ratio.
const STOPS = [0xff0000, 0xffff00, 0x00ff00, 0x00ffff, 0x0000ff, 0xff00ff, 0xffffff, 0x000000];
const stopRatio = (i) => Math.floor((i * 255) / 7);
function gradientAt(ratio) {
  const k = Math.min(6, STOPS.findIndex((_, i) => stopRatio(i + 1) >= ratio));
  const t = (ratio - stopRatio(k)) / (stopRatio(k + 1) - stopRatio(k));
  const [a, b] = [rgb(STOPS[k]), rgb(STOPS[k + 1])];
  return a.reduce((hex, v, c) => (hex << 8) | Math.round(v + (b[c] - v) * t), 0);
}
// Pixels near each stop, with the colour at their centres: a linear
// gradient across x 130 to 470, a radial one of radius 50 around 60, 180.
const near = (position) => Math.round(position);
const linearStops = STOPS.slice(1, 7).map((_, k) => {
  const x = near(130 + (stopRatio(k + 1) / 255) * 340);
  return [`linear gradient near stop ${k + 1}`, x, 80, gradientAt(((x + 0.5 - 130) / 340) * 255)];
});
const radialStops = STOPS.slice(0, 7).map((_, k) => {
  const x = near(60 + (stopRatio(k) / 255) * 50);
  return [`radial gradient near stop ${k}`, x, 180, gradientAt((Math.hypot(x + 0.5 - 60, 0.5) / 50) * 255)];
});

// [what, x, y, expected colour]
const POINTS = [
  ["blue under nothing", 30, 35, 0x0000ff],
  ["red at half alpha over blue", 85, 35, 0x80007f],
  ["red at half alpha over white", 85, 85, 0xff7f7f],
  ["linear gradient of one stop", 170, 30, 0x00ff00],
  ["radial gradient of one stop", 250, 30, 0xff00ff],
  ["outside the circle, in its box", 233, 13, 0xffffff],
  ...linearStops,
  ...radialStops,
  ["outside the radial circle", 14, 134, 0xffffff],
  ["line, top side", 180, 120, 0x006400],
  ["line, left side", 130, 160, 0x006400],
  ["inside the outline", 180, 160, 0xffffff],
  ["opaque bitmap pixels", 260, 140, 0xff8000],
  ["half-transparent bitmap pixels over grey", 280, 140, 0x4040c0],
  ["transparent bitmap pixels over grey", 300, 140, 0x808080],
  ["masked rectangle inside the mask", 390, 160, 0x008080],
  ["masked rectangle outside the mask", 340, 125, 0xffffff],
  ["layer above the mask's depths", 340, 210, 0x808080],
  ["glyph outline", 40, 300, 0x800080],
  ["hole in the glyph", 70, 300, 0xffffff],
  ["second glyph", 150, 320, 0x800080],
  ["beside the second glyph's slope", 200, 270, 0xffffff],
];

test("Ruffle draws each typed record as written", async () => {
  const file = path.join(movieFolder(), "tags.swf");
  execFileSync(path.join(binaryDir, "tests", "swf", "slidewell_tags_movie"), [file]);
  const v = await Viewer.open(session.browser, session.server, path.basename(file), 480, 360);
  const s = await v.until("the records", (s) => diff(s.at(30, 35), rgb(0x0000ff)) <= 24);
  const wrong = POINTS.filter(([, x, y, hex]) => diff(s.at(x, y), rgb(hex)) > 24).map(
    ([what, x, y, hex]) => `${what} at ${Math.round(x)},${Math.round(y)}: ${s.at(x, y)} for ${rgb(hex)}`);
  assert.deepEqual(wrong, []);
  // The curve, not its chords: a point beyond the octagon of the arcs' end
  // points but inside the circle is drawn.
  const r = 48.5, a = Math.PI / 8;
  assert.ok(brightness(s.at(60 + r * Math.cos(a), 180 + r * Math.sin(a))) < 200, "radial circle's edge mid-arc");
  await v.close();
});
