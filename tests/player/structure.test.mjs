// The generated movies read back with an independent SWF parser: the
// template's characters, placements, names, colours and bounds, and the
// slides' ids for 1 and 3 slides.
import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { parseSwf } from "swf-parser";
import { TagType } from "swf-types/tags/_type";
import { ids, makeMovie, movieFolder } from "./harness.mjs";

const load = (name) => parseSwf(fs.readFileSync(path.join(movieFolder(), name)));
const hex = (c) => ((c.r << 16) | (c.g << 8) | c.b).toString(16).padStart(6, "0");
const byId = (tags) => new Map(tags.filter((t) => t.id !== undefined).map((t) => [t.id, t]));
const placements = (tags) => tags.filter((t) => t.type === TagType.PlaceObject);
const at = (p) => [p.matrix?.translateX ?? 0, p.matrix?.translateY ?? 0];

test("the template's characters and placements", () => {
  const movie = load(makeMovie([0xff0000]));
  const chars = byId(movie.tags);
  for (let id = 1; id <= ids.player; id++) assert.ok(chars.has(id), `character ${id}`);

  const shapes = [
    [1, [0, 4000, 0, 100], ["cccccc"], []],
    [5, [-2010, 2010, -60, 60], [], [[20, "cccccc"]]],
    [7, [-3689, 3310, -1690, 2430], ["000000"], [[20, "000000"]]],
    [9, [-10, 4590, -10, 990], ["999999"], [[20, "333333"]]],
    [10, [-35, 4533, -14, 226], ["e3e3e3"], []],
    [13, [-35, 4533, -14, 226], [], []],
    [59, [-50, 50, -50, 50], ["999999"], []],
    [60, [-50, 50, -50, 50], ["00ff00"], [[20, "006600"]]],
  ];
  for (const [id, [x0, x1, y0, y1], fills, lines] of shapes) {
    const s = chars.get(id);
    assert.deepEqual(s.bounds, { xMin: x0, xMax: x1, yMin: y0, yMax: y1 }, `bounds of ${id}`);
    const solid = s.shape.initialStyles.fill.filter((f) => f.color).map((f) => hex(f.color));
    assert.deepEqual(solid, fills, `fills of ${id}`);
    assert.deepEqual(s.shape.initialStyles.line.map((l) => [l.width, hex(l.fill.color)]), lines, `lines of ${id}`);
  }
  const stops = chars.get(13).shape.initialStyles.fill[0].gradient.colors.map((c) => hex(c.color));
  assert.deepEqual(stops, ["ff6600", "ffcc00"]);

  assert.deepEqual([3, 11, 16].map((id) => chars.get(id).fontName), ["Microsoft Sans Serif", "Arial", "Tahoma"]);
  const loaderText = chars.get(4);
  assert.deepEqual([loaderText.fontId, loaderText.fontSize, hex(loaderText.color), loaderText.leading, loaderText.text,
    loaderText.readonly, loaderText.noSelect], [3, 180, "999999", 40, "100 %", true, true]);
  const status = chars.get(12);
  assert.deepEqual([status.fontId, status.fontSize, hex(status.color), status.variableName, status.text],
    [11, 160, "000000", "_parent.panelStatus", "1 / 1"]);
  for (const [id, word, colour] of [[17, "NEXT", "#333333"], [26, "NEXT", "#CCCCCC"], [29, "PREV", "#333333"],
    [39, "PREV", "#CCCCCC"], [42, "AUTOPLAY", "#333333"], [51, "PAUSE", "#333333"]]) {
    const label = chars.get(id);
    assert.ok(label.html && label.multiline && label.readonly && label.noSelect, `label ${id}`);
    assert.deepEqual([label.fontId, label.fontSize], [16, 200]);
    assert.match(label.text, new RegExp(`FACE="Tahoma" SIZE="10" COLOR="${colour}">${word}<`));
  }
  // The four control buttons act on release; the drag bar has no actions.
  for (const id of [24, 37, 49, 57]) assert.equal(chars.get(id).actions.length, 1, `button ${id}`);
  assert.equal(chars.get(14).actions.length, 0);

  const main = placements(movie.tags).map((p) => [p.depth, p.characterId, p.name, ...at(p), p.colorTransform?.alphaMult.epsilons]);
  assert.deepEqual(main, [
    [1, 2, "ldrProgress_mc", 5788, 1711, 128],
    [3, 4, "ldrStatus_txt", 9950, 1647, undefined],
    [4, 6, "ldrBorder_mc", 1688, 1716, undefined],
    [17, 8, "Curtain_mc", 6748, 3934, undefined],
    [3, 62, "navPanel_mc", 7728, 7995, 154],
    [1, 65, "navSlides_mc", 0, 0, undefined],
    [3, undefined, undefined, 7888, 8335, undefined],
  ]);
  const curtain = placements(movie.tags)[3].matrix;
  assert.ok(Math.abs(curtain.scaleX.epsilons / 65536 - 1.8341) < 1e-4 && Math.abs(curtain.scaleY.epsilons / 65536 - 2.3415) < 1e-4);
  assert.deepEqual(movie.tags.filter((t) => t.type === TagType.RemoveObject).map((t) => t.depth), [1, 3, 4]);

  const inside = (id) => placements(chars.get(id).tags).map((p) => [p.depth, p.characterId, p.name, ...at(p)]);
  assert.deepEqual(inside(62), [
    [1, 9, undefined, 0, 0], [2, 14, "panelDragBar_btn", 41, 20], [5, 27, "panelNext_mc", 1355, 411],
    [8, 40, "panelPrev_mc", -19, 349], [11, 58, "panelAuto_mc", 2869, 409], [13, 61, "panelIndicator_mc", 4261, 130],
  ]);
  assert.deepEqual(inside(27), [[1, 24, undefined, -32, -57], [1, 25, undefined, 0, 0], [2, 26, undefined, 640, 90]]);
  assert.deepEqual(inside(40), [[1, 37, undefined, 38, 3], [1, 38, undefined, 0, 0], [2, 39, undefined, 690, 152]]);
  assert.deepEqual(inside(58), [[1, 49, undefined, -207, -56], [1, 57, "panelPause_btn", -161, 462]]);
  const frames = (id) => chars.get(id).tags.filter((t) => t.type === TagType.ShowFrame).length;
  assert.deepEqual([27, 40, 58, 61, 62].map(frames), [2, 2, 2, 4, 1]);
  // The indicator's dots: frame k has k - 1 green ones from the left.
  assert.deepEqual(inside(61).map(([d, c, , x]) => [d, c, x]), [
    [1, 59, -120], [2, 59, 0], [3, 59, 120], [1, 60, -120], [2, 60, 0], [3, 60, 120],
  ]);
});

test("slides, their shapes and the slides sprite for 1 and 3 slides", () => {
  for (const n of [1, 3]) {
    const movie = load(makeMovie(Array.from({ length: n }, (_, i) => 0x204060 * (i + 1)), { Width: 320, Height: 240 }));
    const chars = byId(movie.tags);
    for (let i = 1; i <= n; i++) {
      const bitmap = chars.get(ids.bitmap(i)), shape = chars.get(ids.shape(i));
      assert.equal(bitmap.type, TagType.DefineBitmap);
      assert.deepEqual([bitmap.width, bitmap.height], [320, 240]);
      assert.deepEqual(shape.bounds, { xMin: 0, xMax: 6400, yMin: 0, yMax: 4800 });
      assert.equal(shape.shape.initialStyles.fill[0].bitmapId, ids.bitmap(i));
    }
    const sprite = chars.get(ids.sprite(n));
    assert.equal(sprite.frameCount, n);
    assert.deepEqual(placements(sprite.tags).map((p) => p.characterId), Array.from({ length: n }, (_, k) => ids.shape(k + 1)));
    assert.equal(placements(movie.tags).at(-2).characterId, ids.sprite(n));
    assert.equal(placements(movie.tags).at(-2).ratio, 3);
  }
});
