import { Idiomorph } from "idiomorph";
import { copyAttributes } from "./attributes";
import { applyFlagsWithin } from "./flags";
import { holdsTypedText } from "./focus_text";
import type { Patch } from "./protocol";
import { kOverflowAttribute } from "./overflow";
import { kRowPlaceAttributes } from "./rows";

const kShellRegion = "app";

// Attributes the page sets itself, which the app's drawings never carry.
const pageSets = (name: string) => kRowPlaceAttributes.includes(name) || name === kOverflowAttribute;

function findRegion(name: string): Element | null {
  return document.querySelector(`[data-region="${CSS.escape(name)}"]`);
}

// A row list's container is drawn empty by its region; its rows arrive on their own. Its own
// attributes, such as hidden while it has no rows, still follow the region. False keeps the rows.
function morphKeepingRows(node: Node, drawn: Node): boolean {
  if (!(node instanceof Element) || !node.hasAttribute("data-rows")) return true;
  if (drawn instanceof Element) copyAttributes(drawn, node);
  return false;
}

// WebKit keeps drawing frames for about half a second after a text node's data changes in place
// (the clock's, every second), and not after the node is replaced: an element's only text is
// replaced. False: done here.
function replacingOnlyText(node: Node, drawn: Node): boolean {
  const parent = node.parentNode;
  if (!(node instanceof Text) || !(drawn instanceof Text) || node.data === drawn.data) return true;
  if (parent?.childNodes.length !== 1 || drawn.parentNode?.childNodes.length !== 1) return true;
  if (parent instanceof HTMLTextAreaElement) return true;  // its text is the field's, kept elsewhere
  parent.textContent = drawn.data;
  return false;
}

// A region whose size its style fixes (CSS containment of size, as the clock's) moves nothing
// around it when it is drawn anew.
function sizeContained(region: Element | null): boolean {
  if (!region) return false;
  const contain = getComputedStyle(region).contain;
  return contain.includes("strict") || contain.split(" ").includes("size");
}

// True when the patch may have moved or shown other parts of the page.
function applyPatch(patch: Patch): boolean {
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
        beforeNodeMorphed: (node, drawn) => morphKeepingRows(node, drawn) && replacingOnlyText(node, drawn),
        beforeAttributeUpdated: (name, element) =>
          name === "value" ? !keepsText(element) : !pageSets(name),
      },
    });
    const drawn = findRegion(patch.region);
    if (drawn) applyFlagsWithin(drawn);
    return !sizeContained(drawn);
  }
  const root = document.getElementById("root");
  if (patch.region === kShellRegion && root) {
    root.innerHTML = patch.html;
    applyFlagsWithin(root);
  }
  return true;
}

// True when any patch may have moved or shown other parts of the page.
export function applyPatches(patches: readonly Patch[]): boolean {
  let moved = false;
  for (const patch of patches) moved = applyPatch(patch) || moved;
  return moved;
}
