// Slide navigation as a viewer sees it: keys, the panel's buttons and, with
// the panel hidden, mouse clicks.
import { test } from "node:test";
import assert from "node:assert/strict";
import { openSession, Viewer, makeMovie, close, brightness, around } from "./harness.mjs";
import { panelSpot, counterPixels } from "./panel.mjs";

const RED = 0xff0000, GREEN = 0x00ff00, BLUE = 0x0000ff;
const SLIDES = [RED, GREEN, BLUE];
const session = openSession();

// Where the slide shows and nothing of the panel covers it.
const CENTRE = [320, 200];

async function expectSlide(v, colour, why) {
  await v.until(`${why}: slide #${colour.toString(16)}`, (s) => close(s.at(...CENTRE), colour), 8000, around(CENTRE));
}

test("the first slide shows after loading and the curtain is gone", async () => {
  const v = await Viewer.open(session.browser, session.server, makeMovie(SLIDES, { ShowNav: 1, Fade: 0 }));
  const s = await v.until("first slide", (s) => close(s.at(...CENTRE), RED));
  for (const [x, y] of [[2, 2], [637, 2], [2, 477], [637, 477]]) assert.ok(close(s.at(x, y), RED), `corner ${x},${y}`);
  await v.close();
});

test("keys move between slides and stop at the ends", async () => {
  const v = await Viewer.open(session.browser, session.server, makeMovie(SLIDES, { ShowNav: 1, Fade: 0 }));
  await expectSlide(v, RED, "start");
  await v.focus();
  const steps = [
    ["ArrowRight", GREEN], ["Space", BLUE], ["ArrowRight", BLUE], ["Enter", BLUE],
    ["ArrowLeft", GREEN], ["Backspace", RED], ["ArrowLeft", RED],
    ["End", BLUE], ["Home", RED], ["ArrowDown", BLUE], ["ArrowUp", RED],
    ["PageDown", BLUE], ["PageUp", RED], ["Enter", GREEN],
  ];
  for (const [key, colour] of steps) {
    await v.key(key);
    await v.settle();
    await expectSlide(v, colour, `after ${key}`);
  }
  await v.close();
});

test("with the panel hidden a click in the left third goes back, elsewhere forward", async () => {
  const v = await Viewer.open(session.browser, session.server, makeMovie(SLIDES, { ShowNav: 1, Fade: 0 }));
  await expectSlide(v, RED, "start");
  await v.prime();
  await expectSlide(v, RED, "primed");
  const clicks = [[300, GREEN], [600, BLUE], [400, BLUE], [100, GREEN], [200, RED], [100, RED], [220, GREEN]];
  for (const [x, colour] of clicks) {
    await v.click(x, 240);
    await v.settle();
    await expectSlide(v, colour, `click at ${x}`);
  }
  await v.close();
});

test("the panel sits at the bottom right; NEXT and PREV step and show their disabled looks", async () => {
  const v = await Viewer.open(session.browser, session.server, makeMovie(SLIDES, { ShowNav: 0, Fade: 0 }));
  await expectSlide(v, RED, "start");
  await v.prime();
  const s = await v.shot();
  // Panel background (#999999 at 60 %) just inside its bottom right corner,
  // the slide just outside.
  assert.ok(close(s.at(618, 458), 0xc25c5c, 30), `panel corner ${s.at(618, 458)}`);
  assert.ok(close(s.at(626, 466), RED), "right of the panel");
  assert.ok(close(s.at(385, 440), RED), "left of the panel");

  // A dark glyph on the knob means the button is live; a grey knob means disabled.
  const live = (s, name) => brightness(s.at(...panelSpot(name))) < 115;
  const looks = async (prev, next) => {
    await v.until(`PREV ${prev ? "live" : "disabled"}, NEXT ${next ? "live" : "disabled"}`,
      (s) => live(s, "prev") === prev && live(s, "next") === next, 8000, around(panelSpot("prev"), panelSpot("next")));
  };
  await looks(false, true);
  const firstCount = await counterPixels(v);
  await v.click(...panelSpot("next"));
  await expectSlide(v, GREEN, "NEXT");
  await looks(true, true);
  assert.notDeepEqual(await counterPixels(v), firstCount, "the counter follows the slides");
  await v.click(...panelSpot("next"));
  await expectSlide(v, BLUE, "NEXT");
  await looks(true, false);
  await v.click(...panelSpot("prev"));
  await expectSlide(v, GREEN, "PREV");
  await looks(true, true);
  await v.click(...panelSpot("prev"));
  await expectSlide(v, RED, "PREV");
  await looks(false, true);
  assert.deepEqual(await counterPixels(v), firstCount, "the counter back at the first slide's");
  await v.close();
});

test("a one-slide movie shows NEXT and PREV disabled", async () => {
  const v = await Viewer.open(session.browser, session.server, makeMovie([BLUE], { ShowNav: 0, Fade: 0 }));
  await expectSlide(v, BLUE, "start");
  const live = (s, name) => brightness(s.at(...panelSpot(name))) < 115;
  await v.until("both disabled, AUTOPLAY live", (s) => !live(s, "prev") && !live(s, "next") && live(s, "auto"), 8000,
    around(panelSpot("prev"), panelSpot("next"), panelSpot("auto")));
  await v.close();
});

