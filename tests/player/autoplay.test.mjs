// Autoplay as a viewer sees it: fixed and per-slide intervals, the stop on
// the last slide, looping, the P key and the interval indicator.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { startServer, startBrowser, Viewer, makeMovie, close, brightness } from "./harness.mjs";
import { panelSpot } from "./panel.mjs";

const MAROON = 0x800000, NAVY = 0x000080, OLIVE = 0x808000;
let server, browser;

before(async () => {
  server = await startServer();
  browser = await startBrowser();
});
after(async () => {
  await browser.close();
  server.close();
});

const CENTRE = [320, 200];

// Waits for the slide and returns the time it was first seen.
async function seen(v, colour, why, timeoutMs = 8000) {
  await v.until(`${why}: slide #${colour.toString(16)}`, (s) => close(s.at(...CENTRE), colour), timeoutMs);
  return Date.now();
}

const lit = (c) => c[1] - Math.max(c[0], c[2]) > 60;
const dark = (s, name) => brightness(s.at(...panelSpot(name))) < 115;

test("a fixed interval advances each slide and stops on the last without loop", async () => {
  const v = await Viewer.open(browser, server,
    makeMovie([MAROON, NAVY, OLIVE], { ShowNav: 0, Fade: 0, UsePptTime: 1, Delay: 2, AutoStart: 1 }));
  // autoStart runs the show with PAUSE showing and NEXT and PREV disabled.
  await v.until("second slide under autoplay", (s) => close(s.at(...CENTRE), NAVY) && !dark(s, "auto") &&
    !dark(s, "next") && !dark(s, "prev"));
  const second = Date.now();
  const third = await seen(v, OLIVE, "after two intervals");
  assert.ok(third - second >= 1200, `second slide held ${third - second} ms of its 2 s`);
  // Stopped: AUTOPLAY shows again, the indicator is dark, and the show stays.
  await v.until("AUTOPLAY showing", (s) => dark(s, "auto") && !lit(s.at(...panelSpot("dot1"))));
  await v.settle(1500);
  assert.ok(close((await v.shot()).at(...CENTRE), OLIVE), "stays on the last slide");
  await v.close();
});

test("per-slide timings are honoured and the indicator fills during an interval", async () => {
  const v = await Viewer.open(browser, server,
    makeMovie([MAROON, NAVY, OLIVE], { ShowNav: 0, Fade: 0, UsePptTime: 0, AutoStart: 1 }, [1, 3, 1]));
  const second = await seen(v, NAVY, "first slide's second");
  // Three seconds: the dots light one by one, from the left.
  await v.until("first dot", (s) => lit(s.at(...panelSpot("dot1"))) && !lit(s.at(...panelSpot("dot3"))));
  await v.until("three dots", (s) => lit(s.at(...panelSpot("dot1"))) && lit(s.at(...panelSpot("dot2"))) &&
    lit(s.at(...panelSpot("dot3"))));
  const third = await seen(v, OLIVE, "second slide's three seconds");
  assert.ok(third - second >= 2200, `second slide held ${third - second} ms of its 3 s`);
  await v.close();
});

test("with loop the show wraps from the last slide to the first", async () => {
  const v = await Viewer.open(browser, server,
    makeMovie([MAROON, NAVY], { ShowNav: 1, Fade: 0, UsePptTime: 1, Delay: 1, AutoStart: 1, Loop: 1 }));
  await seen(v, NAVY, "second");
  await seen(v, MAROON, "wrapped to the first");
  await seen(v, NAVY, "and on");
  await v.close();
});

test("P starts and stops autoplay, and keys do nothing while it runs", async () => {
  const v = await Viewer.open(browser, server,
    makeMovie([MAROON, NAVY, OLIVE], { ShowNav: 1, Fade: 0, UsePptTime: 1, Delay: 3 }));
  await seen(v, MAROON, "start");
  await v.focus();
  await v.settle(3500);
  assert.ok(close((await v.shot()).at(...CENTRE), MAROON), "no autoplay without autoStart");
  await v.key("p");
  await seen(v, NAVY, "autoplay after P");
  await v.key("ArrowRight");
  await v.settle(400);
  assert.ok(close((await v.shot()).at(...CENTRE), NAVY), "Right ignored during autoplay");
  await v.key("p");
  await v.settle(3500);
  assert.ok(close((await v.shot()).at(...CENTRE), NAVY), "stopped by P");
  await v.key("ArrowRight");
  await seen(v, OLIVE, "Right works again");
  await v.close();
});
