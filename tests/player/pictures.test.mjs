// A movie made by `slidewell pictures` from a metafile page, a BMP and a
// JPEG plays in Ruffle with the pictures in order, each fitted into the
// frame and letter-boxed on black where its shape differs.
import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { execFileSync } from "node:child_process";
import { openSession, Viewer, movieFolder, close, brightness, around, writeBmp } from "./harness.mjs";

const binaryDir = process.env.SLIDEWELL_BINARY_DIR;
const slidewell = path.join(binaryDir, "cli", "slidewell");
const helpPage = path.join(binaryDir, "image", "slide_hlp.wmf");
const session = openSession();

function solidBmp(file, width, height, hex) {
  writeBmp(file, width, height, () => hex);
}

test("pictures play in order, fitted and letter-boxed", async () => {
  const dir = movieFolder();
  const square = path.join(dir, "square.bmp");
  const wide = path.join(dir, "wide.jpg");
  solidBmp(square, 240, 240, 0xff0000);
  solidBmp(path.join(dir, "wide.bmp"), 400, 240, 0x0000ff);
  execFileSync("cjpeg", ["-quality", "95", "-outfile", wide, path.join(dir, "wide.bmp")]);
  const movie = path.join(dir, "pictures.swf");
  const env = { ...process.env, XDG_CONFIG_HOME: path.join(dir, "config") };
  execFileSync(slidewell, ["pictures", "-o", movie, "--set", "SharpFont=0", "--set", "Fade=0", "--set", "ShowNav=1",
    helpPage, square, wide], { env, stdio: "ignore" });

  const v = await Viewer.open(session.browser, session.server, path.basename(movie));
  // The help page: a light page with the blue "next" area of its drawing.
  await v.until("help page", (s) => brightness(s.at(20, 240)) > 200 && close(s.at(320, 153), 0x5b8dd6, 40), 8000,
    around([20, 153], [320, 240]));
  await v.focus();

  // 240 x 240 into 640 x 480: a 480 x 480 square between 80-pixel bands.
  await v.key("ArrowRight");
  const s2 = await v.until("square slide", (s) => close(s.at(320, 240), 0xff0000));
  for (const [x, y, hex] of [[40, 240, 0x000000], [600, 240, 0x000000], [100, 240, 0xff0000], [540, 240, 0xff0000]])
    assert.ok(close(s2.at(x, y), hex), `square slide at ${x},${y}: ${s2.at(x, y)}`);

  // 400 x 240 into 640 x 480: 640 x 384 between 48-pixel bands.
  await v.key("ArrowRight");
  const s3 = await v.until("wide slide", (s) => close(s.at(320, 240), 0x0000ff));
  for (const [x, y, hex] of [[320, 20, 0x000000], [320, 460, 0x000000], [320, 60, 0x0000ff], [320, 420, 0x0000ff]])
    assert.ok(close(s3.at(x, y), hex), `wide slide at ${x},${y}: ${s3.at(x, y)}`);
  await v.close();
});
