// `slidewell convert` end to end: real decks through LibreOffice into
// movies, pages and autorun files, the movies checked in Ruffle.
import { test, before } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { spawn, spawnSync } from "node:child_process";
import { parseSwf } from "swf-parser";
import { openSession, Viewer, movieFolder, close, brightness, around } from "./harness.mjs";

const binaryDir = process.env.SLIDEWELL_BINARY_DIR;
const slidewell = path.join(binaryDir, "cli", "slidewell");
const fixtures = path.join(binaryDir, "tests", "player", "fixtures");
const DECK = path.join(fixtures, "deck.ppt");
const RED = 0xc00000, GREEN = 0x00a000, BLUE = 0x0000c0;
const session = openSession();
let work, runs = 0;

before(() => {
  work = fs.mkdtempSync(path.join(movieFolder(), "convert-"));
});

// A folder of its own for each run, with an empty settings store.
function folder() {
  const dir = path.join(work, `run${++runs}`);
  fs.mkdirSync(path.join(dir, "config"), { recursive: true });
  return dir;
}

function convert(dir, args) {
  const env = { ...process.env, XDG_CONFIG_HOME: path.join(dir, "config"), TMPDIR: dir };
  const r = spawnSync(slidewell, ["convert", "--set", "OpenDest=0", ...args], { env, encoding: "utf8" });
  return { status: r.status, stderr: r.stderr };
}

const list = (dir) => fs.readdirSync(dir).filter((n) => n !== "config").sort();

function spriteFrames(file) {
  const movie = parseSwf(fs.readFileSync(file));
  return movie.tags.filter((t) => t.tags).at(-1).frameCount;
}

test("one movie with help and end pages, notes slides and the deck's timings", async () => {
  const dir = folder();
  const out = path.join(dir, "out");
  // Without fading, so that no key press meets a fade in progress (and is dropped).
  const r = convert(dir, ["--set", "InsHelp=1", "--set", "BlankEnd=1", "--set", "Notes=1", "--no-fade", "-o", out,
    DECK]);
  assert.equal(r.status, 0, r.stderr);
  assert.deepEqual(list(out), ["deck.htm", "deck.swf"]);
  assert.deepEqual(list(dir).filter((n) => n.endsWith("_zzz_")), [], "work folder removed");
  // help, three slides, one notes slide, end
  assert.equal(spriteFrames(path.join(out, "deck.swf")), 6);

  fs.copyFileSync(path.join(out, "deck.swf"), path.join(movieFolder(), "e2e-single.swf"));
  const v = await Viewer.open(session.browser, session.server, "e2e-single.swf");
  const at = (s) => s.at(320, 300);
  // The help page, fitted to the frame like any picture: white, with the
  // blue "next" area of its drawing (at 480, 230 of the page's own 960 x 720).
  const helpPage = (s) => brightness(s.at(20, 240)) > 200 && close(s.at(320, 153), 0x5b8dd6, 40);
  const checked = around([20, 153], [320, 300]);
  await v.until("help page first", helpPage, 8000, checked);
  await v.focus();
  const order = [["ArrowRight", RED], ["ArrowRight", GREEN], ["ArrowRight", null], ["ArrowRight", BLUE]];
  for (const [key, colour] of order) {
    await v.key(key);
    if (colour) await v.until(`slide #${colour.toString(16)}`, (s) => close(at(s), colour, 40), 8000, checked);
    // The notes slide between green and blue is a light text slide.
    else await v.until("notes slide", (s) => brightness(at(s)) > 200, 8000, checked);
  }
  await v.key("End");
  await v.until("blank end page last", (s) => brightness(at(s)) < 20 && brightness(s.at(20, 240)) < 20, 8000, checked);
  await v.close();

  // Autoplay takes the deck's own timings: red 1 s, green 2 s, exact on the
  // frozen clock.
  const STEP = 100;
  const f = await Viewer.open(session.browser, session.server, "e2e-single.swf");
  await f.stepUntil("help page", helpPage, 8000, STEP, checked);
  await f.focus();
  await f.key("ArrowRight");
  await f.stepUntil("red", (s) => close(at(s), RED, 40), 2000, STEP, checked);
  await f.key("p");
  const red = await f.stepUntil("green under autoplay", (s) => close(at(s), GREEN, 40), 4000, STEP, checked);
  const green = await f.stepUntil("notes slide under autoplay", (s) => brightness(at(s)) > 200, 4000, STEP, checked);
  assert.ok(Math.abs(red - 1000) <= 2 * STEP, `red held ${red} ms of its 1 s`);
  assert.ok(Math.abs(green - 2000) <= 2 * STEP, `green held ${green} ms of its 2 s`);
  await f.close();
});

