import { copyText } from "./clipboard";
import type { Effect, PageMessage } from "./protocol";

export type Answer = (message: PageMessage) => void;

function reveal(targetId: string): void {
  requestAnimationFrame(() => {
    const target = document.getElementById(targetId);
    if (!target) return;
    target.scrollTop = target.scrollHeight;
    target.scrollIntoView({ behavior: "smooth", block: "end" });
  });
}

function runEffect(effect: Effect, answer: Answer): void {
  switch (effect.kind) {
    case "alert":
      window.alert(effect.text);
      break;
    case "confirm":
      answer({ type: "answer", id: effect.id, value: window.confirm(effect.text) });
      break;
    case "copy":
      // Not awaited: a clipboard that never settles must not hold back later messages.
      void copyText(effect.text).then((value) => answer({ type: "answer", id: effect.id, value }));
      break;
    case "reveal":
      reveal(effect.target);
      break;
    case "document":
      document.documentElement.lang = effect.lang;
      document.title = effect.title;
      break;
  }
}

export function runEffects(effects: readonly Effect[], answer: Answer): void {
  for (const effect of effects) runEffect(effect, answer);
}
