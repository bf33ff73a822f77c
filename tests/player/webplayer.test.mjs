// Pages that bring their own player: converted with WebPlayer on, opened
// from a plain web server as they are, with no script of the test's in them.
import { test, before } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { openSession, Viewer, movieFolder, close, convertInto } from "./harness.mjs";

const binaryDir = process.env.SLIDEWELL_BINARY_DIR;
const DECK = path.join(binaryDir, "tests", "player", "fixtures", "deck.ppt");
const RED = 0xc00000, GREEN = 0x00a000, BLUE = 0x0000c0;
const session = openSession();
let work;

before(() => {
  work = fs.mkdtempSync(path.join(movieFolder(), "web-"));
});

function convert(name, args) {
  const r = convertInto(path.join(work, name), ["--set", "WebPlayer=1", ...args], DECK);
  assert.equal(r.status, 0, r.stderr);
  return r.out;
}

// A page of the output folder in a fresh browser page, and the player Ruffle
// put in place of the page's EMBED element (Chromium shows the OBJECT's
// content); points are in the movie's pixels.
async function openPage(out, name) {
  const page = await session.browser.newPage();
  await page.goto(`http://127.0.0.1:${session.server.address().port}/movie/${path.relative(movieFolder(), out)}/${encodeURIComponent(name)}`);
  return watch(page);
}

// Waits until the player Ruffle put in place of the page's movie element has
// loaded the movie, and takes its place on the page from the page itself.
// Each page compiles Ruffle's WebAssembly afresh: on a busy machine that
// takes many seconds.
async function watch(page) {
  const found = await page.waitForFunction(() => {
    const player = document.querySelector("ruffle-object, ruffle-embed");
    if (player?.readyState !== 2) return null;
    const r = player.getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height };
  }, null, { timeout: 60000, polling: 100 });
  const box = await found.jsonValue();
  const v = new Viewer(page, box.width, box.height, false);
  v.slide = (colour, why) => {
    const at = { x: Math.round(box.x + 320), y: Math.round(box.y + 300), width: 1, height: 1 };
    return v.until(`${why}: slide #${colour.toString(16)}`, (s) => close(s.at(at.x, at.y), colour, 40), 20000, at);
  };
  return v;
}

test("a single movie's page plays at once and takes arrow keys without a click", async () => {
  const out = convert("single", ["--no-fade"]);
  const files = fs.readdirSync(path.join(out, "ruffle"));
  for (const name of ["ruffle.js", "LICENSE_MIT", "LICENSE_APACHE"]) assert.ok(files.includes(name), name);
  assert.ok(files.some((n) => n.endsWith(".wasm")));
  const v = await openPage(out, "deck.htm");
  await v.slide(RED, "first slide");
  await v.key("ArrowRight");
  await v.slide(GREEN, "after Right");
  await v.key("ArrowLeft");
  await v.slide(RED, "after Left");
  await v.page.context().close();
});

test("split pages: each plays its movie, and their Next and Prev links lead to the next one playing", async () => {
  const out = convert("split", ["--split"]);
  const v = await openPage(out, "Intro_1.htm");
  await v.slide(RED, "first page");
  await v.page.click("text=Next");
  await v.page.waitForURL(/untitled_1/);
  const second = await watch(v.page);
  await second.slide(GREEN, "second page");
  await v.page.click("text=Next");
  await v.page.waitForURL(/intro_2/);
  await (await watch(v.page)).slide(BLUE, "third page");
  await v.page.click("text=Prev");
  await v.page.waitForURL(/untitled_1/);
  await (await watch(v.page)).slide(GREEN, "back to the second page");
  await v.page.context().close();
});
