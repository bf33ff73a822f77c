// Screen positions of the panel's parts in a 640 x 480 movie: the panel
// (230 x 50) sits 18 pixels from the bottom right corner.
const PANEL_X = 640 - 230 - 18;
const PANEL_Y = 480 - 50 - 18;

// Centres of the knobs and indicator dots, in twips inside the panel.
const SPOTS = {
  prev: [-19 + 400, 349 + 312],
  next: [1355 + 400, 411 + 250],
  auto: [2869 + 300, 409 + 252],
  dot1: [4261 - 120, 130],
  dot2: [4261, 130],
  dot3: [4261 + 120, 130],
};

// The counter's text ("1 / 3") at the panel's top left.
export const COUNTER = { x: PANEL_X + 3, y: PANEL_Y + 1, width: 60, height: 12 };

// The counter's pixels, to tell its readings apart.
export async function counterPixels(viewer) {
  const s = await viewer.shot(COUNTER);
  const pixels = [];
  for (let y = COUNTER.y; y < COUNTER.y + COUNTER.height; y++)
    for (let x = COUNTER.x; x < COUNTER.x + COUNTER.width; x++) pixels.push(...s.at(x, y));
  return pixels;
}

export function panelSpot(name) {
  const [x, y] = SPOTS[name];
  return [PANEL_X + x / 20, PANEL_Y + y / 20];
}
