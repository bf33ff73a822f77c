// Autoplay as a viewer sees it: fixed and per-slide intervals, the stop on
// the last slide, looping, the P key and the interval indicator. The page's
// clock is frozen and moved on by the test, so every interval is exact.
import { test } from "node:test";
import assert from "node:assert/strict";
import { openSession, Viewer, makeMovie, close, brightness, around } from "./harness.mjs";
import { panelSpot } from "./panel.mjs";

const MAROON = 0x800000, NAVY = 0x000080, OLIVE = 0x808000;
const session = openSession();

const CENTRE = [320, 200];
const STEP = 100; // clock step; transitions are seen within one step

async function frozen(colours, options, timings = []) {
  return Viewer.open(session.browser, session.server, makeMovie(colours, options, timings));
}

// Player time until the slide shows.
function reach(v, colour, why, maxMs = 8000) {
  return v.stepUntil(`${why}: slide #${colour.toString(16)}`, (s) => close(s.at(...CENTRE), colour), maxMs, STEP,
    around(CENTRE));
}

function near(ms, expected, why) {
  assert.ok(Math.abs(ms - expected) <= 2 * STEP, `${why}: ${ms} ms, expected about ${expected}`);
}

const showing = async (v, colour) => close((await v.shot(around(CENTRE))).at(...CENTRE), colour);
// The knobs and the indicator's dots.
const PANEL = around(...["prev", "next", "auto", "dot1", "dot3"].map(panelSpot));
const lit = (s, dot) => {
  const c = s.at(...panelSpot(dot));
  return c[1] - Math.max(c[0], c[2]) > 60;
};
const dots = (s) => ["dot1", "dot2", "dot3"].filter((d) => lit(s, d)).length;
const dark = (s, name) => brightness(s.at(...panelSpot(name))) < 115;

test("a fixed interval advances each slide and stops on the last without loop", async () => {
  const v = await frozen([MAROON, NAVY, OLIVE], { ShowNav: 0, Fade: 0, UsePptTime: 1, Delay: 1, AutoStart: 1 });
  await reach(v, MAROON, "start");
  await reach(v, NAVY, "after one interval", 1500);
  // autoStart shows PAUSE and keeps NEXT and PREV disabled.
  const s = await v.shot(PANEL);
  assert.ok(!dark(s, "auto") && !dark(s, "next") && !dark(s, "prev"), "PAUSE with NEXT and PREV disabled");
  near(await reach(v, OLIVE, "after two intervals"), 1000, "second slide held");
  // Stopped on the last slide: AUTOPLAY shows again with the indicator dark.
  await v.stepUntil("AUTOPLAY again", (s) => dark(s, "auto") && dots(s) === 0, 500, STEP, PANEL);
  await v.advance(3000);
  assert.ok(await showing(v, OLIVE), "stays on the last slide");
  await v.close();
});

test("per-slide timings are honoured and the indicator lights a dot each quarter", async () => {
  const v = await frozen([MAROON, NAVY, OLIVE], { ShowNav: 0, Fade: 0, UsePptTime: 0, AutoStart: 1 }, [1, 3, 1]);
  await reach(v, MAROON, "start");
  await reach(v, NAVY, "after the first slide's second", 2000);
  // Three seconds: dots at 0.75, 1.5 and 2.25 s.
  const seen = [];
  for (const t of [400, 700, 750, 750]) {
    await v.advance(t);
    seen.push(dots(await v.shot(PANEL)));
  }
  assert.deepEqual(seen, [0, 1, 2, 3], "dots lit at 0.4, 1.1, 1.85 and 2.6 s");
  near(2600 + (await reach(v, OLIVE, "after the second slide's three seconds")), 3000, "second slide held");
  await v.close();
});

test("with loop the show wraps from the last slide to the first", async () => {
  const v = await frozen([MAROON, NAVY], { ShowNav: 1, Fade: 0, UsePptTime: 1, Delay: 1, AutoStart: 1, Loop: 1 });
  await reach(v, MAROON, "start");
  await reach(v, NAVY, "second", 1500);
  near(await reach(v, MAROON, "wrapped to the first"), 1000, "last slide held");
  near(await reach(v, NAVY, "and on"), 1000, "first slide held again");
  await v.close();
});

test("P starts and stops autoplay, and keys do nothing while it runs", async () => {
  const v = await frozen([MAROON, NAVY, OLIVE], { ShowNav: 1, Fade: 0, UsePptTime: 1, Delay: 2 });
  await reach(v, MAROON, "start");
  await v.focus();
  await v.advance(3000);
  assert.ok(await showing(v, MAROON), "no autoplay without autoStart");
  await v.key("p");
  near(await reach(v, NAVY, "autoplay after P"), 2000, "first slide held");
  await v.key("ArrowRight");
  await v.advance(300);
  assert.ok(await showing(v, NAVY), "Right ignored during autoplay");
  await v.key("p");
  await v.advance(4000);
  assert.ok(await showing(v, NAVY), "stopped by P");
  await v.key("ArrowRight");
  await reach(v, OLIVE, "Right works again", 500);
  await v.close();
});
