// A pane drawn with data-watch-overflow carries data-overflows while its content is wider than
// it, so that the style can pin what must stay in view only while the pane scrolls sideways: a
// sticky cell in every row of a table makes WebKit repaint the whole window at each step of
// scrolling. Its size and its first child's are watched, so that nothing is measured otherwise.
export const kOverflowAttribute = "data-overflows";

const kWatched = "[data-watch-overflow]";
const watched = new WeakSet<Element>();

function markOverflow(pane: Element): void {
  const overflows = pane.scrollWidth > pane.clientWidth;
  if (pane.hasAttribute(kOverflowAttribute) !== overflows) pane.toggleAttribute(kOverflowAttribute, overflows);
}

const observer = new ResizeObserver((entries) => {
  for (const entry of entries) {
    const pane = entry.target.closest(kWatched);
    if (pane) markOverflow(pane);
  }
});

// Watches the panes that patches have just put in the document.
export function watchOverflow(): void {
  for (const pane of document.querySelectorAll(kWatched)) {
    if (watched.has(pane)) continue;
    watched.add(pane);
    observer.observe(pane);
    if (pane.firstElementChild) observer.observe(pane.firstElementChild);
  }
}
