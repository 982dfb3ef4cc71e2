import { Idiomorph } from "idiomorph";
import { applyFlagsWithin } from "./flags";
import { focusHoldsTypedText } from "./focus_text";
import type { Patch } from "./protocol";

const kShellRegion = "app";

function findRegion(name: string): Element | null {
  return document.querySelector(`[data-region="${CSS.escape(name)}"]`);
}

// A row list's container is drawn empty by its region; its rows arrive on their own.
function keepsRows(node: Node): boolean {
  return node instanceof Element && node.hasAttribute("data-rows");
}

function applyPatch(patch: Patch): void {
  const target = findRegion(patch.region);
  if (target) {
    Idiomorph.morph(target, patch.html, {
      morphStyle: "outerHTML",
      ignoreActiveValue: focusHoldsTypedText(),
      callbacks: { beforeNodeMorphed: (node: Node) => !keepsRows(node) },
    });
    const drawn = findRegion(patch.region);
    if (drawn) applyFlagsWithin(drawn);
    return;
  }
  const root = document.getElementById("root");
  if (patch.region === kShellRegion && root) {
    root.innerHTML = patch.html;
    applyFlagsWithin(root);
  }
}

export function applyPatches(patches: readonly Patch[]): void {
  for (const patch of patches) applyPatch(patch);
}
