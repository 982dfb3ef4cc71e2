import { readArgs, type Args } from "./protocol";
import type { SendCommand } from "./events";

// Keys declared on a container (data-keys: {"Key": ["command", {args}]}) act while focus is on a
// button inside it. After such a key, focus follows to the element the app marks
// data-focus-here inside the container, once that is another element than before.
interface FollowingFocus {
  container: Element;
  from: Element | null;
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

function onKeyDown(event: KeyboardEvent, send: SendCommand): void {
  if (event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
  const target = event.target;
  if (!(target instanceof HTMLButtonElement)) return;
  const container = target.closest<HTMLElement>("[data-keys]");
  if (!container) return;
  const command = declaredKey(container, event.key);
  if (!command) return;
  event.preventDefault();
  following = { container, from: target, until: performance.now() + kFollowForMs };
  send(command[0], command[1]);
}

export function listenForKeys(send: SendCommand): void {
  document.addEventListener("keydown", (event) => onKeyDown(event, send));
  // A pointer takes the lead again.
  document.addEventListener("pointerdown", () => (following = null));
}

// After each app message: moves focus to where the last key took the selection.
export function followFocus(): void {
  if (!following) return;
  if (performance.now() > following.until || !following.container.isConnected) {
    following = null;
    return;
  }
  const target = following.container.querySelector<HTMLElement>("[data-focus-here]");
  if (!target || target === following.from) return;
  target.focus();
  following = null;
}
