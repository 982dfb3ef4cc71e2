import { copyText } from "./clipboard";
import type { HeldFile } from "./held_file";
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

// Answers with the file's text, or with the failure's own message (empty when it has none).
function readFile(id: number, file: number, files: HeldFile, answer: Answer): void {
  files.read(file).then(
    (value) => answer({ type: "answer", id, value }),
    (error: unknown) =>
      answer({ type: "answer", id, error: error instanceof Error ? error.message : "" }),
  );
}

function runEffect(effect: Effect, files: HeldFile, answer: Answer): void {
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
    case "readFile":
      readFile(effect.id, effect.file, files, answer);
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

export function runEffects(effects: readonly Effect[], files: HeldFile, answer: Answer): void {
  for (const effect of effects) runEffect(effect, files, answer);
}
