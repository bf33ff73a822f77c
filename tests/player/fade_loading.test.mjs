// The cross-fade between slides and the loading bar of a large movie.
import { test } from "node:test";
import assert from "node:assert/strict";
import { openSession, Viewer, makeMovie, close, around } from "./harness.mjs";

const RED = 0xff0000, GREEN = 0x00ff00, BLUE = 0x0000ff;
const session = openSession();

const CENTRE = [320, 200];
const AT_CENTRE = around(CENTRE);

test("the old slide fades out over the new one, and a request during the fade is dropped", async () => {
  // The page's clock is moved on one frame (1/15 s) at a time.
  const v = await Viewer.open(session.browser, session.server, makeMovie([RED, GREEN, BLUE], { ShowNav: 1, Fade: 1 }));
  await v.stepUntil("first slide", (s) => close(s.at(...CENTRE), RED), 8000, 100, AT_CENTRE);
  await v.focus();
  await v.key("ArrowRight");
  const frames = [];
  for (let i = 0; i < 10; i++) {
    await v.advance(67);
    frames.push((await v.shot(AT_CENTRE)).at(...CENTRE));
  }
  // Both slides show through each other for a few frames, then only the new one.
  const mixed = frames.slice(0, 7).filter(([r, g]) => r > 40 && g > 40);
  assert.ok(mixed.length >= 2, `frames after the change: ${JSON.stringify(frames)}`);
  assert.ok(close(frames[9], GREEN), "the old slide is gone after about half a second");

  // Two presses at once: the second arrives during the fade and is dropped.
  await v.key("ArrowRight");
  await v.key("ArrowRight");
  await v.stepUntil("third slide", (s) => close(s.at(...CENTRE), BLUE), 1000, 100, AT_CENTRE);
  await v.advance(1000);
  assert.ok(close((await v.shot(AT_CENTRE)).at(...CENTRE), BLUE), "one step only");
  await v.key("ArrowLeft");
  await v.stepUntil("back with a fade", (s) => close(s.at(...CENTRE), GREEN), 1000, 100, AT_CENTRE);
  await v.close();
});

test("a large movie shows the loading bar and percentage before its slides", async () => {
  // Ruffle fetches the whole file first and then loads its tags over many
  // frames, reporting the bytes loaded so far; a movie of many slides keeps
  // the loader on screen long enough to watch it grow. Ruffle budgets its
  // loading by the page's clock, so this one runs in real time.
  const colours = Array.from({ length: 2000 }, (_, i) => (i ? 0x808080 : 0x2040c0));
  const v = await Viewer.open(session.browser, session.server, makeMovie(colours, { ShowNav: 1, Fade: 0, Width: 320, Height: 240 }), 320, 240,
    undefined, false);
  // The bar is 200 x 5 pixels, centred: x 60..260, y 117..122; the text below it.
  const bar = (s, x) => s.at(x, 119);
  const barLit = (c) => c[0] > 70 && Math.abs(c[0] - c[2]) < 16;
  let partial = 0, text = 0;
  await v.until("the first slide", (s) => {
    if (barLit(bar(s, 64)) && !barLit(bar(s, 250))) partial++;
    for (let x = 60; x < 260; x++) {
      for (let y = 124; y < 142; y++) {
        const c = s.at(x, y);
        if (c[0] > 60 && c[0] === c[2]) {
          text++;
          return close(s.at(160, 60), 0x2040c0);
        }
      }
    }
    return close(s.at(160, 60), 0x2040c0);
  }, 30000, around([60, 60], [260, 142]));
  assert.ok(partial > 0, "never saw a partly filled bar");
  assert.ok(text > 0, "never saw the percentage");
  await v.close();
});
