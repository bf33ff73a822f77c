// Plays generated movies in Ruffle inside Debian's Chromium and reads what a
// viewer sees from screenshots. Pages, Ruffle and movies are served by a
// small server of our own on 127.0.0.1.
import http from "node:http";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { execFileSync, spawnSync } from "node:child_process";
import { fileURLToPath } from "node:url";
import { before, after } from "node:test";
import { chromium } from "playwright-core";
import { PNG } from "pngjs";
import { parseSwf } from "swf-parser";
import { TagType } from "swf-types/tags/_type";

const here = path.dirname(fileURLToPath(import.meta.url));
const ruffleDir = path.join(here, "node_modules", "@ruffle-rs", "ruffle");
const awayflDir = path.join(here, "node_modules", "@awayfl", "awayfl-player", "bundle");
const binaryDir = process.env.SLIDEWELL_BINARY_DIR ?? path.join(here, "..", "..", "build");
const movieTool = path.join(binaryDir, "tests", "swf", "slidewell_test_movie");

// Character ids as the movie templates lay them out: the player's first,
// then per slide i its bitmap and its shape, then the slides sprite.
const layout = JSON.parse(fs.readFileSync(path.join(binaryDir, "generated", "swf", "MovieLayout.json"), "utf8"));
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

// A 24-bit bottom-up BMP whose pixel x, y (y from the top) is colourAt(x, y).
export function writeBmp(file, width, height, colourAt) {
  const stride = (width * 3 + 3) & ~3;
  const b = Buffer.alloc(54 + stride * height);
  b.write("BM", 0, "latin1");
  b.writeUInt32LE(b.length, 2);
  b.writeUInt32LE(54, 10);
  b.writeUInt32LE(40, 14);
  b.writeInt32LE(width, 18);
  b.writeInt32LE(height, 22);
  b.writeUInt16LE(1, 26);
  b.writeUInt16LE(24, 28);
  for (let y = 0; y < height; y++)
    for (let x = 0; x < width; x++) {
      const hex = colourAt(x, y);
      const i = 54 + (height - 1 - y) * stride + x * 3;
      b[i] = hex & 255;
      b[i + 1] = (hex >> 8) & 255;
      b[i + 2] = (hex >> 16) & 255;
    }
  fs.writeFileSync(file, b);
}

// `slidewell convert` of deck into dir/out with a settings store of dir's
// own and dir as the temporary folder: the outputs' folder, exit status and
// standard error.
export function convertInto(dir, args, deck) {
  fs.mkdirSync(path.join(dir, "config"), { recursive: true });
  const out = path.join(dir, "out");
  const env = { ...process.env, XDG_CONFIG_HOME: path.join(dir, "config"), TMPDIR: dir };
  const command = ["convert", "--set", "OpenDest=0", ...args, "-o", out, deck];
  const r = spawnSync(path.join(binaryDir, "cli", "slidewell"), command, { env, encoding: "utf8" });
  return { out, status: r.status, stderr: r.stderr };
}

// ---- server -----------------------------------------------------------------

// One page per test file holds Ruffle; each viewer puts a new player into it,
// so the WebAssembly is fetched and compiled once.
const STAGE_PAGE = `<!doctype html><html><head><style>html,body{margin:0;padding:0;background:#808080;overflow:hidden}
ruffle-player{display:block}</style>
<script>
  // A player taken away leaves timers and frame requests behind whose
  // callbacks fail when called; those of players gone are dropped.
  let generation = 0;
  for (const name of ["setTimeout", "setInterval", "requestAnimationFrame"]) {
    const original = window[name];
    window[name] = (f, ...rest) => {
      const g = generation;
      return original.call(window, typeof f !== "function" ? f : (...args) => g === generation && f(...args), ...rest);
    };
  }
  window.RufflePlayer = { config: { autoplay: "on", unmuteOverlay: "hidden", splashScreen: false,
  letterbox: "off", warnOnUnsupportedContent: false, polyfills: false,
  publicPath: "/ruffle/", logLevel: "error" } };</script>
<script src="/ruffle/ruffle.js"></script></head><body><div id="stage"></div><script>
  window.show = (movie, width, height) => {
    window.hide();
    const player = window.RufflePlayer.newest().createPlayer();
    player.style.width = width + "px"; player.style.height = height + "px";
    document.getElementById("stage").appendChild(player);
    // Ruffle's notice about drawing without a graphics card would cover the
    // movie after the first mouse-over.
    const quiet = document.createElement("style");
    quiet.textContent = "#hardware-acceleration-modal { display: none !important; }";
    player.shadowRoot.append(quiet);
    player.ruffle().load({ url: "/movie/" + movie });
    window.player = player;
  };
  window.hide = () => {
    window.player?.remove();
    window.player = undefined;
    generation++;
  };
</script></body></html>`;

