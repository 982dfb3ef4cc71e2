// Page-wide flags such as "the assistant is busy". A control that declares
// data-disabled-while="FLAG" leaves its disabled state to that flag, so that turning a flag on or
// off costs one message however many controls depend on it.
let flags: Readonly<Record<string, boolean>> = {};

export function applyFlagsWithin(root: Element | Document): void {
  const controls = root.querySelectorAll<HTMLElement>("[data-disabled-while]");
  const own = root instanceof HTMLElement && root.dataset.disabledWhile !== undefined ? [root] : [];
  for (const control of [...own, ...controls]) {
    control.toggleAttribute("disabled", flags[control.dataset.disabledWhile ?? ""] === true);
  }
}

export function setFlags(next: Readonly<Record<string, boolean>>): void {
  flags = next;
  applyFlagsWithin(document);
}
