// The slides' links in Ruffle: a deck of our own with links of every kind
// made by `slidewell convert`, each area clicked as a viewer would.
import { test, before } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { parseSwf } from "swf-parser";
import { openSession, Viewer, movieFolder, close, around, ids, convertInto } from "./harness.mjs";
import { counterPixels } from "./panel.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const DECK = path.join(here, "fixtures", "links.fodp");
const [RED, GREEN, BLUE, YELLOW, CYAN] = [0xc00000, 0x00a000, 0x0000c0, 0xc0c000, 0x00c0c0];
const session = openSession();

// The 16:9 slides (28 x 15.75 cm) fill the 640 x 480 frame's width, between
// black bands 60 pixels high: a point given in the slide's centimetres.
const at = (xCm, yCm) => [(xCm * 640) / 28, 60 + (yCm * 640) / 28];
const SPOTS = {
  word: at(3.6, 1.9), // "site" in "Visit site"
  mail: at(2.5, 6.0),
  script: at(2.2, 10.1),
  picture: at(18, 3),
  shape: at(19, 11),
  third: at(3, 12.5),
};
// Slide 3's buttons, 3 cm squares on one row.
const BUTTON = (x) => at(x + 1.5, 12.5);
const [PREV, NEXT, FIRST, LAST, END] = [1, 6, 11, 16, 21].map(BUTTON);
const CENTRE = at(14, 5);
// Left third, right two thirds: away from every link.
const BESIDE_LEFT = at(8, 14), BESIDE_RIGHT = at(26, 14);

let work;
before(() => {
  work = fs.mkdtempSync(path.join(movieFolder(), "links-"));
});

function convert(name, args, { fade = false } = {}) {
  const r = convertInto(path.join(work, name), [...(fade ? [] : ["--no-fade"]), ...args], DECK);
  assert.equal(r.status, 0, r.stderr);
  return r;
}

async function expectSlide(v, colour, why) {
  await v.until(`${why}: slide #${colour.toString(16)}`, (s) => close(s.at(...CENTRE), colour, 40), 8000,
    around(CENTRE));
}

// URLs the player asks the browser to open, answered with an empty page.
async function watchUrls(page) {
  const seen = [];
  await page.context().route(/example\.com|links_\d\.htm/, (route) => {
    seen.push(route.request().url());
    route.fulfill({ status: 200, contentType: "text/html", body: "" });
  });
  return seen;
}

async function waitFor(what, check) {
  for (let t = Date.now(); !check(); await new Promise((r) => setTimeout(r, 50)))
    if (Date.now() - t > 8000) throw new Error(`no ${what}`);
}

function buttonActionsText(file) {
  const movie = parseSwf(fs.readFileSync(file));
  const buttons = [];
  const walk = (tags) => {
    for (const t of tags) {
      if (t.tags) walk(t.tags);
      if (t.records && t.actions) buttons.push(t);
    }
  };
  walk(movie.tags);
  return buttons;
}

