// Gives `to` the attributes of `from`, writing only those that differ. `keeps` names attributes
// that `to` keeps although `from` lacks them (those the page sets itself).
export function copyAttributes(from: Element, to: Element, keeps: (name: string) => boolean = () => false): void {
  for (const name of to.getAttributeNames()) if (!from.hasAttribute(name) && !keeps(name)) to.removeAttribute(name);
  for (const { name, value } of Array.from(from.attributes)) {
    if (to.getAttribute(name) !== value) to.setAttribute(name, value);
  }
}
