// Plays generated movies in Ruffle inside Debian's Chromium and reads what a
// viewer sees from screenshots. Pages, Ruffle and movies are served by a
// small server of our own on 127.0.0.1.
import http from "node:http";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { execFileSync } from "node:child_process";
import { fileURLToPath } from "node:url";
import { before, after } from "node:test";
import { chromium } from "playwright-core";
import { PNG } from "pngjs";
import { parseSwf } from "swf-parser";
import { TagType } from "swf-types/tags/_type";

const here = path.dirname(fileURLToPath(import.meta.url));
const ruffleDir = path.join(here, "node_modules", "@ruffle-rs", "ruffle");
const binaryDir = process.env.SLIDEWELL_BINARY_DIR ?? path.join(here, "..", "..", "build");
const movieTool = path.join(binaryDir, "tests", "swf", "slidewell_test_movie");

// Character ids as the movie templates lay them out: the player's first,
// then per slide i its bitmap and its shape, then the slides sprite.
const layout = JSON.parse(fs.readFileSync(path.join(binaryDir, "generated", "swf", "FragmentLayout.json"), "utf8"));
export const ids = {
  player: layout.playerCharacters,
  bitmap: (i) => layout.slideIds.perSlide * i + layout.slideIds.bitmap,
  shape: (i) => layout.slideIds.perSlide * i + layout.slideIds.shape,
  sprite: (slides) => layout.slideIds.perSlide * slides + layout.slideIds.sprite,
};

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// ---- movies -----------------------------------------------------------------

const movieDir = fs.mkdtempSync(path.join(os.tmpdir(), "slidewell-player-"));
let movieCount = 0;
process.on("exit", () => fs.rmSync(movieDir, { recursive: true, force: true }));

export function movieFolder() {
  return movieDir;
}

// Makes a movie of solid-colour slides; options are conversion settings
// (Name: value) and optional slide timings. Every movie is also parsed by an
// independent SWF parser, so a malformed tag fails even where Ruffle is lenient.
export function makeMovie(colours, options = {}, timings = []) {
  const file = path.join(movieDir, `movie${++movieCount}.swf`);
  const args = [file, ...Object.entries(options).map(([k, v]) => `${k}=${v}`)];
  if (timings.length) args.push(`timings=${timings.join(",")}`);
  args.push(...colours.map((c) => c.toString(16).padStart(6, "0")));
  execFileSync(movieTool, args);
  checkStructure(fs.readFileSync(file), colours.length);
  return path.basename(file);
}

function checkStructure(bytes, slides) {
  const movie = parseSwf(bytes);
  if (movie.header.swfVersion !== 6 || movie.header.frameCount !== 4)
    throw new Error(`bad header ${JSON.stringify(movie.header)}`);
  let frames = 0;
  const walk = (tags) => {
    for (const t of tags) {
      if (t.type === TagType.Raw || t.type === TagType.RawBody) throw new Error(`unparsed tag ${JSON.stringify(t).slice(0, 200)}`);
      if (t.tags) walk(t.tags);
    }
  };
  walk(movie.tags);
  for (const t of movie.tags) if (t.tags === undefined && t.type === TagType.ShowFrame) frames++;
  const sprite = movie.tags.filter((t) => t.tags).at(-1);
  if (frames !== 4 || sprite.id !== ids.sprite(slides) || sprite.frameCount !== slides)
    throw new Error(`bad timeline: ${frames} frames, sprite ${sprite.id} of ${sprite.frameCount}`);
}

// ---- server -----------------------------------------------------------------

function page(movie, width, height) {
  return `<!doctype html><html><head><style>html,body{margin:0;padding:0;background:#808080;overflow:hidden}
ruffle-player{display:block}</style>
<script>window.RufflePlayer = { config: { autoplay: "on", unmuteOverlay: "hidden", splashScreen: false,
  letterbox: "off", warnOnUnsupportedContent: false, polyfills: false,
  publicPath: "/ruffle/", logLevel: "error" } };</script>
<script src="/ruffle/ruffle.js"></script></head><body><div id="stage"></div><script>
  const player = window.RufflePlayer.newest().createPlayer();
  player.style.width = "${width}px"; player.style.height = "${height}px";
  document.getElementById("stage").appendChild(player);
  player.ruffle().load({ url: "/movie/${movie}" });
  window.player = player;
</script></body></html>`;
}

export async function startServer() {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, "http://127.0.0.1");
    if (url.pathname === "/page") {
      res.writeHead(200, { "content-type": "text/html" });
      res.end(page(url.searchParams.get("movie"), url.searchParams.get("w"), url.searchParams.get("h")));
      return;
    }
    const [, area, name] = url.pathname.split("/");
    const dir = area === "ruffle" ? ruffleDir : area === "movie" ? movieDir : null;
    const file = dir && name && !name.includes("..") ? path.join(dir, name) : null;
    if (!file || !fs.existsSync(file)) {
      res.writeHead(404);
      res.end();
      return;
    }
    const body = fs.readFileSync(file);
    const type = name.endsWith(".js") ? "text/javascript" : name.endsWith(".wasm") ? "application/wasm"
      : name.endsWith(".swf") ? "application/x-shockwave-flash" : "application/octet-stream";
    res.writeHead(200, { "content-type": type, "content-length": body.length });
    res.end(body);
  });
  await new Promise((r) => server.listen(0, "127.0.0.1", r));
  return server;
}