test("links open their URLs, jump through the player's navigation, and clicks beside them step as before", async () => {
  const { out, stderr } = convert("single", ["--nav", "--no-nav"]);
  assert.match(stderr, /Slide 1, link 3 \(javascript:alert\(1\)\) is not in the movie: script links could run code/);
  assert.doesNotMatch(stderr, /link [^3]/, "only the script link is dropped");
  const file = path.join(out, "links.swf");
  assert.ok(!fs.readFileSync(file).includes("javascript"), "the script link is not in the movie");
  // Five kept on slide 1, four on slide 3 ("end show" is not in LibreOffice's PDF).
  assert.equal(buttonActionsText(file).filter((b) => b.id > ids.player).length, 9);
  fs.copyFileSync(file, path.join(movieFolder(), "links-single.swf"));

  const v = await Viewer.open(session.browser, session.server, "links-single.swf");
  const seen = await watchUrls(v.page);
  await expectSlide(v, RED, "start");
  // The very first click acts: no click is spent on focusing the player.
  for (const [spot, url] of [["word", "https://example.com/word?a=1&b=2"], ["picture", "https://example.com/picture"],
    ["shape", "https://example.com/shape"]]) {
    await v.click(...SPOTS[spot]);
    await v.settle();
    await waitFor(`request for ${url}`, () => seen.includes(url));
    await expectSlide(v, RED, `${spot} link leaves the slide`);
  }
  // The mail link and the dropped script link: the slide stays; a click
  // where the script link was steps like any click beside a link.
  await v.click(...SPOTS.mail);
  await v.settle();
  await expectSlide(v, RED, "mail link");
  await v.click(...SPOTS.script);
  await v.settle();
  await expectSlide(v, RED, "left third where the script link was: back, and slide 1 has none before it");

  await v.click(...SPOTS.third);
  await expectSlide(v, BLUE, "jump to the slide named Third");
  // Each button of slide 3, back there by a key after each: the keys go on
  // from wherever a link led.
  for (const [spot, colour, why, back] of [[NEXT, YELLOW, "next", "ArrowLeft"], [PREV, GREEN, "previous", "ArrowRight"],
    [LAST, CYAN, "last", "ArrowLeft"]]) {
    await v.click(...spot);
    await v.settle();
    await expectSlide(v, colour, why);
    if (colour === CYAN) await v.key(back);
    await v.key(back);
    await v.settle();
    await expectSlide(v, BLUE, `${back} after ${why}`);
  }
  await v.click(...FIRST);
  await expectSlide(v, RED, "first");
  await v.click(...SPOTS.third);
  await expectSlide(v, BLUE, "jump again");
  await v.click(...LAST);
  await expectSlide(v, CYAN, "last");
  await v.click(...BESIDE_LEFT);
  await v.settle();
  await expectSlide(v, YELLOW, "beside the links, left third: back");
  await v.click(...BESIDE_RIGHT);
  await v.settle();
  await expectSlide(v, CYAN, "beside the links, right: forward");
  // No link where "end show" was: a click there steps forward like any other.
  await v.key("Home");
  await v.settle();
  await v.click(...SPOTS.third);
  await expectSlide(v, BLUE, "jump");
  await v.click(...END);
  await v.settle();
  await expectSlide(v, YELLOW, "where the end-show button was");
  await v.close();
  assert.ok(!seen.some((u) => u.includes("javascript")));
});

test("with the panel shown and fading, a jump moves the counter as keys do", async () => {
  const { out } = convert("panel", ["--nav"], { fade: true });
  fs.copyFileSync(path.join(out, "links.swf"), path.join(movieFolder(), "links-panel.swf"));
  const v = await Viewer.open(session.browser, session.server, "links-panel.swf");
  await expectSlide(v, RED, "start");
  await v.focus();
  for (const colour of [GREEN, BLUE]) {
    await v.key("ArrowRight");
    await v.settle(700);
    await expectSlide(v, colour, "keys");
  }
  const third = await counterPixels(v);
  await v.key("Home");
  await v.settle(700);
  await expectSlide(v, RED, "home");
  await v.click(...SPOTS.third);
  await v.settle(700);
  await expectSlide(v, BLUE, "third by the link");
  assert.deepEqual(await counterPixels(v), third, "the counter reads as after the keys");
  // The fade's copy of slide 1 lies above, its jump where slide 3 has
  // PREV: only the slide shown acts.
  await v.click(...PREV);
  await v.settle(700);
  await expectSlide(v, GREEN, "previous, not the faded slide's link");
  await v.close();
});

test("without links the movie has no buttons over its slides", () => {
  const { out } = convert("nolinks", ["--no-links"]);
  assert.equal(buttonActionsText(path.join(out, "links.swf")).filter((b) => b.id > ids.player).length, 0);
});

test("in one movie per slide a jump opens that slide's page", async () => {
  const { out } = convert("split", ["--split", "--set", "UseTitle=0", "--no-nav"]);
  fs.copyFileSync(path.join(out, "links_1.swf"), path.join(movieFolder(), "links-split-1.swf"));
  // As the pages with the web player allow: links may lead the movie's own tab.
  const stage = await session.browser.stage();
  await stage.evaluate(() => { window.RufflePlayer.config.allowScriptAccess = true; });
  const v = await Viewer.open(session.browser, session.server, "links-split-1.swf");
  const seen = await watchUrls(v.page);
  await expectSlide(v, RED, "start");
  await v.click(...SPOTS.third);
  await waitFor("the page of slide 3", () => seen.some((u) => u.endsWith("/links_3.htm")));
  await v.page.context().unrouteAll();
});
