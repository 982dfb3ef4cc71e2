import { Idiomorph } from "idiomorph";
import { applyFlagsWithin } from "./flags";
import { holdsTypedText } from "./focus_text";
import type { Patch } from "./protocol";
import { kRowPlaceAttributes } from "./rows";

const kShellRegion = "app";

function findRegion(name: string): Element | null {
  return document.querySelector(`[data-region="${CSS.escape(name)}"]`);
}

function copyAttributes(from: Element, to: Element): void {
  for (const name of to.getAttributeNames()) if (!from.hasAttribute(name)) to.removeAttribute(name);
  for (const { name, value } of Array.from(from.attributes)) {
    if (to.getAttribute(name) !== value) to.setAttribute(name, value);
  }
}

// A row list's container is drawn empty by its region; its rows arrive on their own. Its own
// attributes, such as hidden while it has no rows, still follow the region. False keeps the rows.
function morphKeepingRows(node: Node, drawn: Node): boolean {
  if (!(node instanceof Element) || !node.hasAttribute("data-rows")) return true;
  if (drawn instanceof Element) copyAttributes(drawn, node);
  return false;
}

function applyPatch(patch: Patch): void {
  const target = findRegion(patch.region);
  if (target) {
    const replaced = new Set(patch.replaced ?? []);
    const focused = document.activeElement;
    // A typed text stays the user's, the focused field's with its caret, unless the app replaced it.
    const keepsText = (element: Element) => holdsTypedText(element) && !replaced.has(element.id);
    Idiomorph.morph(target, patch.html, {
      morphStyle: "outerHTML",
      ignoreActiveValue: focused !== null && keepsText(focused),
      callbacks: {
        beforeNodeMorphed: morphKeepingRows,
        beforeAttributeUpdated: (name, element) =>
          name === "value" ? !keepsText(element) : !kRowPlaceAttributes.includes(name),
      },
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