// AwayFL, the other Flash Player emulator, on a page of its own per movie:
// its player is one per page.
function awayflPage(movie, width, height) {
  return `<!doctype html><html><head><style>html,body{margin:0;padding:0;background:#808080;overflow:hidden}</style>
<script src="/awayfl/awayfl-player.umd.js"></script></head><body><script>
  window.player = new awayflplayer.AVM1Player({ x: 0, y: 0, w: ${width}, h: ${height} });
  fetch("/movie/${movie}").then((r) => r.arrayBuffer()).then((b) => window.player.playSWF(b, "${movie}"));
</script></body></html>`;
}

const TYPES = { ".js": "text/javascript", ".wasm": "application/wasm", ".swf": "application/x-shockwave-flash",
  ".htm": "text/html", ".html": "text/html" };

// Serves the stage page, Ruffle at /ruffle/ and the movie folder (with its
// sub-folders) at /movie/.
export async function startServer() {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, "http://127.0.0.1");
    if (url.pathname === "/stage") {
      res.writeHead(200, { "content-type": "text/html" });
      res.end(STAGE_PAGE);
      return;
    }
    if (url.pathname === "/awayfl-stage") {
      res.writeHead(200, { "content-type": "text/html" });
      res.end(awayflPage(url.searchParams.get("movie"), url.searchParams.get("w"), url.searchParams.get("h")));
      return;
    }
    const [, area, ...rest] = url.pathname.split("/");
    const name = decodeURIComponent(rest.join("/"));
    const dir = { ruffle: ruffleDir, awayfl: awayflDir, movie: movieDir }[area];
    const file = dir && name && !name.split("/").includes("..") ? path.join(dir, name) : null;
    if (!file || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    const body = fs.readFileSync(file);
    const type = TYPES[path.extname(name).toLowerCase()] ?? "application/octet-stream";
    res.writeHead(200, { "content-type": type, "content-length": body.length });
    res.end(body);
  });
  await new Promise((r) => server.listen(0, "127.0.0.1", r));
  return server;
}

// Chromium with a fresh profile (Playwright makes a new --user-data-dir for
// every launch). The stage page's clock is ours: it runs with real time
// unless a viewer freezes it. AwayFL draws with WebGL, which headless
// Chromium gives it only through SwiftShader.
// deviceScaleFactor gives every page that many device pixels a CSS pixel,
// as on a high-density screen.
export async function startBrowser(server, { webgl = false, deviceScaleFactor = 1 } = {}) {
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium",
    headless: true,
    args: ["--no-sandbox", "--disable-quic", "--no-first-run", "--disable-background-networking",
      "--disable-component-update", "--disable-sync",
      ...(webgl ? ["--use-angle=swiftshader", "--enable-unsafe-swiftshader"] : ["--disable-gpu"])],
  });
  let stage;
  return {
    // A page of its own; options as a browser context takes them.
    async newPage(options = {}) {
      const context = await browser.newContext({ viewport: { width: 1024, height: 768 }, deviceScaleFactor, ...options });
      return context.newPage();
    },
    async stage() {
      if (!stage) {
        stage = await this.newPage();
        await stage.clock.install({ time: 1e12 });
        await stage.goto(`http://127.0.0.1:${server.address().port}/stage`);
      }
      return stage;
    },
    close: () => browser.close(),
  };
}

// One server and one browser for a test file: started before its first test,
// closed after its last.
export function openSession(options) {
  const session = {};
  before(async () => {
    session.server = await startServer();
    session.browser = await startBrowser(session.server, options);
  });
  after(async () => {
    await session.browser.close();
    session.server.close();
  });
  return session;
}

