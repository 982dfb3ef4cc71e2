import { Idiomorph } from "idiomorph";
import type { Patch } from "./protocol";

const kShellRegion = "app";

function findRegion(name: string): Element | null {
  return document.querySelector(`[data-region="${CSS.escape(name)}"]`);
}

// The focused field keeps its text and caret while the user types: the app's copy of a value
// may lag behind keystrokes still in flight. Only text fields qualify, because idiomorph also
// leaves the children of the focused element alone: a focused button or selector must still
// take its new label.
function focusHoldsTypedText(): boolean {
  const focused = document.activeElement;
  return focused instanceof HTMLTextAreaElement || focused instanceof HTMLInputElement;
}

function applyPatch(patch: Patch): void {
  const target = findRegion(patch.region);
  if (target) {
    Idiomorph.morph(target, patch.html, {
      morphStyle: "outerHTML",
      ignoreActiveValue: focusHoldsTypedText(),
    });
    return;
  }
  const root = document.getElementById("root");
  if (patch.region === kShellRegion && root) root.innerHTML = patch.html;
}

export function applyPatches(patches: readonly Patch[]): void {
  for (const patch of patches) applyPatch(patch);
}
