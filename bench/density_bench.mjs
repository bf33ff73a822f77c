// Ruffle at two device pixels a CSS pixel showing the first slides of the
// movies density_bench.sh made at PixelRatio 1 and 2, each beside the PDF
// page drawn at those pixels: mean difference, PSNR and SSIM.
//
//   node bench/density_bench.mjs WORK PAGES
import fs from "node:fs";
import path from "node:path";
import { startServer, startBrowser, Viewer, movieFolder } from "../tests/player/harness.mjs";

const [work, pageCount] = [process.argv[2], Number(process.argv[3])];

function readPpm(file) {
  const bytes = fs.readFileSync(file);
  const [, width, height] = bytes.toString("latin1", 0, 32).match(/^P6\s+(\d+)\s+(\d+)\s+255\s/).map(Number);
  const header = bytes.toString("latin1", 0, 32).match(/^P6\s+\d+\s+\d+\s+255\s/)[0].length;
  return { width, height, rgb: bytes.subarray(header) };
}

const grey = (r, g, b) => 0.299 * r + 0.587 * g + 0.114 * b;

// Mean difference per channel, PSNR, and SSIM of the grey values over 8 x 8
// windows.
function compare(png, page) {
  let sum = 0, squares = 0;
  const n = page.width * page.height;
  const a = new Float64Array(n), b = new Float64Array(n);
  for (let i = 0; i < n; i++) {
    for (let c = 0; c < 3; c++) {
      const d = png.data[i * 4 + c] - page.rgb[i * 3 + c];
      sum += Math.abs(d);
      squares += d * d;
    }
    a[i] = grey(png.data[i * 4], png.data[i * 4 + 1], png.data[i * 4 + 2]);
    b[i] = grey(page.rgb[i * 3], page.rgb[i * 3 + 1], page.rgb[i * 3 + 2]);
  }
  const [c1, c2] = [(0.01 * 255) ** 2, (0.03 * 255) ** 2];
  let ssim = 0, windows = 0;
  for (let y = 0; y + 8 <= page.height; y += 8)
    for (let x = 0; x + 8 <= page.width; x += 8) {
      let ma = 0, mb = 0;
      for (let j = 0; j < 8; j++) for (let k = 0; k < 8; k++) {
        const i = (y + j) * page.width + x + k;
        ma += a[i]; mb += b[i];
      }
      ma /= 64; mb /= 64;
      let va = 0, vb = 0, cov = 0;
      for (let j = 0; j < 8; j++) for (let k = 0; k < 8; k++) {
        const i = (y + j) * page.width + x + k;
        va += (a[i] - ma) ** 2; vb += (b[i] - mb) ** 2; cov += (a[i] - ma) * (b[i] - mb);
      }
      va /= 63; vb /= 63; cov /= 63;
      ssim += ((2 * ma * mb + c1) * (2 * cov + c2)) / ((ma * ma + mb * mb + c1) * (va + vb + c2));
      windows++;
    }
  return { mean: sum / (3 * n), psnr: 10 * Math.log10((255 * 255) / (squares / (3 * n))), ssim: ssim / windows };
}

const server = await startServer();
const browser = await startBrowser(server, { deviceScaleFactor: 2 });
try {
  for (const ratio of [1, 2]) {
    const name = `bench-ratio${ratio}.swf`;
    fs.copyFileSync(path.join(work, `ratio${ratio}`, "bench30.swf"), path.join(movieFolder(), name));
    const v = await Viewer.open(browser, server, name);
    await v.prime();
    for (let p = 1; p <= pageCount; p++) {
      const shot = await v.shot();
      const r = compare(shot.png, readPpm(path.join(work, `page${p}.ppm`)));
      console.log(`PixelRatio=${ratio} slide ${p}: mean ${r.mean.toFixed(2)}, PSNR ${r.psnr.toFixed(1)} dB, ` +
        `SSIM ${r.ssim.toFixed(4)}`);
      await v.key("ArrowRight");
      await v.settle(300);
    }
    await v.close();
  }
} finally {
  await browser.close();
  server.close();
}
