// The score window: the drill's score large in the middle, and the three ways
// on. Its boxes and font sizes come from the core's score layout in pixels.
import type { BunsuCore, ScoreBox } from "../core/bunsu_core.js";
import type { Captions } from "../core/captions.js";
import { el, fontFamily, placePx, type Screen, type StageBox } from "../stage/stage.js";

export interface ScoreActions { again(): void; menu(): void; goodbye(): void }

export function scoreScreen(core: BunsuCore, captions: Captions, score: number, actions: ScoreActions): Screen {
  const colours = core.colours().score;
  const root = document.createElement("div");
  root.dataset.window = "frmtokuten";
  root.className = "window";
  const picture = el("img", "picture", root);
  picture.src = "art/score_boy.svg";
  picture.alt = captions.pictures.score;
  const label1 = el("div", "Label1", root, captions.score.Label1);
  label1.style.color = colours.heading.css;
  const label2 = el("div", "Label2", root, String(score));
  label2.style.color = colours.score.css;
  const label3 = el("div", "Label3", root, captions.score.Label3);
  label3.style.color = colours.unit.css;
  for (const l of [label1, label2, label3]) l.className = "label left";
  const buttons = ([["Command1", "again.back", actions.again], ["Command2", "other.back", actions.menu],
    ["Command3", "end.back", actions.goodbye]] as const).map(([name, back, act]) => {
    const b = el("button", name, root, captions.score[name]);
    b.style.background = colours[back].css;
    b.addEventListener("click", () => act());
    return b;
  });

  return {
    root,
    background: core.colours().drill["window.back"].css,
    layout(box: StageBox) {
      const s = core.score_layout(box.width, box.height);
      const font = (e: HTMLElement, points: number) => {
        e.style.fontSize = `${points}pt`;
        e.style.fontFamily = fontFamily("gothic");
        e.style.fontWeight = "bold";
      };
      placePx(picture, s.picture);
      const boxes: [HTMLElement, ScoreBox, number][] = [
        [label1, s.label1, s.label1_points], [label2, s.label2, s.label2_points], [label3, s.label3, s.label3_points],
        [buttons[0], s.command1, s.button_points], [buttons[1], s.command2, s.button_points], [buttons[2], s.command3, s.button_points],
      ];
      for (const [e, b, points] of boxes) {
        placePx(e, b);
        font(e, points);
      }
      // The second button keeps the window's default face.
      buttons[1].style.fontFamily = fontFamily("system");
      buttons[1].style.fontWeight = "normal";
    },
    dispose() {},
  };
}