// The smallest screen area holding the points.
export function around(...points) {
  const xs = points.map(([x]) => Math.round(x)), ys = points.map(([, y]) => Math.round(y));
  const x = Math.min(...xs), y = Math.min(...ys);
  return { x, y, width: Math.max(...xs) - x + 1, height: Math.max(...ys) - y + 1 };
}

export class Viewer {
  constructor(page, width, height, frozen) {
    this.page = page;
    this.width = width;
    this.height = height;
    this.frozen = frozen;
  }

  // Shows the movie in a player of the movie's size, or of `player` size.
  // The page's clock is frozen unless `frozen` is false: it then moves only
  // by advance(), so that timings are exact however busy the machine is.
  static async open(browser, server, movie, width = 640, height = 480, player = { width, height }, frozen = true) {
    const page = await browser.stage();
    if (frozen) {
      const now = await page.evaluate(() => Date.now());
      await page.clock.pauseAt(now + 1000);
    }
    await page.evaluate(([m, w, h]) => window.show(m, w, h), [movie, player.width, player.height]);
    // Fetching the movie takes real time, whatever the clock says.
    for (let t = Date.now(); ; await sleep(20)) {
      if (await page.evaluate(() => window.player.readyState === 2)) break;
      if (Date.now() - t > 30000) throw new Error(`${movie} did not load`);
    }
    return new Viewer(page, player.width, player.height, frozen);
  }

  // Shows the movie in AwayFL, on a page of its own with a frozen clock.
  static async openInAwayfl(browser, server, movie, width = 640, height = 480) {
    const page = await browser.newPage();
    await page.clock.install({ time: 1e12 });
    await page.clock.pauseAt(1e12 + 1000);
    const q = new URLSearchParams({ movie, w: width, h: height });
    await page.goto(`http://127.0.0.1:${server.address().port}/awayfl-stage?${q}`);
    const v = new Viewer(page, width, height, true);
    v.close = () => page.context().close();
    v.focus = async () => {};
    // AwayFL hands a click to the movie on its next frame, where the movie
    // reads the mouse's position: the mouse stays a few frames.
    v.click = async (x, y) => {
      await page.mouse.click(x, y);
      await v.advance(200);
      await page.mouse.move(width - 2, 2);
    };
    return v;
  }

  // Moves the frozen clock on; the next screenshot shows the frame drawn.
  async advance(ms) {
    await this.page.clock.runFor(ms);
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
    await this.page.evaluate(() => window.hide());
    if (this.frozen) await this.page.clock.resume();
  }

  // One screenshot of the stage, or of the part of it that is checked, as an
  // RGB sampler in stage coordinates; `png` holds every device pixel.
  async shot(area = { x: 0, y: 0, width: this.width, height: this.height }) {
    const png = PNG.sync.read(await this.page.screenshot({ clip: area }));
    const scale = png.width / area.width;
    return {
      png,
      at(x, y) {
        const [px, py] = [Math.round((x - area.x) * scale), Math.round((y - area.y) * scale)];
        if (px < 0 || py < 0 || px >= png.width || py >= png.height) throw new Error(`${x},${y} is outside the shot`);
        const i = (py * png.width + px) * 4;
        return [png.data[i], png.data[i + 1], png.data[i + 2]];
      },
    };
  }

  // Until check(sampler) holds: the frozen clock moves on in steps of 100 ms
  // up to timeoutMs, a running one is polled for timeoutMs. Returns the
  // sampler, or throws with `what`.
  async until(what, check, timeoutMs = 8000, area = undefined) {
    if (this.frozen) {
      let last;
      await this.stepUntil(what, (s) => check((last = s)), timeoutMs, 100, area);
      return last;
    }
    const end = Date.now() + timeoutMs;
    for (;;) {
      const last = await this.shot(area);
      if (check(last)) return last;
      if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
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

  // Lets a few frames (15 per second) pass: two on the frozen clock, where
  // nothing else can delay them.
  async settle(ms = this.frozen ? 140 : 250) {
    if (this.frozen) await this.advance(ms);
    else await sleep(ms);
  }

  // Clicks once into the slide area, as a viewer does before using keys, and
  // returns to the first slide.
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
