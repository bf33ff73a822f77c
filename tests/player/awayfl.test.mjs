// The movies in AwayFL, the other Flash Player emulator: the configuration
// read as in Flash Player and Ruffle (panel, fade, frame size), the counter
// following the slides, keys and clicks.
import { test } from "node:test";
import assert from "node:assert/strict";
import { openSession, Viewer, makeMovie, close, around } from "./harness.mjs";
import { panelSpot, counterPixels } from "./panel.mjs";

const RED = 0xff0000, GREEN = 0x00ff00, BLUE = 0x0000ff;
const SLIDES = [RED, GREEN, BLUE];
const session = openSession({ webgl: true });
const CENTRE = [320, 200];

const open = (options) => Viewer.openInAwayfl(session.browser, session.server, makeMovie(SLIDES, options));
const expectSlide = (v, colour, why) =>
  v.until(`${why}: slide #${colour.toString(16)}`, (s) => close(s.at(...CENTRE), colour), 20000, around(CENTRE));

test("the panel shows at the bottom right, its counter follows the slides, and keys step", async () => {
  const v = await open({ ShowNav: 0, Fade: 0 });
  await expectSlide(v, RED, "start");
  await v.until("the panel", (s) => close(s.at(618, 458), 0xc25c5c, 30) && close(s.at(626, 466), RED), 8000,
    around([618, 458], [626, 466]));
  const first = await counterPixels(v);
  await v.click(...panelSpot("next"));
  await expectSlide(v, GREEN, "NEXT");
  const second = await counterPixels(v);
  assert.notDeepEqual(second, first, "the counter reads the same on the second slide");
  await v.key("ArrowRight");
  await expectSlide(v, BLUE, "Right");
  await v.key("Home");
  await expectSlide(v, RED, "Home");
  assert.deepEqual(await counterPixels(v), first, "the counter is back to the first slide's");
  await v.close();
});

test("slides cross-fade", async () => {
  const v = await open({ ShowNav: 1, Fade: 1 });
  await expectSlide(v, RED, "start");
  await v.key("ArrowRight");
  let mixed = 0;
  await v.until("the second slide after a fade", (s) => {
    const [r, g] = s.at(...CENTRE);
    if (r > 40 && g > 40) mixed++;
    return close(s.at(...CENTRE), GREEN);
  }, 8000, around(CENTRE));
  assert.ok(mixed > 0, "no frame showed both slides");
  await v.close();
});

test("with the panel hidden a click in the left third goes back, elsewhere forward", async () => {
  const v = await open({ ShowNav: 1, Fade: 0 });
  await expectSlide(v, RED, "start");
  for (const [x, colour] of [[300, GREEN], [600, BLUE], [100, GREEN], [200, RED]]) {
    await v.click(x, 240);
    await expectSlide(v, colour, `click at ${x}`);
  }
  await v.close();
});