test("AUTOPLAY and PAUSE toggle, and autoplay keeps NEXT and PREV disabled", async () => {
  const v = await Viewer.open(session.browser, session.server, makeMovie(SLIDES, { ShowNav: 0, Fade: 0, UsePptTime: 1, Delay: 30 }));
  await expectSlide(v, RED, "start");
  await v.prime();
  const dark = (s, name) => brightness(s.at(...panelSpot(name))) < 115;
  const knobs = around(panelSpot("prev"), panelSpot("next"), panelSpot("auto"));
  // The AUTOPLAY knob carries a play triangle; PAUSE has two bars with a gap in the middle.
  await v.until("AUTOPLAY", (s) => dark(s, "auto") && dark(s, "next"), 8000, knobs);
  await v.click(...panelSpot("auto"));
  await v.until("PAUSE with NEXT disabled", (s) => !dark(s, "auto") && !dark(s, "next") && !dark(s, "prev"), 8000, knobs);
  await v.click(...panelSpot("auto"));
  await v.until("AUTOPLAY again with NEXT live", (s) => dark(s, "auto") && dark(s, "next"), 8000, knobs);
  await v.close();
});

test("the drag bar moves the panel, kept inside the frame", async () => {
  const v = await Viewer.open(session.browser, session.server, makeMovie(SLIDES, { ShowNav: 0, Fade: 0 }));
  await expectSlide(v, RED, "start");
  await v.prime();
  const panelAt = (s, x, y) => close(s.at(x, y), 0xc25c5c, 30);
  // Grabs the bar 60 pixels from the panel's left edge, right of the counter.
  const drag = async ([x, y], [dx, dy]) => {
    await v.page.mouse.move(x, y);
    await v.page.mouse.down();
    for (let i = 1; i <= 10; i++) await v.page.mouse.move(x + (dx * i) / 10, y + (dy * i) / 10);
    await v.settle(200);
    await v.page.mouse.up();
    await v.page.mouse.move(2, 2);
  };
  await drag([452, 418], [-200, -200]);
  await v.until("panel moved up and left", (s) => panelAt(s, 418, 258) && close(s.at(618, 458), RED), 8000,
    around([418, 258], [618, 458]));
  // Beyond the top left corner: the panel stops at (0, 0).
  await drag([252, 218], [-247, -215]);
  await v.until("panel at the corner", (s) => panelAt(s, 226, 46) && close(s.at(236, 56), RED), 8000,
    around([226, 46], [236, 56]));
  await v.close();
});

test("stage options: centred at pixel size, scaled to fit, or pinned top left", async () => {
  const player = { width: 800, height: 600 };
  const cases = [
    [{}, [[400, 300], [85, 65], [715, 535]], [[40, 30], [760, 570]]],
    [{ Scale: 1 }, [[10, 10], [790, 590]], []],
    [{ Align: 1 }, [[5, 5], [635, 475]], [[700, 560]]],
  ];
  for (const [options, inside, outside] of cases) {
    const v = await Viewer.open(session.browser, session.server, makeMovie([RED], { ShowNav: 1, ...options }), 640, 480, player);
    await v.until(`slide with ${JSON.stringify(options)}`, (s) =>
      inside.every((p) => close(s.at(...p), RED)) && outside.every((p) => !close(s.at(...p), RED)));
    await v.close();
  }
});

test("showMenu false reduces the player's context menu", async () => {
  const entries = {};
  for (const noPrint of [0, 1]) {
    const v = await Viewer.open(session.browser, session.server, makeMovie(SLIDES, { ShowNav: 0, NoPrint: noPrint }));
    await expectSlide(v, RED, "start");
    await v.prime();
    entries[noPrint] = await v.contextMenu(320, 200);
    await v.close();
  }
  // The movie's own entries (Play, Rewind, Forward, Back, Quality) go; the
  // player's own stay. Ruffle has no Print entry to lose.
  assert.ok(entries[0].includes("Rewind") && entries[0].includes("Back"), JSON.stringify(entries[0]));
  assert.ok(!entries[1].includes("Rewind") && !entries[1].includes("Play"), JSON.stringify(entries[1]));
  assert.ok(entries[1].length > 0 && entries[1].length < entries[0].length);
});

test("the panel's labels fit their boxes in the player's substitute for Tahoma", async (t) => {
  // A white middle slide: NEXT, PREV and AUTOPLAY all live, their words dark
  // (#333333 through the panel's 60 %) on the panel's light grey.
  const v = await Viewer.open(session.browser, session.server, makeMovie([RED, 0xffffff, BLUE], { ShowNav: 0, Fade: 0 }));
  await expectSlide(v, RED, "start");
  await v.focus();
  await v.key("ArrowRight");
  await expectSlide(v, 0xffffff, "white slide");
  // Each label's box on the screen (the panel at 392, 412): its left and right
  // edges; the words' rows are y 437 to 451. The next control's knob
  // follows a few pixels after each word, so a word ends at the first gap
  // of four clean columns.
  const boxes = { PREV: [423.5, 470.5], NEXT: [489.75, 536.75], AUTOPLAY: [560.4, 617.4] };
  const s = await v.shot(around([420, 437], [621, 451]));
  const inked = (x) => {
    for (let y = 437; y <= 451; y++) if (brightness(s.at(x, y)) < 165) return true;
    return false;
  };
  const report = {};
  for (const [word, [left, right]] of Object.entries(boxes)) {
    let first, last;
    for (let x = Math.ceil(left); x <= 621 && (last === undefined || x - last <= 4); x++) {
      if (!inked(x)) continue;
      first ??= x;
      last = x;
    }
    report[word] = { first, last, right };
  }
  t.diagnostic(`words' columns and their boxes' right edges: ${JSON.stringify(report)}`);
  for (const [word, { first, last, right }] of Object.entries(report)) {
    // A word cut short by a line break would be narrower than 4 pixels a letter.
    assert.ok(last - first >= 4 * word.length, `${word} not whole on its line: ${JSON.stringify(report)}`);
    assert.ok(last <= right, `${word} leaves its box: ${JSON.stringify(report)}`);
  }
  await v.close();
});
