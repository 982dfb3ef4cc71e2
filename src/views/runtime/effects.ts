import { copyText } from "./clipboard";
import type { Dialogs } from "./dialogs";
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

export type SendFile = (question: number, file: Blob) => Promise<boolean>;

// Sends the file's bytes on their own; when they cannot go, answers with the failure's own
// message (empty when it has none). A file the app refused it has answered for itself.
function readFile(id: number, number: number, files: HeldFile, sendFile: SendFile, answer: Answer): void {
  const failed = (error: unknown) =>
    answer({ type: "answer", id, error: error instanceof Error ? error.message : "" });
  const file = files.take(number);
  if (!file) return failed(null);
  sendFile(id, file).then((taken) => {
    if (!taken) failed(null);
  }, failed);
}

// What effects act on besides the document.
export interface Screen {
  files: HeldFile;
  sendFile: SendFile;
  dialogs: Dialogs;
}

function runEffect(effect: Effect, screen: Screen, answer: Answer): void {
  switch (effect.kind) {
    case "alert":
      screen.dialogs.alert(effect.text, effect.dismiss);
      break;
    case "confirm":
      // A question that could not be shown counts as declined.
      void screen.dialogs.confirm(effect.text, effect.accept, effect.cancel).then(
        (value) => answer({ type: "answer", id: effect.id, value }),
        () => answer({ type: "answer", id: effect.id, value: false }),
      );
      break;
    case "copy":
      // Not awaited: a clipboard that never settles must not hold back later messages.
      void copyText(effect.text).then((value) => answer({ type: "answer", id: effect.id, value }));
      break;
    case "readFile":
      readFile(effect.id, effect.file, screen.files, screen.sendFile, answer);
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

export function runEffects(effects: readonly Effect[], screen: Screen, answer: Answer): void {
  for (const effect of effects) runEffect(effect, screen, answer);
}