test("split with titles: movies and chained pages named after the slides, no autorun", () => {
  const dir = folder();
  const out = path.join(dir, "out");
  const r = convert(dir, ["--split", "--set", "GenAutorun=1", "-o", out, DECK]);
  assert.equal(r.status, 0, r.stderr);
  assert.deepEqual(list(out), ["(untitled_1).htm", "(untitled_1).swf", "Intro_1.htm", "Intro_1.swf", "intro_2.htm",
    "intro_2.swf"]);
  const page = (n) => fs.readFileSync(path.join(out, n), "latin1");
  assert.match(page("Intro_1.htm"), /<BODY>\r\n<a href="\(untitled_1\)\.htm">Next<\/a><p>\r\n/);
  assert.match(page("(untitled_1).htm"), /<a href="Intro_1\.htm">Prev<\/a> <a href="intro_2\.htm">Next<\/a><p>/);
  assert.match(page("intro_2.htm"), /<a href="\(untitled_1\)\.htm">Prev<\/a> <p>/);
  for (const name of ["Intro_1", "(untitled_1)", "intro_2"]) assert.equal(spriteFrames(path.join(out, `${name}.swf`)), 1);
});

test("one movie with page and autorun at another frame size", () => {
  const dir = folder();
  const out = path.join(dir, "out");
  const r = convert(dir, ["--set", "GenAutorun=1", "--width", "800", "--height", "600", "-o", out, DECK]);
  assert.equal(r.status, 0, r.stderr);
  assert.deepEqual(list(out), ["autorun.inf", "deck.htm", "deck.swf"]);
  const page = fs.readFileSync(path.join(out, "deck.htm"), "latin1");
  assert.match(page, /WIDTH="800" HEIGHT="600">\r\n <PARAM NAME=movie VALUE="deck.swf">/);
  assert.match(page, /<EMBED src="deck.swf" quality=best WIDTH="800" HEIGHT="600"/);
  assert.equal(fs.readFileSync(path.join(out, "autorun.inf"), "latin1"), '[autorun]\r\nShellExecute="deck.htm"');
});

test("a list runs bottom to top, skips a missing entry and goes on past a file the engine cannot open", () => {
  const dir = folder();
  const out = path.join(dir, "out");
  const copies = ["one", "two", "three"].map((n) => {
    const p = path.join(dir, `${n}.ppt`);
    fs.copyFileSync(DECK, p);
    return p;
  });
  const missing = path.join(dir, "gone.ppt");
  const broken = path.join(dir, "broken.ppt");
  fs.writeFileSync(broken, Buffer.alloc(4096, 0x5a));
  // One at a time, so that the order of the lines is the order of the list.
  const r = convert(dir, ["--jobs", "1", "--set", "GenHTML=0", "-o", out, copies[0], missing, copies[1], broken,
    copies[2]]);
  assert.equal(r.status, 1, "a missing or broken entry makes the run fail");
  assert.match(r.stderr, new RegExp(`Source file ${missing} was not found, will be skipped!`));
  assert.match(r.stderr, new RegExp(`${broken} could not be converted:\nLibreOffice could not open`));
  assert.deepEqual(list(out), ["one.swf", "three.swf", "two.swf"]);
  const loaded = [...r.stderr.matchAll(/Loading File: (\S+)/g)].map((m) => path.basename(m[1]));
  assert.deepEqual(loaded, ["three.ppt", "broken.ppt", "two.ppt", "one.ppt"]);
  assert.match(r.stderr, new RegExp(`Not converted:\n  ${broken}\n  ${missing}\n3 of 5 presentation\\(s\\) converted`));
});

test("Ctrl-C ends the whole run and leaves nothing behind", async () => {
  const dir = folder();
  const out = path.join(dir, "out");
  const decks = ["first", "second"].map((n) => {
    const p = path.join(dir, `${n}.ppt`);
    fs.copyFileSync(DECK, p);
    return p;
  });
  const env = { ...process.env, XDG_CONFIG_HOME: path.join(dir, "config"), TMPDIR: dir };
  // The list runs from its end: "second" first, interrupted while it loads.
  const child = spawn(slidewell, ["convert", "--jobs", "1", "--set", "OpenDest=0", "--set", "GenHTML=0", "-o", out,
    ...decks], { env });
  let stderr = "";
  let interrupted = false;
  child.stderr.on("data", (d) => {
    stderr += d;
    if (!interrupted && stderr.includes("second.ppt")) {
      interrupted = true;
      child.kill("SIGINT");
    }
  });
  const status = await new Promise((r) => child.on("exit", (code) => r(code)));
  assert.equal(status, 1, stderr);
  assert.match(stderr, /Cancelled\./);
  assert.deepEqual(list(out), []);
  assert.match(stderr, /0 of 2 presentation\(s\) converted/);
  assert.deepEqual(fs.readdirSync(dir).filter((n) => n.startsWith("slidewell-")), []);
});