// Chromium with a fresh profile (Playwright makes a new --user-data-dir for
// every launch); each viewer gets a context of its own, so a frozen clock
// stays with its page.
export async function startBrowser() {
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium",
    headless: true,
    args: ["--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
      "--disable-component-update", "--disable-sync"],
  });
  return {
    async newPage() {
      const context = await browser.newContext({ viewport: { width: 1024, height: 768 } });
      return context.newPage();
    },
    close: () => browser.close(),
  };
}

// One server and one browser for a test file: started before its first test,
// closed after its last.
export function openSession() {
  const session = {};
  before(async () => {
    session.server = await startServer();
    session.browser = await startBrowser();
  });
  after(async () => {
    await session.browser.close();
    session.server.close();
  });
  return session;
}

export class Viewer {
  constructor(page, width, height) {
    this.page = page;
    this.width = width;
    this.height = height;
  }

  // Opens the movie in a player of the movie's size, or of `player` size.
  // With `frozen` the page's clock is ours and moves only by advance(), so
  // that timings are exact however busy the machine is.
  static async open(browser, server, movie, width = 640, height = 480, player = { width, height }, frozen = false) {
    const page = await browser.newPage();
    if (frozen) {
      await page.clock.install({ time: 1e12 });
      await page.clock.pauseAt(1e12 + 1000);
    }
    const port = server.address().port;
    const q = new URLSearchParams({ movie, w: player.width, h: player.height });
    await page.goto(`http://127.0.0.1:${port}/page?${q}`);
    return new Viewer(page, player.width, player.height);
  }

  // Moves the frozen clock on, then gives the browser a moment to show the frame.
  async advance(ms) {
    await this.page.clock.runFor(ms);
    await sleep(60);
  }

  // Advances the frozen clock in steps until check(sampler) holds; returns
  // the clock time that took.
  async stepUntil(what, check, maxMs = 8000, step = 100, area = undefined) {
    for (let t = 0; ; t += step) {
      if (check(await this.shot(area))) return t;
      if (t >= maxMs) throw new Error(`no ${what} within ${maxMs} ms of player time`);
      await this.advance(step);
    }
  }

  async close() {
    await this.page.context().close();
  }

  // One screenshot of the stage (or of a part of it, which is quicker) as
  // an RGB sampler in stage coordinates.
  async shot(area = { x: 0, y: 0, width: this.width, height: this.height }) {
    const png = PNG.sync.read(await this.page.screenshot({ clip: area }));
    return {
      at(x, y) {
        const i = ((Math.round(y) - area.y) * png.width + (Math.round(x) - area.x)) * 4;
        return [png.data[i], png.data[i + 1], png.data[i + 2]];
      },
    };
  }

  async pixel(x, y) {
    return (await this.shot()).at(x, y);
  }

  // Polls until check(sampler) holds; returns the sampler, or throws with `what`.
  async until(what, check, timeoutMs = 8000, area = undefined) {
    const end = Date.now() + timeoutMs;
    let last;
    for (;;) {
      last = await this.shot(area);
      if (check(last)) return last;
      if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
      if (!area) await sleep(50);
    }
  }

  // The entries of the player's context menu, opened by a right click.
  async contextMenu(x, y) {
    await this.page.mouse.click(x, y, { button: "right" });
    const items = await this.page.evaluate(() =>
      [...window.player.shadowRoot.querySelectorAll("#context-menu .menu-item")].map((e) => e.textContent.trim()));
    await this.page.keyboard.press("Escape");
    return items;
  }

  // Lets a few frames (15 per second) pass.
  async settle(ms = 250) {
    await sleep(ms);
  }

  // Ruffle takes the first mouse click in a page for itself; this spends it
  // on the slide area and returns to the first slide.
  async prime() {
    await this.focus();
    await this.click(this.width / 2, this.height / 2);
    await this.settle(700);
    await this.key("Home");
    await this.settle();
  }

  async focus() {
    await this.page.evaluate(() => window.player.focus());
  }

  async key(name) {
    await this.page.keyboard.press(name);
  }

  async click(x, y) {
    await this.page.mouse.click(x, y);
    await this.page.mouse.move(this.width - 2, 2);
  }
}

// Colour distance, largest channel difference.
export function diff(a, b) {
  return Math.max(...a.map((v, i) => Math.abs(v - b[i])));
}

export function rgb(hex) {
  return [(hex >> 16) & 255, (hex >> 8) & 255, hex & 255];
}

export function brightness(c) {
  return (c[0] + c[1] + c[2]) / 3;
}

export function close(a, hex, tolerance = 24) {
  return diff(a, rgb(hex)) <= tolerance;
}
