import { readArgs, type Args } from "./protocol";
import type { SendCommand } from "./events";

// Keys declared on a container (data-keys: {"Key": ["command", {args}]}) act while focus is on a
// button inside it. After such a key, focus follows the element the app marks data-focus-here
// inside the container, after each reply until the keys stop: a reply may draw the focused day
// anew (another month's weeks), and keys pressed faster than the replies come must neither be
// lost on the page's body nor leave the focus behind the selection.
interface FollowingFocus {
  container: Element;
  until: number;
}

const kFollowForMs = 2000;
let following: FollowingFocus | null = null;

function declaredKey(container: HTMLElement, key: string): [string, Args] | null {
  let map: unknown;
  try {
    map = JSON.parse(container.dataset.keys ?? "");
  } catch {
    return null;
  }
  if (typeof map !== "object" || map === null || !Object.hasOwn(map, key)) return null;
  const entry: unknown = (map as Record<string, unknown>)[key];
  if (!Array.isArray(entry) || typeof entry[0] !== "string") return null;
  return [entry[0], readArgs(JSON.stringify(entry[1] ?? {}))];
}

// The container whose keys act on this target: that of a button inside it, or the one being
// followed when a reply took the focused element away before focus could follow.
function keyContainer(target: EventTarget | null): HTMLElement | null {
  if (target instanceof HTMLButtonElement) return target.closest<HTMLElement>("[data-keys]");
  const lost = target === document.body || target === document.documentElement;
  if (lost && following?.container.isConnected && following.container instanceof HTMLElement) {
    return following.container;
  }
  return null;
}

function onKeyDown(event: KeyboardEvent, send: SendCommand): void {
  if (event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
  const container = keyContainer(event.target);
  if (!container) return;
  const command = declaredKey(container, event.key);
  if (!command) return;
  event.preventDefault();
  following = { container, until: performance.now() + kFollowForMs };
  send(command[0], command[1]);
}

export function listenForKeys(send: SendCommand): void {
  document.addEventListener("keydown", (event) => onKeyDown(event, send));
  // A pointer, or focus moved elsewhere by the user, takes the lead again.
  document.addEventListener("pointerdown", () => (following = null));
  document.addEventListener("focusin", (event) => {
    if (following && event.target instanceof Node && !following.container.contains(event.target)) following = null;
  });
}

// After each app message: moves focus to where the keys took the selection.
export function followFocus(): void {
  if (!following) return;
  if (performance.now() > following.until || !following.container.isConnected) {
    following = null;
    return;
  }
  const target = following.container.querySelector<HTMLElement>("[data-focus-here]");
  if (target && document.activeElement !== target) target.focus();
}
