// Pictures at twice the frame's pixels (PixelRatio=2) on a high-density
// screen (two device pixels a CSS pixel): the movie keeps its frame, the
// picture lands whole and in place, and it is drawn sharper than the same
// picture at the frame's pixels.
import { test } from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import { execFileSync } from "node:child_process";
import { openSession, Viewer, movieFolder, close, writeBmp } from "./harness.mjs";

const binaryDir = process.env.SLIDEWELL_BINARY_DIR;
const slidewell = path.join(binaryDir, "cli", "slidewell");
const session = openSession({ deviceScaleFactor: 2 });

// The picture at twice a 640 x 480 frame: a marker of its own colour in each
// corner, and in the middle stripes one picture pixel wide that only a
// picture of that many pixels can show.
const W = 1280, H = 960;
const CORNERS = [[0, 0, 0xff0000], [W - 80, 0, 0x00ff00], [0, H - 80, 0x0000ff], [W - 80, H - 80, 0xffff00]];
const DETAIL = { x0: 320, y0: 240, x1: 960, y1: 720 };
function picturePixel(x, y) {
  for (const [cx, cy, hex] of CORNERS) if (x >= cx && x < cx + 80 && y >= cy && y < cy + 80) return hex;
  if (x < DETAIL.x0 || x >= DETAIL.x1 || y < DETAIL.y0 || y >= DETAIL.y1) return 0xffffff;
  const line = x < (DETAIL.x0 + DETAIL.x1) / 2 ? x : y;
  return line % 2 ? 0xffffff : 0x000000;
}

const dir = movieFolder();
const picture = path.join(dir, "detail.bmp");
writeBmp(picture, W, H, picturePixel);

function movieAtRatio(ratio) {
  const movie = path.join(dir, `detail-${ratio}.swf`);
  const env = { ...process.env, XDG_CONFIG_HOME: path.join(dir, "config") };
  execFileSync(slidewell, ["pictures", "-o", movie, "--pixel-ratio", String(ratio), "--set", "Fade=0",
    "--set", "ShowNav=1", picture], { env, stdio: "ignore" });
  return path.basename(movie);
}

// The shown frame, every device pixel: the picture as the viewer sees it.
async function shown(ratio) {
  const v = await Viewer.open(session.browser, session.server, movieAtRatio(ratio));
  const s = await v.until("the picture", (s) => close(s.at(20, 20), 0xff0000));
  await v.close();
  return s;
}

// Mean difference per channel and PSNR of the detail against the picture.
function compare(png) {
  assert.equal(png.width, W);
  let sum = 0, squares = 0, n = 0;
  for (let y = DETAIL.y0 + 8; y < DETAIL.y1 - 8; y++)
    for (let x = DETAIL.x0 + 8; x < DETAIL.x1 - 8; x++) {
      const hex = picturePixel(x, y), i = (y * png.width + x) * 4;
      for (let c = 0; c < 3; c++) {
        const d = png.data[i + c] - ((hex >> (16 - 8 * c)) & 255);
        sum += Math.abs(d);
        squares += d * d;
        n++;
      }
    }
  return { mean: sum / n, psnr: 10 * Math.log10((255 * 255) / (squares / n)) };
}

test("a picture at twice the pixels fills the frame whole and in place", async () => {
  const s = await shown(2);
  // Frame pixels, half the picture's.
  for (const [x, y, hex] of [[20, 20, 0xff0000], [620, 20, 0x00ff00], [20, 460, 0x0000ff], [620, 460, 0xffff00],
    [320, 60, 0xffffff], [60, 320, 0xffffff], [100, 20, 0xffffff], [620, 100, 0xffffff]])
    assert.ok(close(s.at(x, y), hex), `at ${x},${y}: ${s.at(x, y)}`);
});

test("on a high-density screen twice the pixels draw the detail, the frame's pixels blur it", async () => {
  const one = compare((await shown(1)).png), two = compare((await shown(2)).png);
  console.log(`detail against the picture: ratio 1 ${one.mean.toFixed(1)} grey levels (${one.psnr.toFixed(1)} dB),` +
    ` ratio 2 ${two.mean.toFixed(1)} (${two.psnr.toFixed(1)} dB)`);
  assert.ok(two.mean < one.mean / 2, `ratio 2 ${two.mean} against ratio 1 ${one.mean}`);
});
